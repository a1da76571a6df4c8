/*
 * Checks an icon image's header field by field, then works out in 64 bits where the palette,
 * colour rows and mask rows start. Nothing is written to `out` until the last check has passed, so
 * a false return leaves it as it was. The pointers it receives lead into the caller's bytes, which
 * must outlive them.
 */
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
  // The stated height counts colour and mask rows together: a 32 pixel icon says 64. Testing the
  // width first keeps `2 * width` from overflowing.
  if (headerSize != kInfoHeaderSize || width <= 0 || static_cast<uint32_t>(width) > kMaxWidth ||
      height != 2 * width || compression != 0 || !IsKnownDepth(bitCount))
    return false;
  // Up to 8 bpp the palette has 2^bpp entries unless the header names fewer; deeper
  // images carry one only when the header names its length, and do not use it.
  uint64_t paletteSize = colourCount;
  if (bitCount <= 8) {
    if (colourCount > (1u << bitCount)) return false;
    if (colourCount == 0) paletteSize = 1u << bitCount;
  }
  const uint64_t w = static_cast<uint64_t>(width);
  // Rows are padded to 32 bits: 16 pixels at 4 bpp are 64 bits, 8 bytes; their mask row takes 4.
  const uint64_t colourStride = (w * bitCount + 31) / 32 * 4;
  const uint64_t maskStride = (w + 31) / 32 * 4;
  const uint64_t colourOffset = kInfoHeaderSize + paletteSize * 4;
  const uint64_t maskOffset = colourOffset + colourStride * w;
  // That image with 16 palette entries has its colours at 104 and its mask at 232, and needs 296
  // bytes.
  if (maskOffset + maskStride * w > size) return false;
  out->width = static_cast<uint32_t>(w);
  out->bitCount = bitCount;
  out->palette = data + kInfoHeaderSize;
  out->paletteSize = static_cast<uint32_t>(paletteSize);
  out->colours = data + colourOffset;
  out->colourStride = colourStride;
  out->mask = data + maskOffset;
  out->maskStride = maskStride;
  return true;
}
