#pragma once
// Tags and layers of scene objects: short texts ("Our", "Enemy1", "Ground",
// "Default", ...) kept once each for the whole run, so that an object holds
// a pointer and two tags compare by identity. A Tag reads as the text it
// stands for (it converts to const std::string&) and compares with texts by
// their letters.

#include <ostream>
#include <string>

class Tag {
 public:
  /// "Untagged".
  Tag();
  explicit Tag(const std::string& text) : text_(&Intern(text)) {}

  const std::string& str() const { return *text_; }
  operator const std::string&() const { return *text_; }  // NOLINT: reads as its text
  const char* c_str() const { return text_->c_str(); }
  bool empty() const { return text_->empty(); }

  bool operator==(const Tag& other) const { return text_ == other.text_; }
  bool operator==(const std::string& text) const { return *text_ == text; }
  /// Compared in place: tags are a few letters, and a library comparison
  /// (a length count and a memory compare) cost more than the letters.
  bool operator==(const char* text) const {
    const std::string& s = *text_;
    size_t i = 0;
    for (; i < s.size(); ++i)
      if (text[i] == '\0' || text[i] != s[i]) return false;
    return text[i] == '\0';
  }
  friend std::ostream& operator<<(std::ostream& out, const Tag& t) { return out << *t.text_; }
  friend std::string operator+(const std::string& a, const Tag& b) { return a + *b.text_; }
  friend std::string operator+(const char* a, const Tag& b) { return a + *b.text_; }
  friend std::string operator+(const Tag& a, const std::string& b) { return *a.text_ + b; }
  friend std::string operator+(const Tag& a, const char* b) { return *a.text_ + b; }

  /// The one kept copy of a text.
  static const std::string& Intern(const std::string& text);

 private:
  const std::string* text_;
};
