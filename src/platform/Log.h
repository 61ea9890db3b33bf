#pragma once
// Log with two levels. Lines go to the console (stderr) and to every sink,
// so tests can read what the game wrote. Only the latest lines stay in
// memory (a bounded tail), so a run of thousands of levels does not grow.
// Designer detail (one line per wall cell at each level build) is written
// only in verbose mode (--verbose).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Info(const std::string& text);
void Error(const std::string& text);
/// An info line for level designers; dropped unless verbose mode is on.
void Detail(const std::string& text);

/// Verbose mode on or off (off by default).
void SetVerbose(bool on);
bool Verbose();

/// The latest lines written (at most kTailLines, oldest first); tests read it.
const std::vector<LogLine>& Captured();
void ClearCaptured();
/// Lines kept in memory at most; older ones are dropped.
inline constexpr size_t kTailLines = 1000;
/// A longer line is cut to this many bytes (and marked) before it is written.
inline constexpr size_t kLineBytes = 2000;
/// Console output on or off (tests and benchmarks turn it off; on by default).
void SetConsole(bool on);
/// An extra listener, e.g. the trace writer. Returns an id for RemoveSink.
int AddSink(std::function<void(const LogLine&)> sink);
void RemoveSink(int id);
/// True when some captured line contains the text.
bool CapturedContains(const std::string& text);
}  // namespace Log
