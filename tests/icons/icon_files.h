// Helpers of the icon tests: the images of the icon set's .ico files, a builder for
// small images of any depth, and a table of broken images.
#ifndef TAVRO_TESTS_ICONS_ICON_FILES_H
#define TAVRO_TESTS_ICONS_ICON_FILES_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icon_set.h"

using ByteVector = std::vector<uint8_t>;

// The .ico files of resources 102 upwards.
inline const char* const kIconFiles[kIconCount] = {
    "logo.ico", "tree.ico",  "smily.ico", "circle.ico", "glass.ico",
    "pc.ico",   "watch.ico", "pen.ico",   "folder.ico", "disk.ico",
    "arrow.ico", "light.ico", "triangle.ico"};

inline uint32_t GetLe32(const ByteVector& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline void PutLe32(ByteVector* b, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The one image of an .ico file of the set (after its 6-byte directory and 16-byte
// entry, which gives its size and offset); empty when the file is missing.
inline ByteVector IcoImage(const char* file) {
  std::ifstream in(std::string(TAVRO_ICON_DIR) + "/" + file, std::ios::binary);
  const ByteVector ico((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (ico.size() < 22) return {};
  const uint32_t size = GetLe32(ico, 6 + 8), offset = GetLe32(ico, 6 + 12);
  if (offset > ico.size() || size > ico.size() - offset) return {};
  return ByteVector(ico.begin() + offset, ico.begin() + offset + size);
}

// The AND-mask bit of pixel (x, y), top row first, of a 16x16 image of the set.
inline bool SetImageMaskBit(const ByteVector& image, int x, int y) {
  const uint32_t bpp = image[14];
  const std::size_t colourStride = (16 * bpp + 31) / 32 * 4;
  const std::size_t mask = 40 + (4u << bpp) + colourStride * 16;
  return image[mask + (15 - y) * 4 + x / 8] >> (7 - x % 8) & 1;
}

// A square image `width` wide at `bpp`: `pixels` (top row first) are palette indexes
// up to 8 bpp and 0xAARRGGBB values above (the alpha byte kept at 32 bpp only);
// `mask` holds '1' or '0' per pixel.
// `height` 0 makes it square; an empty `mask` leaves the mask out.
inline ByteVector BuildImage(uint32_t width, uint16_t bpp, const std::vector<uint32_t>& palette,
                             const std::vector<uint32_t>& pixels, const std::string& mask,
                             uint32_t height = 0) {
  if (height == 0) height = width;
  ByteVector out(40, 0);
  PutLe32(&out, 0, 40);
  PutLe32(&out, 4, width);
  PutLe32(&out, 8, 2 * height);
  out[12] = 1;
  out[14] = static_cast<uint8_t>(bpp);
  PutLe32(&out, 32, static_cast<uint32_t>(palette.size()));
  for (uint32_t rgb : palette)  // RGBQUADs: blue, green, red, unused
    out.insert(out.end(), {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0});
  auto packRows = [&](uint32_t depth, auto valueAt) {
    const std::size_t stride = (width * depth + 31) / 32 * 4;
    for (uint32_t row = height; row-- > 0;) {  // bottom-up
      ByteVector bytes(stride, 0);
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = valueAt(row * width + x);
        if (depth >= 24) {
          for (uint32_t i = 0; i < depth / 8; ++i)
            bytes[x * depth / 8 + i] = uint8_t(v >> (8 * i));
        } else {
          bytes[x * depth / 8] |= uint8_t(v << (8 - depth - x * depth % 8));
        }
      }
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  };
  packRows(bpp, [&](uint32_t i) { return pixels[i]; });
  if (!mask.empty()) packRows(1, [&](uint32_t i) { return mask[i] == '1' ? 1u : 0u; });
  return out;
}

// Broken images, each made from a good one of the set: header, depth, sizes or
// palette wrong, or the data cut short.
struct BrokenImage {
  const char* what;
  void (*spoil)(ByteVector* image);
};
inline const BrokenImage kBrokenImages[] = {
    {"empty", [](ByteVector* b) { b->clear(); }},
    {"header cut", [](ByteVector* b) { b->resize(39); }},
    {"mask cut by a byte", [](ByteVector* b) { b->pop_back(); }},
    {"header size 12", [](ByteVector* b) { PutLe32(b, 0, 12); }},
    {"header size 124", [](ByteVector* b) { PutLe32(b, 0, 124); }},
    {"width 0", [](ByteVector* b) { PutLe32(b, 4, 0); PutLe32(b, 8, 0); }},
    {"width negative",
     [](ByteVector* b) { PutLe32(b, 4, uint32_t(-16)); PutLe32(b, 8, uint32_t(-32)); }},
    {"width 257", [](ByteVector* b) { PutLe32(b, 4, 257); PutLe32(b, 8, 514); }},
    {"huge width",
     [](ByteVector* b) { PutLe32(b, 4, 0x40000000); PutLe32(b, 8, 0x80000000); }},
    {"height odd", [](ByteVector* b) { PutLe32(b, 8, 31); }},
    {"bpp 3", [](ByteVector* b) { (*b)[14] = 3; }},
    {"bpp 0", [](ByteVector* b) { (*b)[14] = 0; }},
    {"bpp 16", [](ByteVector* b) { (*b)[14] = 16; }},
    {"compressed", [](ByteVector* b) { PutLe32(b, 16, 1); }},
    {"bitmap past the end at 8 bpp", [](ByteVector* b) { (*b)[14] = 8; }},
    {"bitmap past the end at 32 bpp", [](ByteVector* b) { (*b)[14] = 32; }},
    {"more colours than the depth holds", [](ByteVector* b) { PutLe32(b, 32, 5); }},
    {"palette past the end", [](ByteVector* b) { (*b)[14] = 24; PutLe32(b, 32, 0x40000000); }},
    {"wider than the data", [](ByteVector* b) { PutLe32(b, 4, 32); PutLe32(b, 8, 64); }},
};

// A copy of `image` in a heap block of exactly its size, so that the address
// sanitizer catches any read past its end.
inline ByteVector ExactCopy(const ByteVector& image) {
  return ByteVector(image.begin(), image.end());
}

#endif
