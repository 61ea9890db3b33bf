#include "platform/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/Log.h"

// The store file, "store.txt":
//   tintwar-store 1
//   <key> <value>        one line per key, keys sorted
//   #checksum <8 hex>    FNV-1a of every byte before this line
// A file that does not match this exactly (truncated, edited, garbage, a
// value outside int) is corrupt.
namespace {
constexpr const char* kHeader = "tintwar-store 1";
constexpr const char* kFileName = "store.txt";

struct StoreState {
  std::string folder;  // empty: memory only
  std::map<std::string, int> values;
  bool lastWriteFailed = false;
  std::function<void()> writtenHook;
};
StoreState& S() {
  static StoreState s;
  return s;
}

uint32_t Fnv1a(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > 64 || key[0] == '#') return false;
  for (unsigned char c : key)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

std::string Path() { return S().folder.empty() ? "" : S().folder + "/" + kFileName; }

std::string Serialize(const std::map<std::string, int>& values) {
  std::string body = std::string(kHeader) + "\n";
  for (const auto& [k, v] : values) body += k + " " + std::to_string(v) + "\n";
  char sum[32];
  std::snprintf(sum, sizeof sum, "#checksum %08x\n", Fnv1a(body));
  return body + sum;
}

// Parses a whole file; the reason goes to `why` when it is not a good store.
std::optional<std::map<std::string, int>> Parse(const std::string& text, std::string& why) {
  if (text.empty() || text.back() != '\n') {
    why = "truncated";
    return std::nullopt;
  }
  const size_t lastStart = text.rfind('\n', text.size() - 2);
  if (lastStart == std::string::npos) {
    why = "no checksum";
    return std::nullopt;
  }
  const std::string body = text.substr(0, lastStart + 1);
  const std::string last = text.substr(lastStart + 1, text.size() - lastStart - 2);
  char expect[32];
  std::snprintf(expect, sizeof expect, "#checksum %08x", Fnv1a(body));
  if (last != expect) {
    why = "checksum mismatch";
    return std::nullopt;
  }
  std::map<std::string, int> values;
  std::istringstream lines(body);
  std::string line;
  std::getline(lines, line);
  if (line != kHeader) {
    why = "unknown header";
    return std::nullopt;
  }
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
      why = "bad line";
      return std::nullopt;
    }
    const std::string key = line.substr(0, space);
    const std::string num = line.substr(space + 1);
    if (!ValidKey(key) || num.empty() || values.count(key)) {
      why = "bad key";
      return std::nullopt;
    }
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(num.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || end == num.c_str() ||
        !(num[0] == '-' || (num[0] >= '0' && num[0] <= '9')) || v < INT_MIN || v > INT_MAX) {
      why = "value out of range";
      return std::nullopt;
    }
    values[key] = static_cast<int>(v);
  }
  return values;
}

void Load() {
  StoreState& s = S();
  s.values.clear();
  const std::string path = Path();
  if (path.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;  // a first run
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  std::string why = "unreadable";
  std::optional<std::map<std::string, int>> parsed;
  if (in && !in.bad()) parsed = Parse(text.str(), why);
  if (parsed) {
    s.values = std::move(*parsed);
    return;
  }
  // Keep the broken file beside the store for whoever wants to look; the
  // next write puts a good store in its place.
  std::filesystem::rename(path, path + ".corrupt", ec);
  Log::Error("Store: " + path + " is corrupt (" + why + "); starting with empty values");
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Temporary file in the same folder, fsync, rename over the store, fsync the
// folder: a crash leaves either the old store or the new one.
bool Save() {
  StoreState& s = S();
  const std::string path = Path();
  const std::string tmp = path + ".tmp";
  const std::string data = Serialize(s.values);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  const int dir = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
}  // namespace

namespace Store {
void Open(const std::string& folder) {
  StoreState& s = S();
  s.folder = folder;
  while (s.folder.size() > 1 && s.folder.back() == '/') s.folder.pop_back();
  std::error_code ec;
  if (!s.folder.empty()) std::filesystem::create_directories(s.folder, ec);
  if (ec) Log::Error("Store: cannot make the save folder " + s.folder + ": " + ec.message());
  s.lastWriteFailed = false;
  Load();
}

void Reload() { Load(); }

void CloseInMemory() {
  S().folder.clear();
  S().values.clear();
}

int GetInt(const std::string& key, int defaultValue) {
  auto it = S().values.find(key);
  return it == S().values.end() ? defaultValue : it->second;
}

void SetInt(const std::string& key, int value) {
  if (!ValidKey(key)) {
    Log::Error("Store: refusing key \"" + key + "\"");
    return;
  }
  StoreState& s = S();
  s.values[key] = value;
  if (s.folder.empty()) return;
  const bool ok = Save();
  if (!ok && !s.lastWriteFailed)
    Log::Error("Store: cannot write " + Path() + ": " + std::strerror(errno));
  s.lastWriteFailed = !ok;
  if (ok && s.writtenHook) s.writtenHook();
}

bool HasKey(const std::string& key) { return S().values.count(key) > 0; }

std::string FilePath() { return Path(); }

void SetWrittenHook(std::function<void()> hook) { S().writtenHook = std::move(hook); }
}  // namespace Store
