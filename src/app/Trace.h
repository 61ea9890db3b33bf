#pragma once
// The event trace of a run (--trace FILE): one JSON object per line, so that a
// headless game can be read afterwards without a window. Every line carries
// the frame number, the game time in seconds and the event name, followed by
// the event's own fields, e.g.
//   {"frame":181,"t":3.017,"event":"dispatch","camp":"Enemy1","source":603,"target":306,"path":4}
//
// Any class may report an event; when no trace is open the call costs one test.
// Events in use: "level_start", "level_end", "dispatch", "capture", "ai_order",
// "script_step", "script_skip", "button".

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace Trace {

/// One field of an event: a key and its value already written as JSON.
struct Field {
  std::string key;
  std::string json;
  Field(std::string k, int v);
  Field(std::string k, long v);
  Field(std::string k, float v);
  Field(std::string k, double v);
  Field(std::string k, bool v);
  Field(std::string k, const char* v);
  Field(std::string k, const std::string& v);
  Field(std::string k, const std::vector<int>& v);
};

/// Starts writing to a file (replacing it). False, with one error log line,
/// when the file cannot be opened.
bool Open(const std::string& path);
/// Keeps every line in memory from now on (tests compare two runs).
void StartCapture();
/// Lines kept since StartCapture.
const std::vector<std::string>& Captured();
/// Flushes and closes the file and stops the capture.
void Close();
/// True while a file or a capture takes the lines.
bool Enabled();

/// Reports one event. Cheap when the trace is off.
void Event(const std::string& name, std::initializer_list<Field> fields = {});

}  // namespace Trace
