#pragma once
// Persistent store of integers, kept in one file in the user's save folder.
// Every write replaces the file atomically (temporary file, fsync, rename,
// fsync of the folder), so a crash never leaves a broken store. A store that
// cannot be read (truncated, garbage, values out of range) gives empty values
// with one error log line, and the next write repairs it.

#include <functional>
#include <string>

namespace Store {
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
/// Path of the store file, empty when in memory only.
std::string FilePath();
/// Called after every successful write of the store file (a backend whose
/// files live in memory copies them to lasting storage then); empty: none.
void SetWrittenHook(std::function<void()> hook);
}  // namespace Store
