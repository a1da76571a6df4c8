// Icon image to PNG data URL: read the bitmap layout with every offset checked
// against the bytes given, work out each pixel's colour and transparency from the
// colour bitmap and the AND mask (a 32-bit image's from its alpha), then write an
// 8-bit RGBA PNG (zlib for the compressed data and the chunk checksums) and base64
// it. A PNG-compressed image is decoded with libpng and written anew the same way.
#include "icon_picture.h"

#include <vector>

#include <png.h>
#include <zlib.h>

#include "icon_layout.h"

namespace {

struct Rgb {
  uint8_t red, green, blue;
};

// The colour of pixel x of a colour row; false when its palette index is past the
// palette.
bool ColourAt(const IconLayout& icon, const uint8_t* row, uint32_t x, Rgb* out) {
  const uint8_t* bgr;
  if (icon.bitCount <= 8) {
    const uint32_t bit = x * icon.bitCount;
    const uint32_t shift = 8 - icon.bitCount - bit % 8;  // the first pixel is in the high bits
    const uint32_t index = (row[bit / 8] >> shift) & ((1u << icon.bitCount) - 1);
    if (index >= icon.paletteSize) return false;
    bgr = icon.palette + 4 * index;
  } else {
    bgr = row + x * (icon.bitCount / 8);
  }
  *out = {bgr[2], bgr[1], bgr[0]};
  return true;
}

// Whether a 32-bit image carries alpha: any pixel's fourth byte is not zero. One
// whose fourth bytes are all zero was made before alpha and is drawn by its mask.
bool HasAlpha(const IconLayout& icon) {
  if (icon.bitCount != 32) return false;
  if (icon.mask == nullptr) return true;  // no mask: the alpha is all there is
  for (uint32_t y = 0; y < icon.height; ++y)
    for (uint32_t x = 0; x < icon.width; ++x)
      if (icon.colours[y * icon.colourStride + x * 4 + 3] != 0) return true;
  return false;
}

bool MaskAt(const uint8_t* row, uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// RGBA pixels, top row first, as the platform draws the image. A 32-bit image with
// alpha is drawn by it: each pixel's fourth byte is its opacity, and the mask is
// not used. Otherwise where the mask is 0 the colour is drawn, and where it is 1
// the screen shows through: a black colour leaves it as it was, and any other
// colour inverts its bits there, which over the taskbar's light grey is a faint
// mark at most; the picture leaves every such pixel transparent.
bool DecodePixels(const IconLayout& icon, std::vector<uint8_t>* rgba) {
  const uint32_t width = icon.width, height = icon.height;
  const bool alpha = HasAlpha(icon);
  rgba->assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t stored = height - 1 - y;  // rows are stored bottom-up
    const uint8_t* colourRow = icon.colours + stored * icon.colourStride;
    const uint8_t* maskRow = alpha ? nullptr : icon.mask + stored * icon.maskStride;
    for (uint32_t x = 0; x < width; ++x) {
      Rgb c;
      if (!ColourAt(icon, colourRow, x, &c)) return false;
      if (!alpha && MaskAt(maskRow, x)) continue;
      uint8_t* px = rgba->data() + (static_cast<std::size_t>(y) * width + x) * 4;
      px[0] = c.red, px[1] = c.green, px[2] = c.blue;
      px[3] = alpha ? colourRow[x * 4 + 3] : 0xFF;
    }
  }
  return true;
}

void PutBe32(std::string* out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

void AppendChunk(std::string* png, const char* type, const std::string& body) {
  PutBe32(png, static_cast<uint32_t>(body.size()));
  const std::size_t start = png->size();
  png->append(type, 4);
  png->append(body);
  // crc32 with no bytes would restart the sum, so an empty body is skipped.
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png->data() + start), 4);
  if (!body.empty())
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  PutBe32(png, static_cast<uint32_t>(crc));
}

// An 8-bit RGBA PNG of a picture; false if zlib fails.
bool EncodePng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba, std::string* png) {
  // Each row is its filter type (0: none) and its pixels.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((rowBytes + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
  }
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), raw.size(),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::string header;
  PutBe32(&header, width);
  PutBe32(&header, height);
  // Depth 8, RGBA, deflate, filtering by row, no interlace.
  header += std::string("\x08\x06\x00\x00\x00", 5);
  png->assign("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", std::string());
  return true;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<uint8_t>(bytes[i + 2]);
    out.push_back(kDigits[group >> 18 & 63]);
    out.push_back(kDigits[group >> 12 & 63]);
    out.push_back(left > 1 ? kDigits[group >> 6 & 63] : '=');
    out.push_back(left > 2 ? kDigits[group & 63] : '=');
  }
  return out;
}


// A PNG-compressed image's pixels, by libpng (which checks every chunk); false
// when it is broken or not of its header's size.
bool DecodePng(const uint8_t* data, std::size_t size, uint32_t width, uint32_t height, std::vector<uint8_t>* rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  image.format = PNG_FORMAT_RGBA;
  if (image.width != width || image.height != height) {
    png_image_free(&image);
    return false;
  }
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  const bool ok = png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

std::string IconPictureDataUrl(const uint8_t* data, std::size_t size) {
  IconLayout icon;
  std::vector<uint8_t> rgba;
  std::string png;
  uint32_t width = 0, height = 0;
  if (IsPngIconImage(data, size, &width, &height)) {
    if (!DecodePng(data, size, width, height, &rgba)) return "";
  } else if (ReadIconLayout(data, size, &icon) && DecodePixels(icon, &rgba)) {
    width = icon.width;
    height = icon.height;
  } else {
    return "";
  }
  if (!EncodePng(width, height, rgba, &png)) return "";
  return "data:image/png;base64," + Base64(png);
}
