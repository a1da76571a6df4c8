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

// Where the parts of one image lie. A 32-bit image may have no mask (`mask` null):
// its alpha alone says what is drawn.
struct IconLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitCount = 0;
  const uint8_t* palette = nullptr;  // RGBQUADs: blue, green, red, unused
  uint32_t paletteSize = 0;
  const uint8_t* colours = nullptr;
  std::size_t colourStride = 0;
  const uint8_t* mask = nullptr;
  std::size_t maskStride = 0;
};

// Fills `out` when the bytes are one uncompressed image of 1 to 256 pixels each
// way (its header's height is twice the image's, colours and mask), at a depth of
// 1, 2, 4, 8, 24 or 32 bits, whose parts all lie inside them.
bool ReadIconLayout(const uint8_t* data, std::size_t size, IconLayout* out);

// Whether the bytes are a PNG-compressed image (an icon image may be one), and its
// size from its header: 1 to 256 pixels each way.
bool IsPngIconImage(const uint8_t* data, std::size_t size, uint32_t* width = nullptr, uint32_t* height = nullptr);

#endif
