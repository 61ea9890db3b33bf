#include "platform/Tag.h"

#include <unordered_set>

const std::string& Tag::Intern(const std::string& text) {
  // Node-based: the kept strings never move.
  static std::unordered_set<std::string> kept;
  return *kept.insert(text).first;
}

Tag::Tag() {
  static const std::string& untagged = Intern("Untagged");
  text_ = &untagged;
}
