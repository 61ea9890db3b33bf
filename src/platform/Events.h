#pragma once
// The game's event channel, a companion of the log: game code reports what
// happened in a fight (a troop stream began, a building changed camp, an
// opponent gave an order, ...) as a name and a few named fields, and one
// listener, if any, hears each event as it is reported. The app's trace
// writer (`--trace FILE`) is that listener; the event names and their fields
// are listed beside it, in app/Trace.h. Without a listener a report costs
// the making of its fields and one test.

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

namespace Events {

/// One field of an event: a key and a plain value (a number, a truth, a
/// text, or a list of cells).
struct Field {
  using Value = std::variant<long, float, double, bool, std::string, std::vector<int>>;
  std::string key;
  Value value;
  Field(std::string k, int v) : key(std::move(k)), value(long(v)) {}
  Field(std::string k, long v) : key(std::move(k)), value(v) {}
  Field(std::string k, float v) : key(std::move(k)), value(v) {}
  Field(std::string k, double v) : key(std::move(k)), value(v) {}
  Field(std::string k, bool v) : key(std::move(k)), value(v) {}
  Field(std::string k, const char* v) : key(std::move(k)), value(std::string(v ? v : "")) {}
  Field(std::string k, const std::string& v) : key(std::move(k)), value(v) {}
  Field(std::string k, const std::vector<int>& v) : key(std::move(k)), value(v) {}
};

using Listener = std::function<void(const std::string& name, std::initializer_list<Field> fields)>;

/// Puts a listener on the channel, replacing any other; an empty one takes it off.
void Listen(Listener listener);
/// True while a listener is on the channel.
bool Listening();
/// Reports one event to the listener.
void Report(const std::string& name, std::initializer_list<Field> fields = {});

}  // namespace Events
