#pragma once
// Persistent store of integers, kept in one file in the user's save folder.
// Every write replaces the file atomically (temporary file with a unique
// name, fsync, rename, fsync of the folder), so a crash never leaves a broken
// store. A store whose content is damaged (truncated, garbage, values out of
// range, larger than kMaxFileBytes) gives empty values with one error log
// line; it is kept beside as "store.txt.corrupt" and the next write repairs
// it. A store that is there but cannot be read (no permission, not a regular
// file) is not damaged: it is left alone, the run keeps its values in memory
// only and never writes over it, with one error line.

#include <cstddef>
#include <functional>
#include <string>

namespace Store {
/// A store file larger than this is damaged (a real one is a few lines).
inline constexpr size_t kMaxFileBytes = 64 * 1024;
/// Chooses the folder and loads the store from it. Without a call, the store
/// lives in memory only (tests may rely on that).
void Open(const std::string& folder);
/// Forget the in-memory values and read the file again (a "restart").
void Reload();
/// Drops the folder and all values (memory only again).
void CloseInMemory();
int GetInt(const std::string& key, int defaultValue = 0);
void SetInt(const std::string& key, int value);
bool HasKey(const std::string& key);
/// True when the file could not be read and this run does not write it.
bool LeavesFileAlone();
/// Path of the store file, empty when in memory only.
std::string FilePath();
/// Called after every successful write of the store file (a backend whose
/// files live in memory copies them to lasting storage then); empty: none.
void SetWrittenHook(std::function<void()> hook);
}  // namespace Store
