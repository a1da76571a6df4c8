#include "icon_layout.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kMaxWidth = 256;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The bits per pixel an image may have.
constexpr uint32_t kDepths[] = {1, 2, 4, 8, 24, 32};

bool IsKnownDepth(uint32_t bitCount) {
  return std::find(std::begin(kDepths), std::end(kDepths), bitCount) != std::end(kDepths);
}

}  // namespace

bool ReadIconLayout(const uint8_t* data, std::size_t size, IconLayout* out) {
  if (data == nullptr || size < kInfoHeaderSize) return false;
  const uint32_t headerSize = Le32(data);
  const int32_t width = static_cast<int32_t>(Le32(data + 4));
  const int32_t height = static_cast<int32_t>(Le32(data + 8));
  const uint32_t bitCount = Le16(data + 14);
  const uint32_t compression = Le32(data + 16);
  const uint32_t colourCount = Le32(data + 32);
  if (headerSize != kInfoHeaderSize || width <= 0 || static_cast<uint32_t>(width) > kMaxWidth || height <= 0 ||
      height % 2 != 0 || static_cast<uint32_t>(height / 2) > kMaxWidth || compression != 0 || !IsKnownDepth(bitCount))
    return false;
  const uint64_t rows = static_cast<uint64_t>(height / 2);
  // Up to 8 bpp the palette has 2^bpp entries unless the header names fewer; deeper
  // images carry one only when the header names its length, and do not use it.
  uint64_t paletteSize = colourCount;
  if (bitCount <= 8) {
    if (colourCount > (1u << bitCount)) return false;
    if (colourCount == 0) paletteSize = 1u << bitCount;
  }
  const uint64_t w = static_cast<uint64_t>(width);
  const uint64_t colourStride = (w * bitCount + 31) / 32 * 4;
  const uint64_t maskStride = (w + 31) / 32 * 4;
  const uint64_t colourOffset = kInfoHeaderSize + paletteSize * 4;
  const uint64_t maskOffset = colourOffset + colourStride * rows;
  // A 32-bit image may end with its colours: it is drawn by its alpha.
  const bool masked = maskOffset + maskStride * rows <= size;
  if (!masked && (bitCount != 32 || maskOffset > size)) return false;
  out->width = static_cast<uint32_t>(w);
  out->height = static_cast<uint32_t>(rows);
  out->bitCount = bitCount;
  out->palette = data + kInfoHeaderSize;
  out->paletteSize = static_cast<uint32_t>(paletteSize);
  out->colours = data + colourOffset;
  out->colourStride = colourStride;
  out->mask = masked ? data + maskOffset : nullptr;
  out->maskStride = masked ? maskStride : 0;
  return true;
}

bool IsPngIconImage(const uint8_t* data, std::size_t size, uint32_t* width, uint32_t* height) {
  static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The signature, then the IHDR chunk: length 13, its type, width and height.
  if (data == nullptr || size < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), data)) return false;
  auto be32 = [&](std::size_t at) {
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  if (be32(8) != 13 || !std::equal(data + 12, data + 16, "IHDR")) return false;
  const uint32_t w = be32(16), h = be32(20);
  if (w == 0 || h == 0 || w > kMaxWidth || h > kMaxWidth) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}
