# shellcheck shell=bash
# Shared by scripts/play, scripts/test and scripts/bench: installs what the
# build needs on Debian 12 and configures and builds one CMake build folder.
# Source it; do not run it.

# The repository root, whatever folder the script was started from.
TINTWAR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build, the tests and the window need, as Debian 12 packages
# (python3 runs the screenshot and colour checks of scripts/test).
TINTWAR_PACKAGES=(
  cmake g++ make
  libsdl2-dev libsdl2-mixer-dev libstb-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  python3
)

say() { printf '== %s\n' "$*" >&2; }

# Prints the packages of TINTWAR_PACKAGES that are not installed.
missing_packages() {
  local pkg status
  for pkg in "${TINTWAR_PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
    if [[ "$status" != "installed" ]]; then
      printf '%s\n' "$pkg"
    fi
  done
}

# Installs the missing packages with apt-get as root; as another user it
# prints the line to run and stops. A machine that has everything is left
# alone (no apt-get at all), so a second run is quick.
ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    say "dpkg-query not found: this is not a Debian system; install by hand: ${TINTWAR_PACKAGES[*]}"
    return 0
  fi
  local missing
  mapfile -t missing < <(missing_packages)
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  if [[ "$(id -u)" -ne 0 ]]; then
    say "missing packages: ${missing[*]}"
    say "run as root, then start this script again:"
    printf '  apt-get update && apt-get install -y %s\n' "${missing[*]}" >&2
    exit 1
  fi
  say "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
}

# configure FOLDER [CMAKE OPTIONS...]
# Configures FOLDER (relative to the repository root) when it has no cache
# yet or when the options differ from the last configure there.
configure() {
  local folder="$TINTWAR_ROOT/$1"
  shift
  local wanted="$*"
  local stamp="$folder/.tintwar-configure-options"
  if [[ ! -f "$folder/CMakeCache.txt" || ! -f "$stamp" || "$(cat "$stamp")" != "$wanted" ]]; then
    say "configuring ${folder#"$TINTWAR_ROOT"/}: $wanted"
    rm -f "$stamp"
    cmake -S "$TINTWAR_ROOT" -B "$folder" "$@"
    printf '%s' "$wanted" >"$stamp"
  fi
}

# build FOLDER [TARGET...]
# Builds what changed (all targets when none are named), on every core.
build() {
  local folder="$TINTWAR_ROOT/$1"
  shift
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  say "building ${folder#"$TINTWAR_ROOT"/}${*:+ ($*)}"
  cmake --build "$folder" -j"${TINTWAR_JOBS:-$(nproc)}" "${targets[@]}"
}

# Configure and build options of the Release build that scripts/play and
# scripts/bench share (one folder, so neither rebuilds the other's work).
# shellcheck disable=SC2034  # used by the scripts that source this file
RELEASE_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTINTWAR_WINDOW=ON -DTINTWAR_TESTS=OFF -DTINTWAR_BENCH=ON)

# The fuzz targets of tests/fuzz (scripts/fuzz, and briefly scripts/test):
# clang with its sanitizer and libFuzzer runtimes, a build of its own that
# holds only the core library, the game and the fuzz targets.
# shellcheck disable=SC2034  # used by the scripts that source this file
TINTWAR_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# shellcheck disable=SC2034
FUZZ_OPTIONS=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g"
  -DTINTWAR_FUZZ=ON -DTINTWAR_WINDOW=OFF -DTINTWAR_TESTS=OFF -DTINTWAR_BENCH=OFF)

# ---- the browser build (scripts/web) and its tests ----
# emscripten brings clang, binaryen and Node.js' acorn; dpkg-dev unpacks the
# SDL sources; chromium runs the browser test. npm is asked for only where no
# npm is on PATH (a Node.js from elsewhere brings its own).
TINTWAR_WEB_PACKAGES=(emscripten nodejs dpkg-dev python3)
if ! command -v npm >/dev/null 2>&1; then TINTWAR_WEB_PACKAGES+=(npm); fi
TINTWAR_WEB_TEST_PACKAGES=(chromium)

# Adds deb-src entries for the archives the machine already uses (the same
# addresses, suites and components), so apt-get source finds Debian's SDL
# sources. Does nothing when a deb-src entry is there already.
ensure_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 0
  fi
  local entries
  entries="$(python3 - <<'PY'
import glob, re
out = []
for f in glob.glob('/etc/apt/sources.list.d/*.sources'):
    for stanza in open(f).read().split('\n\n'):
        if re.search(r'^Types:.*\bdeb\b', stanza, re.M) and not re.search(r'^Enabled:\s*no', stanza, re.M | re.I):
            out.append(re.sub(r'^Types:.*$', 'Types: deb-src', stanza.strip(), flags=re.M))
for f in ['/etc/apt/sources.list'] + glob.glob('/etc/apt/sources.list.d/*.list'):
    try:
        lines = open(f).read().splitlines()
    except OSError:
        continue
    for line in lines:
        if re.match(r'\s*deb\s', line):
            out.append(re.sub(r'^\s*deb\s', 'deb-src ', line))
print('\n\n'.join(s for s in out if not s.startswith('deb-src ')))
print('\n'.join(s for s in out if s.startswith('deb-src ')))
PY
)"
  if [[ -z "${entries//[[:space:]]/}" ]]; then
    say "no Debian archive found in /etc/apt to take the SDL sources from"
    exit 1
  fi
  if [[ "$(id -u)" -ne 0 ]]; then
    say "apt has no deb-src entry for the SDL sources; as root, add these lines to"
    say "/etc/apt/sources.list.d/tintwar-deb-src.sources and run apt-get update, then start again:"
    printf '%s\n' "$entries" >&2
    exit 1
  fi
  say "adding deb-src entries for the archive in use"
  local one_line multi
  multi="$(printf '%s\n' "$entries" | grep -v '^deb-src ' || true)"
  one_line="$(printf '%s\n' "$entries" | grep '^deb-src ' || true)"
  if [[ -n "${multi//[[:space:]]/}" ]]; then
    printf '%s\n' "$multi" >/etc/apt/sources.list.d/tintwar-deb-src.sources
  fi
  if [[ -n "$one_line" ]]; then
    printf '%s\n' "$one_line" >/etc/apt/sources.list.d/tintwar-deb-src.list
  fi
  apt-get update -q
}

# The bytes a first visit downloads, gzipped as a server would send them.
web_download_size() {
  local total=0 f n
  for f in index.html app.js tintwar.js tintwar.wasm tintwar-data.js tintwar.data; do
    n="$(gzip -9c "$TINTWAR_ROOT/build/web/$f" | wc -c)"
    total=$((total + n))
  done
  printf '%s' "$total"
}

# puppeteer-core for the browser test, exactly as tests/web/package-lock.json
# pins it; installed again only when the lock file changed.
ensure_browser_test_modules() {
  local dir="$TINTWAR_ROOT/tests/web"
  local stamp="$dir/node_modules/.tintwar-lock"
  local want
  want="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
  if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then
    return 0
  fi
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || return 1
  printf '%s' "$want" >"$stamp"
}
