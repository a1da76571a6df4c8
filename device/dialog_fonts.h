// The fonts of dialogs: the face and size a template names, as the device letters
// them, and the dialog base units measured from that face's file (font_faces.h)
// with FreeType, once for each face and size. The base units are as the platform
// computes them: the horizontal one the average advance of the 52 Latin letters,
// rounded ((sum / 26 + 1) / 2), each letter's advance rounded to whole pixels; the
// vertical one the font's height (its Windows ascent and descent, each rounded);
// both at the em of the point size at 96 dpi (MulDiv(points, 96, 72) pixels).
// A face the device does not have is lettered with the system face, and the
// journal says so the first time a face is asked for.
//
// Owns: the FreeType library and the faces opened from their files, the fonts
// measured so far, and the faces whose fallback has been journaled.
// Changed by: Resolve (measures a font the first time it is asked for, and keeps it).
#ifndef TAVRO_DEVICE_DIALOG_FONTS_H
#define TAVRO_DEVICE_DIALOG_FONTS_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "journal.h"

// A font as the device letters a dialog with it.
struct DialogFont {
  std::string face;   // the face used (the system face for one the device lacks)
  int pointSize = 0;
  int pixelSize = 0;  // the em, in pixels at 96 dpi
  int baseX = 0;      // dialog base units, in pixels
  int baseY = 0;
};

// The base units of a font file at an em of `pixelSize`; false when FreeType cannot
// read the file or it lacks a letter or its OS/2 table.
bool MeasureBaseUnits(const std::string& file, int pixelSize, int* baseX, int* baseY);

class DialogFonts {
 public:
  explicit DialogFonts(Journal& journal);
  ~DialogFonts();
  DialogFonts(const DialogFonts&) = delete;
  DialogFonts& operator=(const DialogFonts&) = delete;

  // The font for a template's `face` (UTF-8, any case; empty for the system font)
  // at `pointSize` (0 for the system font's size). A face whose file cannot be
  // read gets the classic 6x13 units of an 8-point dialog font, scaled.
  const DialogFont& Resolve(std::string_view face, int pointSize);

 private:
  Journal& journal_;
  std::map<std::pair<std::string, int>, DialogFont> measured_;  // by lower-case face and size
  std::set<std::string> toldFallback_;
};

#endif
