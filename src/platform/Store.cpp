#include "platform/Store.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileRead.h"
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
  // The file is there but could not be read (permissions, not a regular
  // file): this run keeps its values in memory and never writes over it.
  bool leaveFileAlone = false;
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

// A stale temporary file of a save that was cut short (the program killed
// between making it and the rename) is removed when the store is opened.
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string prefix = fs::path(AtomicFile::TemporaryPrefix(path)).filename().string();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(S().folder, ec)) {
    const std::string name = entry.path().filename().string();
    std::error_code typeError;
    if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(typeError))
      fs::remove(entry.path(), typeError);
  }
}

void Load() {
  StoreState& s = S();
  s.values.clear();
  s.leaveFileAlone = false;
  const std::string path = Path();
  if (path.empty()) return;
  const FileRead::Result file = FileRead::Regular(path, Store::kMaxFileBytes);
  if (file.status == FileRead::Status::Missing) return;  // a first run
  if (file.status == FileRead::Status::NotRegular || file.status == FileRead::Status::Unreadable) {
    // Nothing says the progress in it is lost: leave it for the player to
    // put right, and play this run from memory.
    s.leaveFileAlone = true;
    Log::Error("Store: cannot read " + path + " (" + file.Why() +
               "); this run starts with empty values and does not write over it");
    return;
  }
  std::string why = file.Why();
  std::optional<std::map<std::string, int>> parsed;
  if (file.ok()) parsed = Parse(file.text, why);
  if (parsed) {
    s.values = std::move(*parsed);
    return;
  }
  // Keep the broken file beside the store for whoever wants to look; the
  // next write puts a good store in its place.
  std::error_code ec;
  std::filesystem::rename(path, path + ".corrupt", ec);
  Log::Error("Store: " + path + " is corrupt (" + why + "); starting with empty values");
}

// Temporary file in the same folder, fsync, rename over the store, fsync the
// folder: a crash leaves either the old store or the new one.
bool Save(std::string& why) {
  AtomicFile file;
  if (!file.Open(Path()) || !file.Write(Serialize(S().values)) || !file.Commit(true)) {
    why = file.why();
    return false;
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
  if (!s.folder.empty() && !s.leaveFileAlone) RemoveStaleTemporaries(Path());
}

void Reload() { Load(); }

void CloseInMemory() {
  S().folder.clear();
  S().values.clear();
  S().leaveFileAlone = false;
}

bool LeavesFileAlone() { return S().leaveFileAlone; }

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
  if (s.folder.empty() || s.leaveFileAlone) return;
  std::string why;
  const bool ok = Save(why);
  if (!ok && !s.lastWriteFailed) Log::Error("Store: " + why);
  s.lastWriteFailed = !ok;
  if (ok && s.writtenHook) s.writtenHook();
}

bool HasKey(const std::string& key) { return S().values.count(key) > 0; }

std::string FilePath() { return Path(); }

void SetWrittenHook(std::function<void()> hook) { S().writtenHook = std::move(hook); }
}  // namespace Store
