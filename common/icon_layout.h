// The layout of one icon image, as an RT_ICON resource and a .ico file hold it: a
// BITMAPINFOHEADER, the palette, the colour bitmap and the AND mask, each row a
// whole number of DWORDs and the rows bottom-up. Reading it checks every offset
// against the bytes given, so that what it finds can be read without further
// checks. The platform's icon loader accepts an image by it and the device draws
// the taskbar's pictures from it.
#ifndef TAVRO_ICON_LAYOUT_H
#define TAVRO_ICON_LAYOUT_H

#include <cstddef>
#include <cstdint>

// Where the parts of one image lie; `height` == `width`.
struct IconLayout {
  uint32_t width = 0;
  uint32_t bitCount = 0;
  const uint8_t* palette = nullptr;  // RGBQUADs: blue, green, red, unused
  uint32_t paletteSize = 0;
  const uint8_t* colours = nullptr;
  std::size_t colourStride = 0;
  const uint8_t* mask = nullptr;
  std::size_t maskStride = 0;
};

// Fills `out` when the bytes are one uncompressed image of 1 to 256 pixels square,
// at a depth of 1, 2, 4, 8, 24 or 32 bits, whose parts all lie inside them.
bool ReadIconLayout(const uint8_t* data, std::size_t size, IconLayout* out);

#endif
