// The device's picture of an icon image: the PNG data URL read back pixel by pixel,
// for the icon set, for small built images of every depth, and for broken images.
#include <gtest/gtest.h>

#include "icon_files.h"
#include "icon_picture.h"
#include "picture_reader.h"

namespace {

std::string PictureOf(const ByteVector& image) {
  const ByteVector exact = ExactCopy(image);
  return IconPictureDataUrl(exact.data(), exact.size());
}

std::vector<uint8_t> Rgba(uint32_t rgb, uint8_t alpha) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
}
std::vector<uint8_t> PixelOf(const Picture& picture, uint32_t x, uint32_t y) {
  return std::vector<uint8_t>(picture.At(x, y), picture.At(x, y) + 4);
}

// Every icon of the set is a black drawing on a transparent ground, drawn exactly
// where its AND mask is 0.
TEST(IconPicture, EachIconOfTheSetIsItsMaskInBlack) {
  for (const char* file : kIconFiles) {
    const ByteVector image = IcoImage(file);
    ASSERT_FALSE(image.empty()) << file;
    Picture picture;
    std::string error;
    ASSERT_TRUE(ReadPictureDataUrl(PictureOf(image), &picture, &error)) << file << ": " << error;
    ASSERT_EQ(picture.width, 16u) << file;
    ASSERT_EQ(picture.height, 16u) << file;
    int drawn = 0;
    for (uint32_t y = 0; y < 16; ++y) {
      for (uint32_t x = 0; x < 16; ++x) {
        const bool masked = SetImageMaskBit(image, x, y);
        drawn += !masked;
        EXPECT_EQ(PixelOf(picture, x, y), Rgba(0, masked ? 0 : 0xFF))
            << file << " at " << x << "," << y;
      }
    }
    EXPECT_GT(drawn, 0) << file;
  }
}

// A 3x3 picture, so rows are padded and pixels sit at odd bit positions, with every
// pairing of mask bit and colour: drawn black, drawn colour, transparent (mask 1 on
// black) and inverted (mask 1 on a colour, shown as that colour). A 32-bit image
// whose alpha is all zero is drawn by its mask, as the older depths are.
TEST(IconPicture, EveryDepthDecodesColoursAndMask) {
  const std::vector<uint32_t> pattern = {1, 0, 2, 3, 1, 0, 0, 2, 1};
  const std::string mask = "001101010";
  for (uint16_t bpp : {1, 2, 4, 8, 24, 32}) {
    std::vector<uint32_t> colours = {0x000000, 0x336699, 0xFF8000, 0x10E0C0};
    if (bpp == 1) colours.resize(2);
    std::vector<uint32_t> pixels;
    for (uint32_t p : pattern) pixels.push_back(p % colours.size());
    if (bpp > 8) {
      for (uint32_t& p : pixels) p = colours[p];
    }
    const ByteVector image = BuildImage(3, bpp, bpp <= 8 ? colours : std::vector<uint32_t>{},
                                        pixels, mask);
    Picture picture;
    std::string error;
    ASSERT_TRUE(ReadPictureDataUrl(PictureOf(image), &picture, &error)) << bpp << ": " << error;
    ASSERT_EQ(picture.width, 3u);
    ASSERT_EQ(picture.height, 3u);
    for (uint32_t i = 0; i < 9; ++i) {
      const uint32_t rgb = colours[pattern[i] % colours.size()];
      const bool transparent = mask[i] == '1' && rgb == 0;
      EXPECT_EQ(PixelOf(picture, i % 3, i / 3), transparent ? Rgba(0, 0) : Rgba(rgb, 0xFF))
          << bpp << " bpp, pixel " << i;
    }
  }
}

// A 32-bit image with any alpha is drawn by it, pixel by pixel, and its mask is not
// used: opaque, half and clear pixels under both mask bits, a clear one on black.
TEST(IconPicture, A32BitImageWithAlphaIsDrawnByIt) {
  const std::vector<uint32_t> pixels = {0xFF336699, 0x80FF8000, 0x00000000, 0xFF000000,
                                        0x8010E0C0, 0x00FFFFFF, 0x01000000, 0xFF336699, 0x40102030};
  const std::string mask = "110100101";
  Picture picture;
  std::string error;
  ASSERT_TRUE(ReadPictureDataUrl(PictureOf(BuildImage(3, 32, {}, pixels, mask)), &picture, &error)) << error;
  for (uint32_t i = 0; i < 9; ++i)
    EXPECT_EQ(PixelOf(picture, i % 3, i / 3), Rgba(pixels[i] & 0xFFFFFF, uint8_t(pixels[i] >> 24)))
        << "pixel " << i;
}

TEST(IconPicture, BrokenImagesGiveNothing) {
  for (const char* file : {"logo.ico", "tree.ico"}) {
    for (const BrokenImage& broken : kBrokenImages) {
      ByteVector image = IcoImage(file);
      broken.spoil(&image);
      EXPECT_EQ(PictureOf(image), "") << file << ": " << broken.what;
    }
  }
}

// With a palette of one entry the tree's image still fits its bytes, but its colour
// bitmap now starts where the white entry was, so some pixels name entry 1.
TEST(IconPicture, IndexPastThePaletteGivesNothing) {
  ByteVector image = IcoImage("tree.ico");
  PutLe32(&image, 32, 1);
  EXPECT_EQ(PictureOf(image), "");
  EXPECT_EQ(IconPictureDataUrl(nullptr, 100), "");
}

}  // namespace
