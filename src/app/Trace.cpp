#include "app/Trace.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/AtomicFile.h"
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

}  // namespace

Field::Field(std::string k, int v) : key(std::move(k)), json(std::to_string(v)) {}
Field::Field(std::string k, long v) : key(std::move(k)), json(std::to_string(v)) {}
Field::Field(std::string k, float v) : key(std::move(k)) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  json.assign(buf, res.ptr);
}
Field::Field(std::string k, double v) : key(std::move(k)), json(Number(v)) {}
Field::Field(std::string k, bool v) : key(std::move(k)), json(v ? "true" : "false") {}
Field::Field(std::string k, const char* v) : key(std::move(k)), json(Quote(v ? v : "")) {}
Field::Field(std::string k, const std::string& v) : key(std::move(k)), json(Quote(v)) {}
Field::Field(std::string k, const std::vector<int>& v) : key(std::move(k)) {
  json.push_back('[');
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) json.push_back(',');
    json.append(std::to_string(v[i]));
  }
  json.push_back(']');
}

bool Open(const std::string& path) {
  State& s = state();
  s.file = std::make_unique<AtomicFile>();
  if (!s.file->Open(path)) {
    Log::Error("trace: " + s.file->why());
    s.file.reset();
    return false;
  }
  return true;
}

void StartCapture() {
  State& s = state();
  s.capture = true;
  s.lines.clear();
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
  s.capture = false;
  return ok;
}

bool Enabled() {
  const State& s = state();
  return s.file || s.capture;
}

void Event(const std::string& name, std::initializer_list<Field> fields) {
  State& s = state();
  if (!s.file && !s.capture) return;
  // Game time is rounded to the microsecond so that two runs print the same text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "{\"frame\":%ld,\"t\":%.6f,\"event\":", Time::frameCount(),
                Time::time());
  std::string line(buf);
  line.append(Quote(name));
  for (const Field& f : fields) {
    line.push_back(',');
    line.append(Quote(f.key));
    line.push_back(':');
    line.append(f.json);
  }
  line.push_back('}');
  if (s.file) {
    line.push_back('\n');
    s.file->Write(line);
    line.pop_back();
  }
  if (s.capture) s.lines.push_back(std::move(line));
}

}  // namespace Trace
