#pragma once
// The read-only data folder (beside the executable, or --data-dir).
// Only regular files of a bounded size are read (kMaxFileBytes unless the
// caller asks for less: level files are held to 1 MiB); anything else (a
// folder, a FIFO, a device, a huge file) is refused before it is read.

#include <cstddef>
#include <optional>
#include <string>

namespace DataFiles {
/// The largest data file the game reads at all (the baked content is a few
/// MiB); readers of smaller files pass their own bound.
inline constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

void SetFolder(const std::string& folder);
const std::string& Folder();
/// Whole text of the file at a path relative to the data folder (joined with
/// "/"). Empty optional when it cannot be read; the caller decides what to
/// say. why (when given) gets the reason, or stays empty when there is
/// simply no file.
std::optional<std::string> ReadAll(const std::string& relativePath, std::string* why = nullptr,
                                   size_t maxBytes = kMaxFileBytes);
/// Whole text of a file by its own path (the level checker's files).
std::optional<std::string> ReadPath(const std::string& path, std::string* why = nullptr,
                                    size_t maxBytes = kMaxFileBytes);
}  // namespace DataFiles
