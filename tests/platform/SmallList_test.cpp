// The in-place list that spills to the heap past its first N values.

#include "platform/SmallList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Fills lists with room for four values in place up to, at and past that limit, and compares each
// with a std::vector given the same values.
TEST(SmallListTest, KeepsEveryValueInOrderOnBothSidesOfItsPlace) {
  for (const int count : {0, 1, 3, 4, 5, 13}) {
    SCOPED_TRACE("count: " + std::to_string(count));
    SmallList<int, 4> list;
    std::vector<int> expected;
    for (int i = 0; i < count; ++i) {
      list.push_back(i * 7);
      expected.push_back(i * 7);
    }
    EXPECT_EQ(list.size(), size_t(count));
    EXPECT_EQ(list.empty(), count == 0);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), expected);
    // Reading through a const reference covers iteration over a list that may not be changed.
    const SmallList<int, 4>& read = list;
    EXPECT_EQ(std::vector<int>(read.begin(), read.end()), expected);
  }
}
