// A renderer's materials: the first in place, the rest beside it.

#include "platform/Material.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
Material Named(const std::string& name) {
  Material m;
  m.name = name;
  return m;
}

std::vector<std::string> Names(const MaterialList& list) {
  std::vector<std::string> names;
  for (size_t i = 0; i < list.size(); ++i) names.push_back(list[i].name);
  return names;
}
}  // namespace

TEST(MaterialListTest, KeepsOrderOnBothSidesOfThePlaceAndCopiesApart) {
  for (const size_t count : {0u, 1u, 2u, 5u}) {
    SCOPED_TRACE("count: " + std::to_string(count));
    MaterialList list;
    std::vector<std::string> expected;
    for (size_t i = 0; i < count; ++i) {
      list.push_back(Named("m" + std::to_string(i)));
      expected.push_back("m" + std::to_string(i));
    }
    EXPECT_EQ(list.empty(), count == 0);
    EXPECT_EQ(Names(list), expected);

    // A copy (a soldier made from its template) is dyed on its own.
    MaterialList copy = list;
    for (size_t i = 0; i < count; ++i) copy[i].name = "dyed";
    EXPECT_EQ(Names(list), expected);
    EXPECT_EQ(Names(copy), std::vector<std::string>(count, "dyed"));

    // A shorter list given at once leaves nothing of the longer one.
    list = {Named("only")};
    EXPECT_EQ(Names(list), std::vector<std::string>{"only"});
    list = {};
    EXPECT_TRUE(list.empty());
  }
}
