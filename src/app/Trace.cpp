#include "app/Trace.h"

#include <charconv>
#include <cstdio>
#include <memory>

#include "platform/Log.h"
#include "platform/Time.h"

namespace Trace {
namespace {

struct State {
  std::FILE* file = nullptr;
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
  if (s.file) std::fclose(s.file);
  s.file = std::fopen(path.c_str(), "w");
  if (!s.file) {
    Log::Error("trace: cannot write " + path);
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

void Close() {
  State& s = state();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  s.capture = false;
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
    std::fputs(line.c_str(), s.file);
    std::fputc('\n', s.file);
  }
  if (s.capture) s.lines.push_back(std::move(line));
}

}  // namespace Trace
