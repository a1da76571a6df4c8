// The icon set: names in the setup's order and the resource each IconIndex names.
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "icon_set.h"
#include "utf16.h"

namespace {

TEST(IconSetTest, NamesInResourceOrder) {
  const char* expected[] = {"Logo",   "Tree", "Smily", "Circle", "Glass", "PC",      "Watch",
                            "Pen",    "Folder", "Disk", "Arrow",  "Light", "Triangle"};
  ASSERT_EQ(kIconCount, 13);
  for (int i = 0; i < kIconCount; ++i) EXPECT_EQ(ToUtf8(kIconNames[i]), expected[i]) << i;
  EXPECT_EQ(kFirstIconResource, 102);
  EXPECT_EQ(kLastIconResource, 114);
}

// The setup's row r is IconIndex r + 1, which must name the row's own icon.
TEST(IconSetTest, ListRowsNameTheirResources) {
  for (int row = 0; row < kIconCount; ++row) {
    EXPECT_EQ(IconResourceFor(row + 1), kFirstIconResource + row) << ToUtf8(kIconNames[row]);
  }
}

TEST(IconSetTest, ResourceForAnyIndexWithoutRangeCheck) {
  struct Case {
    int32_t index;
    WORD resource;
  };
  const Case cases[] = {
      {0, 102},       {1, 102},           {2, 103},         {13, 114},
      {14, 115},      {-1, 100},          {-101, 0},        {-102, 0xFFFF},
      {0x10000, 101}, {0xFFFF - 101, 0xFFFF}, {INT32_MAX, 100}, {INT32_MIN, 101},
  };
  for (const Case& c : cases) EXPECT_EQ(IconResourceFor(c.index), c.resource) << c.index;
}

}  // namespace
