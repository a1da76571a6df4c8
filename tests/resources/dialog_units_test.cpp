// Dialog units to pixels with rounding as MulDiv rounds: the setup's controls at
// the 6x13 base units of its 8-point font, worked out by hand (x * 6 / 4 and
// y * 13 / 8, halves away from zero), and the rounding at its edges.
#include <gtest/gtest.h>

#include "dialog_units.h"

namespace {

bool operator==(const PixelRect& a, const PixelRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(DialogUnits, TheSetupsRectanglesAreRoundedNotCut) {
  struct Case {
    const char* what;
    int x, y, cx, cy;
    PixelRect pixels;
  } cases[] = {
      // 3*6/4 = 4.5 -> 5, 16*13/8 = 26, 43*6/4 = 64.5 -> 65, 9*13/8 = 14.625 -> 15
      {"Applett File:", 3, 16, 43, 9, {5, 26, 65, 15}},
      // 63*1.5 = 94.5 -> 95, 103*1.625 = 167.375 -> 167, 42*1.5 = 63, 11*1.625 = 17.875 -> 18
      {"Apply+Test", 63, 103, 42, 11, {95, 167, 63, 18}},
      {"the form", 25, 5, 156, 164, {38, 8, 234, 267}},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(DialogUnitsToPixels({6, 13}, c.x, c.y, c.cx, c.cy) == c.pixels) << c.what;
}

TEST(DialogUnits, RoundsHalvesAwayFromZeroAsMulDiv) {
  EXPECT_EQ(RoundedMulDiv(1, 6, 4), 2);    // 1.5
  EXPECT_EQ(RoundedMulDiv(-1, 6, 4), -2);  // -1.5
  EXPECT_EQ(RoundedMulDiv(5, 13, 8), 8);   // 8.125
  EXPECT_EQ(RoundedMulDiv(3, 13, -8), -5); // -4.875
  EXPECT_EQ(RoundedMulDiv(7, 1, 0), -1);   // no divisor
  EXPECT_EQ(RoundedMulDiv(0x7FFFFFFF, 4, 2), -1);  // too large for an int
}

}  // namespace
