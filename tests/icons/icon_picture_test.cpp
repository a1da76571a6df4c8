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
// pairing of mask bit and colour: drawn black, drawn colour, and transparent
// wherever the mask is 1, on black and on a colour (which would invert the
// taskbar's grey, and is left out). A 32-bit image whose alpha is all zero is
// drawn by its mask, as the older depths are.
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
      const bool transparent = mask[i] == '1';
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

// Images of other shapes than a square with its mask: a 4x2 image (its header's
// height is twice its rows), and a 32-bit image without a mask, drawn by its alpha.
TEST(IconPicture, NonSquareAndMaskLessImagesAreDrawn) {
  const std::vector<uint32_t> colours = {0x000000, 0x336699};
  Picture picture;
  std::string error;
  const ByteVector wide = BuildImage(4, 1, colours, {1, 0, 1, 1, 0, 1, 1, 0}, "00100000", 2);
  ASSERT_TRUE(ReadPictureDataUrl(PictureOf(wide), &picture, &error)) << error;
  ASSERT_EQ(picture.width, 4u);
  ASSERT_EQ(picture.height, 2u);
  EXPECT_EQ(PixelOf(picture, 0, 0), Rgba(0x336699, 0xFF));
  EXPECT_EQ(PixelOf(picture, 2, 0), Rgba(0, 0));  // masked
  EXPECT_EQ(PixelOf(picture, 1, 1), Rgba(0x336699, 0xFF));
  const ByteVector bare = BuildImage(2, 32, {}, {0xFF102030, 0x00FFFFFF, 0x80405060, 0xFF000000}, "");
  ASSERT_TRUE(ReadPictureDataUrl(PictureOf(bare), &picture, &error)) << error;
  EXPECT_EQ(PixelOf(picture, 0, 0), Rgba(0x102030, 0xFF));
  EXPECT_EQ(PixelOf(picture, 1, 0), Rgba(0xFFFFFF, 0));
  EXPECT_EQ(PixelOf(picture, 0, 1), Rgba(0x405060, 0x80));
  // A mask-less image of fewer bits has nothing to say what is drawn.
  EXPECT_EQ(PictureOf(BuildImage(2, 8, {0}, {0, 0, 0, 0}, "")), "");
}

// A PNG-compressed image (as an icon resource may hold one, here the device's own
// picture of one of the set) is decoded to the same pixels; a broken one gives none.
TEST(IconPicture, PngImagesAreDecoded) {
  const ByteVector image = IcoImage("logo.ico");
  Picture original, again;
  std::string error;
  ASSERT_TRUE(ReadPictureDataUrl(PictureOf(image), &original, &error)) << error;
  std::string png;
  const std::string url = PictureOf(image);
  ASSERT_TRUE(Base64Decode(url.substr(url.find(',') + 1), &png));
  const ByteVector bytes(png.begin(), png.end());
  ASSERT_TRUE(ReadPictureDataUrl(PictureOf(bytes), &again, &error)) << error;
  EXPECT_EQ(again.width, original.width);
  EXPECT_EQ(again.rgba, original.rgba);
  ByteVector cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  EXPECT_EQ(PictureOf(cut), "");
  ByteVector wrong = bytes;
  wrong[wrong.size() / 2] ^= 0xFF;  // a checksum no longer fits
  EXPECT_EQ(PictureOf(wrong), "");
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
