// One icon image: whatever the bytes, a layout that is accepted lies wholly inside
// them, so the loader and the device's pictures may read every part of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "icon_layout.h"

namespace {

// Whether [p, p + n) lies inside [data, data + size).
bool Inside(const uint8_t* p, std::size_t n, const uint8_t* data, std::size_t size) {
  return p >= data && p <= data + size && n <= static_cast<std::size_t>(data + size - p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  IconLayout layout;
  if (!ReadIconLayout(data, size, &layout)) return 0;
  std::size_t rows = layout.height;
  if (layout.width < 1 || layout.width > 256 || layout.height < 1 || layout.height > 256) std::abort();
  if (layout.paletteSize > 0 && !Inside(layout.palette, 4 * std::size_t{layout.paletteSize}, data, size)) std::abort();
  if (!Inside(layout.colours, layout.colourStride * rows, data, size)) std::abort();
  if (layout.mask == nullptr && layout.bitCount != 32) std::abort();
  if (layout.mask != nullptr && !Inside(layout.mask, layout.maskStride * rows, data, size)) std::abort();
  if (layout.colourStride * 8 < std::size_t{layout.width} * layout.bitCount) std::abort();
  if (layout.mask != nullptr && layout.maskStride * 8 < layout.width) std::abort();
  return 0;
}
