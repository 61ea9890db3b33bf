#include "platform/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {
// Lines may come from two threads at once (the window's start builds the
// game on a second thread); a sink may write a line of its own.
struct LogState {
  std::recursive_mutex lock;
  std::vector<LogLine> captured;
  bool console = true;
  bool verbose = false;
  int nextSink = 1;
  std::map<int, std::function<void(const LogLine&)>> sinks;
};
LogState& State() {
  static LogState s;
  return s;
}

void Write(LogLevel level, const std::string& text) {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  LogLine line{level, text.size() <= Log::kLineBytes
                          ? text
                          : text.substr(0, Log::kLineBytes) + " [... line cut]"};
  if (s.console) {
    std::fprintf(stderr, "%s%s\n", level == LogLevel::Error ? "[error] " : "[info] ",
                 line.text.c_str());
  }
  // Dropping the older half at once keeps the cost of a line constant on
  // average while the tail never holds more than kTailLines.
  if (s.captured.size() >= Log::kTailLines)
    s.captured.erase(s.captured.begin(), s.captured.begin() + Log::kTailLines / 2);
  s.captured.push_back(line);
  // Copy first: a sink may add or remove sinks while it runs.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(line);
}
}  // namespace

namespace Log {
void Info(const std::string& text) { Write(LogLevel::Info, text); }
void Error(const std::string& text) { Write(LogLevel::Error, text); }
void Detail(const std::string& text) {
  if (State().verbose) Write(LogLevel::Info, text);
}
void SetVerbose(bool on) { State().verbose = on; }
bool Verbose() { return State().verbose; }
const std::vector<LogLine>& Captured() { return State().captured; }
void ClearCaptured() {
  std::lock_guard<std::recursive_mutex> hold(State().lock);
  State().captured.clear();
}
void SetConsole(bool on) { State().console = on; }
int AddSink(std::function<void(const LogLine&)> sink) {
  LogState& s = State();
  std::lock_guard<std::recursive_mutex> hold(s.lock);
  const int id = s.nextSink++;
  s.sinks[id] = std::move(sink);
  return id;
}
void RemoveSink(int id) {
  std::lock_guard<std::recursive_mutex> hold(State().lock);
  State().sinks.erase(id);
}
bool CapturedContains(const std::string& text) {
  std::lock_guard<std::recursive_mutex> hold(State().lock);
  for (const LogLine& l : State().captured)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace Log
