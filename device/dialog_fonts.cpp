/*
 * Turns the face and point size a template asks for into a font with a pixel size and base units,
 * looking first in a bounded map of earlier answers. On a miss the name is matched against the
 * table of faces, then the row's file is opened and measured through FreeType, with fixed
 * proportions standing in when that fails. The FreeType library is shared between measurements,
 * while a font file stays open only for its own.
 */
#include "dialog_fonts.h"

#include <algorithm>
#include <cctype>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include "font_faces.h"

namespace {

constexpr std::string_view kLatinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Programs name faces and sizes at will: the fonts kept are bounded, and so are
// the sizes measured (a size beyond them is measured at the nearest bound).
constexpr std::size_t kMaxKept = 64;
constexpr int kMinPoints = 1, kMaxPoints = 96;
// Without a readable file: an 8-point dialog font's classic units, scaled.
constexpr int kClassicX = 6, kClassicY = 13, kClassicPoints = 8;

// Rounds a * b / c to the nearest, halves away from zero, as MulDiv does (c > 0).
long long RoundedRatio(long long a, long long b, long long c) {
  const long long p = a * b;
  return p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
}

// The row of font_faces.h whose name or alias is `face`, among the measured ones.
const FontFace* FindFace(const std::string& lowerFace) {
  for (const FontFace& f : kFontFaces)
    if (f.measured && (Lower(f.name) == lowerFace || (*f.alias && Lower(f.alias) == lowerFace))) return &f;
  return nullptr;
}

struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
  }
  ~Library() {
    if (handle) FT_Done_FreeType(handle);
  }
};

struct Face {
  FT_Face handle = nullptr;
  Face(FT_Library library, const std::string& file) {
    if (library == nullptr || FT_New_Face(library, file.c_str(), 0, &handle) != 0) handle = nullptr;
  }
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

}  // namespace

bool MeasureBaseUnits(const std::string& file, int pixelSize, int* baseX, int* baseY) {
  // Initialised at the first call and kept until the program exits; face is local, so each return
  // closes the font before the library goes.
  static Library library;
  Face face(library.handle, file);
  if (face.handle == nullptr || pixelSize <= 0) return false;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.handle, FT_SFNT_OS2));
  const long long em = face.handle->units_per_EM;
  if (os2 == nullptr || em <= 0) return false;
  long long sum = 0;
  for (char letter : kLatinLetters) {
    FT_UInt glyph = FT_Get_Char_Index(face.handle, static_cast<unsigned char>(letter));
    FT_Fixed advance = 0;
    // Glyph 0 means the font has no such letter. FT_LOAD_NO_SCALE gives the advance in font units,
    // which the next step scales by pixelSize / em.
    if (glyph == 0 || FT_Get_Advance(face.handle, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return false;
    // A sum of 286 becomes 286 / 26 = 11, then (11 + 1) / 2 = 6, for an average of 5.5.
    sum += RoundedRatio(advance, pixelSize, em);
  }
  *baseX = static_cast<int>((sum / 26 + 1) / 2);
  *baseY = static_cast<int>(RoundedRatio(os2->usWinAscent, pixelSize, em) + RoundedRatio(os2->usWinDescent, pixelSize, em));
  return true;
}

DialogFonts::DialogFonts(Journal& journal) : journal_(journal) {}
DialogFonts::~DialogFonts() = default;

const DialogFont& DialogFonts::Resolve(std::string_view face, int pointSize) {
  const int points = pointSize == 0 ? kSystemFontPoints : std::clamp(pointSize, kMinPoints, kMaxPoints);
  const std::string asked = Lower(face);
  auto key = std::make_pair(asked, points);
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  // Emptying the map ends the life of references returned earlier, so a caller must not hold one
  // across another call.
  if (measured_.size() >= kMaxKept) measured_.clear();
  const FontFace* row = asked.empty() ? &kSystemFace : FindFace(asked);
  if (row == nullptr) {
    row = &kSystemFace;
    if (toldFallback_.size() < kMaxKept && toldFallback_.insert(asked).second)
      journal_.Record(0, "FontFallback", {{"face", JournalValue::Text(std::string(face))}},
                      JournalValue::Text(kSystemFace.name));
  }
  DialogFont font;
  font.face = row->name;
  font.pointSize = points;
  font.pixelSize = static_cast<int>(RoundedRatio(points, 96, 72));
  // A failed measurement leaves both units unset, so they are scaled here: 12 points gives 6 * 12
  // / 8 = 9 and 13 * 12 / 8 = 19.5, rounded to 20.
  if (!MeasureBaseUnits(row->file, font.pixelSize, &font.baseX, &font.baseY)) {
    font.baseX = static_cast<int>(RoundedRatio(kClassicX, points, kClassicPoints));
    font.baseY = static_cast<int>(RoundedRatio(kClassicY, points, kClassicPoints));
  }
  return measured_.emplace(std::move(key), std::move(font)).first->second;
}
