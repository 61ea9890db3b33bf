#pragma once
// Log with two levels. Lines go to the console (stderr) and to every sink,
// so tests can read what the game wrote.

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

/// Keeps every line written from now on in memory (tests read it).
const std::vector<LogLine>& Captured();
void ClearCaptured();
/// Console output on or off (tests and benchmarks turn it off; on by default).
void SetConsole(bool on);
/// An extra listener, e.g. the trace writer. Returns an id for RemoveSink.
int AddSink(std::function<void(const LogLine&)> sink);
void RemoveSink(int id);
/// True when some captured line contains the text.
bool CapturedContains(const std::string& text);
}  // namespace Log
