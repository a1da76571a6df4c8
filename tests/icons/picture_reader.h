// Reads back a picture data URL for the tests: base64, then the PNG's chunks (each
// checksum checked), then its IDAT inflated with zlib into RGBA pixels.
#ifndef TAVRO_TESTS_ICONS_PICTURE_READER_H
#define TAVRO_TESTS_ICONS_PICTURE_READER_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

// Turns a picture data URL into pixels, or into a message saying what stopped it.
// ReadPictureDataUrl drives the rest: Base64Decode yields the PNG's bytes, Be32 reads lengths,
// checksums and dimensions from them, and the chunk loop gathers the header and the joined IDAT
// data before anything is inflated. The Picture is meaningful only when the result is true, since
// its size is set before the pixels have been checked.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // top row first

  // The pixel's four bytes, R, G, B, A. There is no range check, so x and y must lie inside the
  // picture: at width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(y * width + x) * 4]; }
};

inline bool Base64Decode(const std::string& text, std::string* out) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return false;
  out->clear();
  for (std::size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      const std::size_t digit = kDigits.find(c);
      // Padding counts only in the last two places of the last group, and no digit may follow it:
      // "TQ==" passes, "TQ=A" fails.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        ++pad;
      } else if (digit == std::string::npos || pad > 0) {
        return false;
      }
      group = group << 6 | (digit == std::string::npos ? 0 : static_cast<uint32_t>(digit));
    }
    // Each '=' takes one byte off the group's three: "TQ==" has the digits 19 and 16, and its one
    // byte is 77, 'M'.
    for (int k = 0; k < 3 - pad; ++k) out->push_back(static_cast<char>(group >> (16 - 8 * k)));
  }
  return true;
}

inline bool PictureError(std::string* error, std::string what) {
  *error = std::move(what);
  return false;
}

// The casts to uint8_t matter where char is signed: a byte from 0x80 up would otherwise spread its
// sign over the higher bits. The caller makes sure that four bytes are there.
inline uint32_t Be32(const std::string& s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint8_t>(s[at + 1]) << 16 | static_cast<uint8_t>(s[at + 2]) << 8 |
         static_cast<uint8_t>(s[at + 3]);
}

// Fills `picture` from "data:image/png;base64,..." of an 8-bit RGBA PNG without
// interlace whose rows all use filter 0; `error` says what was wrong otherwise.
inline bool ReadPictureDataUrl(const std::string& url, Picture* picture, std::string* error) {
  const std::string prefix = "data:image/png;base64,";
  std::string png;
  if (url.rfind(prefix, 0) != 0 || !Base64Decode(url.substr(prefix.size()), &png))
    return PictureError(error, "not a base64 PNG data URL");
  if (png.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0)
    return PictureError(error, "no PNG signature");
  std::string header, packed;
  bool ended = false;
  for (std::size_t at = 8; at < png.size() && !ended;) {
    if (png.size() - at < 12) return PictureError(error, "chunk cut short");
    const uint32_t length = Be32(png, at);
    // The 12 bytes are the length, type and checksum fields. Comparing with what is left, instead
    // of adding to `at`, keeps a huge length from wrapping the sum.
    if (png.size() - at - 12 < length) return PictureError(error, "chunk data cut short");
    const std::string type = png.substr(at + 4, 4), body = png.substr(at + 8, length);
    // The checksum covers the type and the data but not the length field.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
    if (crc != Be32(png, at + 8 + length)) return PictureError(error, "bad checksum of " + type);
    if (type == "IHDR") header = body;
    // The IDAT chunks together form one zlib stream, so they are joined before inflating.
    if (type == "IDAT") packed += body;
    ended = type == "IEND";
    at += 12 + length;
  }
  if (!ended) return PictureError(error, "no IEND");
  if (header.size() != 13 || header.substr(8) != std::string("\x08\x06\x00\x00\x00", 5))
    return PictureError(error, "IHDR is not 8-bit RGBA without interlace");
  picture->width = Be32(header, 0);
  picture->height = Be32(header, 4);
  const std::size_t rowBytes = picture->width * 4;
  // Each row has its filter byte in front: 16 by 16 pixels need (64 + 1) * 16 = 1040 bytes.
  std::vector<uint8_t> raw((rowBytes + 1) * picture->height);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                 packed.size()) != Z_OK ||
      rawSize != raw.size())
    return PictureError(error, "IDAT does not inflate to the picture's size");
  picture->rgba.clear();
  for (uint32_t y = 0; y < picture->height; ++y) {
    const uint8_t* row = raw.data() + y * (rowBytes + 1);
    if (row[0] != 0) return PictureError(error, "row filter other than 0");
    picture->rgba.insert(picture->rgba.end(), row + 1, row + 1 + rowBytes);
  }
  return true;
}

#endif
