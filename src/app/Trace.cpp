/*
 * Turns game events into JSON lines, sent to a file, to memory or to both. Open and StartCapture
 * each switch on one destination in a single shared state, and Follow then registers Write as the
 * event listener or removes it, so it must run after each change to that state. Write builds a
 * line from the frame, the time, the name and the fields, whose values Json formats by type. Close
 * commits the file, ends the capture and stops the listening.
 */
#include "app/Trace.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <variant>

#include "platform/AtomicFile.h"
#include "platform/Events.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace Trace {
namespace {

struct State {
  // The file is written whole or not at all (a temporary file renamed at Close).
  std::unique_ptr<AtomicFile> file;
  bool capture = false;
  std::vector<std::string> lines;
};

State& state() {
  static State s;
  return s;
}

// Gives the shortest text that reads back as the same double, so 0.1 prints as 0.1; the longest
// such text has 24 characters and fits the buffer.
std::string Number(double v) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char ch : text) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(ch) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", ch);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// A field's value as JSON.
struct Json {
  std::string& out;
  void operator()(long v) const { out.append(std::to_string(v)); }
  // Kept apart from double because widening 0.1f first would print 0.10000000149011612.
  void operator()(float v) const {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
  }
  void operator()(double v) const { out.append(Number(v)); }
  void operator()(bool v) const { out.append(v ? "true" : "false"); }
  void operator()(const std::string& v) const { out.append(Quote(v)); }
  void operator()(const std::vector<int>& v) const {
    out.push_back('[');
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out.push_back(',');
      out.append(std::to_string(v[i]));
    }
    out.push_back(']');
  }
};

void Write(const std::string& name, std::initializer_list<Events::Field> fields);

// The trace listens to the game's events while a file or a capture takes them.
void Follow() {
  const State& s = state();
  if (s.file || s.capture)
    Events::Listen(&Write);
  else
    Events::Listen(nullptr);
}

}  // namespace

bool Open(const std::string& path) {
  State& s = state();
  s.file = std::make_unique<AtomicFile>();
  if (!s.file->Open(path)) {
    Log::Error("trace: " + s.file->why());
    // Dropped only after why() is read; a capture already running goes on.
    s.file.reset();
    Follow();
    return false;
  }
  Follow();
  return true;
}

void StartCapture() {
  State& s = state();
  s.capture = true;
  s.lines.clear();
  Follow();
}

const std::vector<std::string>& Captured() { return state().lines; }

bool Close() {
  State& s = state();
  bool ok = true;
  if (s.file) {
    ok = s.file->Commit();
    if (!ok) Log::Error("trace: " + s.file->why());
    s.file.reset();
  }
  // The lines stay readable through Captured until the next StartCapture clears them.
  s.capture = false;
  Follow();
  return ok;
}

bool Enabled() {
  const State& s = state();
  return s.file || s.capture;
}

namespace {
void Write(const std::string& name, std::initializer_list<Events::Field> fields) {
  State& s = state();
  if (!s.file && !s.capture) return;
  // Game time is rounded to the microsecond so that two runs print the same text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "{\"frame\":%ld,\"t\":%.6f,\"event\":", Time::frameCount(),
                Time::time());
  std::string line(buf);
  line.append(Quote(name));
  for (const Events::Field& f : fields) {
    line.push_back(',');
    line.append(Quote(f.key));
    line.push_back(':');
    std::visit(Json{line}, f.value);
  }
  line.push_back('}');
  if (s.file) {
    line.push_back('\n');
    s.file->Write(line);
    // The newline belongs to the file only; captured lines are kept without it.
    line.pop_back();
  }
  if (s.capture) s.lines.push_back(std::move(line));
}
}  // namespace

}  // namespace Trace
