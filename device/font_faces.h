// The faces the device letters windows with: each is a file of a Debian font
// package, read where the package installs it. The device measures dialog base
// units from these files (dialog_fonts.*) and the web screen serves the very same
// files to the page (`@font-face` in screen.css), so that what the device lays out
// is what the browser letters.
//
// Owns: nothing (a table). Changed by: nothing.
#ifndef TAVRO_DEVICE_FONT_FACES_H
#define TAVRO_DEVICE_FONT_FACES_H

#include <iterator>
#include <string_view>

// Columns: the face's name (as a template's FONT statement names it, in any case);
// another name it answers to, whose metrics it shares ("" for none); the file; the
// path the page loads it from; whether dialog base units are measured from it (the
// CJK face only supplies the letters the others lack).
struct FontFace {
  const char* name;
  const char* alias;
  const char* file;
  const char* servedAt;
  bool measured;
};

inline constexpr FontFace kFontFaces[] = {
    // The system font: a narrow humanist sans of a handheld's dialog-font widths
    // (6x13 base units at 8 points). Also what a face the device lacks becomes.
    {"DejaVu Sans Condensed", "", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
     "/fonts/dejavu-sans-condensed.ttf", true},
    {"DejaVu Sans", "", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/fonts/dejavu-sans.ttf", true},
    // Metric-compatible with Arial: a template naming Arial is laid out as it would be.
    {"Liberation Sans", "Arial", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     "/fonts/liberation-sans.ttf", true},
    // Chinese, Japanese and Korean letters, which the page falls back to.
    {"Droid Sans Fallback", "", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
     "/fonts/droid-sans-fallback.ttf", false},
};

// The first row: the system font, and the face a template's unknown face falls back to.
inline constexpr const FontFace& kSystemFace = kFontFaces[0];
// The system font's size, in points, for a template that names no font.
inline constexpr int kSystemFontPoints = 8;

#endif
