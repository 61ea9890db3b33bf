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
