// Dialog units to pixels, as the dialog manager converts a template: x by the
// horizontal base unit over 4, y by the vertical one over 8, each rounded to the
// nearest pixel with halves away from zero (as MulDiv rounds), never truncated.
#ifndef TAVRO_DIALOG_UNITS_H
#define TAVRO_DIALOG_UNITS_H

#include <cstdint>

struct BaseUnits {
  int x = 6;
  int y = 13;
};

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// a * b / c rounded to the nearest, halves away from zero; -1 when c is 0 (as
// MulDiv answers).
int RoundedMulDiv(int a, int b, int c);
// A template's rectangle (its x, y, cx, cy in dialog units) in pixels.
PixelRect DialogUnitsToPixels(BaseUnits units, int x, int y, int cx, int cy);

#endif
