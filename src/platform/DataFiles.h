#pragma once
// The read-only data folder (beside the executable, or --data-dir).

#include <optional>
#include <string>

namespace DataFiles {
void SetFolder(const std::string& folder);
const std::string& Folder();
/// Whole text of the file at a path relative to the data folder (joined with
/// "/"). Empty optional when it cannot be read; the caller decides what to say.
std::optional<std::string> ReadAll(const std::string& relativePath);
/// Whole text of a file by its own path (the level checker's files).
std::optional<std::string> ReadPath(const std::string& path);
}  // namespace DataFiles
