/*
 * Reads whole files into strings, either from the data folder or by a plain path. ReadAll checks
 * the relative path, joins it to the folder and passes it to ReadPath, which does no such check.
 * The folder is one process-wide string, "data" until SetFolder changes it.
 */
#include "platform/DataFiles.h"

#include "platform/FileRead.h"
#include "platform/Log.h"

namespace {
std::string& FolderRef() {
  static std::string folder = "data";
  return folder;
}

// A data path stays inside the data folder: no absolute paths, no "..".
bool SafeRelative(const std::string& path) {
  if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
  size_t start = 0;
  // Compares whole parts between slashes of either kind: "a/../b" is refused for its middle part,
  // while "a..b" is a single part and passes.
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

namespace DataFiles {
void SetFolder(const std::string& folder) { FolderRef() = folder; }
const std::string& Folder() { return FolderRef(); }

std::optional<std::string> ReadAll(const std::string& relativePath, std::string* why,
                                   size_t maxBytes) {
  if (why) why->clear();
  if (!SafeRelative(relativePath)) {
    Log::Error("DataFiles: refusing path outside the data folder: \"" + relativePath + "\"");
    if (why) *why = "outside the data folder";
    return std::nullopt;
  }
  const std::string& folder = FolderRef();
  return ReadPath(folder.empty() ? relativePath : folder + "/" + relativePath, why, maxBytes);
}

std::optional<std::string> ReadPath(const std::string& path, std::string* why, size_t maxBytes) {
  if (why) why->clear();
  FileRead::Result file = FileRead::Regular(path, maxBytes);
  if (file.ok()) return std::move(file.text);
  // A missing file leaves why empty, which lets the caller tell it from one that could not be
  // read.
  if (why && file.status != FileRead::Status::Missing) *why = file.Why();
  return std::nullopt;
}
}  // namespace DataFiles
