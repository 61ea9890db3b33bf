#include "platform/Tag.h"

#include <gtest/gtest.h>

#include <string>

// A tag against a plain text matches exactly as the two texts compare: the
// whole text, no prefix either way, and a tag holding a NUL never matches
// the text that stops there.
TEST(TagTest, ComparesWithPlainTextAsTheTextsCompare) {
  struct Case {
    std::string tag;
    const char* text;
    bool same;
  };
  const Case cases[] = {
      {"Our", "Our", true},         {"Our", "Ou", false},     {"Our", "Ours", false},
      {"Our", "our", false},        {"Enemy1", "Enemy2", false}, {"", "", true},
      {"", "Our", false},           {"Our", "", false},       {std::string("Ou\0r", 4), "Ou", false},
      {"Untagged", "Untagged", true},
  };
  for (const Case& c : cases) {
    const Tag tag(c.tag);
    EXPECT_EQ(tag == c.text, c.same) << "tag \"" << c.tag << "\" against \"" << c.text << "\"";
    EXPECT_EQ(tag == c.text, c.tag == c.text);
  }
  EXPECT_TRUE(Tag() == "Untagged");
}
