// Dialog base units measured from the device's font files, against figures worked
// out by hand from the fonts' own metrics (units per em 2048; the sums of the 52
// Latin letters' advances, each rounded to whole pixels at the em; the Windows
// ascent and descent, each rounded), and a face the device lacks falling back,
// journaled once.
#include <string_view>

#include <gtest/gtest.h>

#include "dialog_fonts.h"

namespace {

struct Expected {
  const char* face;
  int points;
  const char* used;
  int pixels, baseX, baseY;
};

// DejaVu Sans Condensed: letters 318, 347, 371, 436 px at ems 11, 12, 13, 15
// ((318 / 26 + 1) / 2 = 6, ...); ascent 1901 and descent 483 give 10 + 3 = 13 at
// em 11, 11 + 3 = 14 at 12, 12 + 3 = 15 at 13, 14 + 4 = 18 at 15.
const Expected kFonts[] = {
    {"", 0, "DejaVu Sans Condensed", 11, 6, 13},  // the system font
    {"DejaVu Sans Condensed", 8, "DejaVu Sans Condensed", 11, 6, 13},
    {"dejavu sans condensed", 9, "DejaVu Sans Condensed", 12, 7, 14},
    {"DejaVu Sans Condensed", 10, "DejaVu Sans Condensed", 13, 7, 15},
    {"DejaVu Sans Condensed", 11, "DejaVu Sans Condensed", 15, 8, 18},
    // DejaVu Sans: letters 359 and 512 px at ems 11 and 16.
    {"DejaVu Sans", 8, "DejaVu Sans", 11, 7, 13},
    {"DejaVu Sans", 12, "DejaVu Sans", 16, 10, 19},
    // Arial is laid out by its metric twin: letters 454 px at em 15; ascent 1854,
    // descent 434: 14 + 3 = 17.
    {"Arial", 11, "Liberation Sans", 15, 9, 17},
};

TEST(DialogFonts, BaseUnitsAreThoseOfTheFontFile) {
  Journal journal;
  DialogFonts fonts(journal);
  for (const Expected& e : kFonts) {
    const DialogFont& f = fonts.Resolve(e.face, e.points);
    EXPECT_EQ(f.face, e.used) << e.face << " " << e.points;
    EXPECT_EQ(f.pixelSize, e.pixels) << e.face << " " << e.points;
    EXPECT_EQ(f.baseX, e.baseX) << e.face << " " << e.points;
    EXPECT_EQ(f.baseY, e.baseY) << e.face << " " << e.points;
  }
}

TEST(DialogFonts, AFaceTheDeviceLacksFallsBackAndIsJournaledOnce) {
  Journal journal;
  DialogFonts fonts(journal);
  for (int points : {8, 8, 10}) {
    const DialogFont& f = fonts.Resolve("MS Sans Serif", points);
    EXPECT_EQ(f.face, "DejaVu Sans Condensed");
  }
  fonts.Resolve("ms sans serif", 9);  // the same face in another case
  fonts.Resolve("Tahoma", 8);
  int told = 0;
  journal.ForEachSince(0, [&](const JournalEntry& e) { told += std::string_view(e.call) == "FontFallback"; });
  EXPECT_EQ(told, 2);
}

}  // namespace
