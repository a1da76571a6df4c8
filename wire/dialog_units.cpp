#include "dialog_units.h"

#include <algorithm>
#include <climits>

int RoundedMulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = int64_t{a} * b;
  int64_t d = c;
  if (d < 0) p = -p, d = -d;
  const int64_t q = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
  return q > INT_MAX || q < INT_MIN ? -1 : static_cast<int>(q);
}

PixelRect DialogUnitsToPixels(BaseUnits u, int x, int y, int cx, int cy) {
  return {RoundedMulDiv(x, u.x, 4), RoundedMulDiv(y, u.y, 8), RoundedMulDiv(cx, u.x, 4), RoundedMulDiv(cy, u.y, 8)};
}
