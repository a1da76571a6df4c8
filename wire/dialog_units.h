// Dialog units to pixels, as a template is converted: x by the horizontal base
// unit over 4, y by the vertical one over 8, each rounded to the nearest pixel with
// halves away from zero (as MulDiv rounds), never truncated. Both sides convert
// with this one code: the device a dialog's own rectangle, by the base units of the
// face it letters the dialog with, and the dialog manager its controls', by the
// base units the device answers with, so that the two always agree.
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

// A dialog made in dialog units is answered with its window in the low 32 bits of
// the answer's value and the base units it was converted by above them (x in 16
// bits, y in 15), for its controls.
inline int64_t DialogAnswer(uint32_t window, BaseUnits u) {
  return int64_t{window} | int64_t{u.x & 0xFFFF} << 32 | int64_t{u.y & 0x7FFF} << 48;
}
inline BaseUnits BaseUnitsOfDialogAnswer(int64_t value) {
  return {static_cast<int>(value >> 32 & 0xFFFF), static_cast<int>(value >> 48 & 0x7FFF)};
}

#endif
