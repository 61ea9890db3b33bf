/*
 * Passes each reported event to the one process-wide listener before Report returns; with no
 * listener set, Report does nothing.
 */
#include "platform/Events.h"

namespace Events {
namespace {
Listener& Current() {
  static Listener listener;
  return listener;
}
}  // namespace

void Listen(Listener listener) { Current() = std::move(listener); }

bool Listening() { return static_cast<bool>(Current()); }

void Report(const std::string& name, std::initializer_list<Field> fields) {
  if (const Listener& l = Current()) l(name, fields);
}

}  // namespace Events
