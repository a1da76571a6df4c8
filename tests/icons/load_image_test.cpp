// LoadImageW on this test program's own resources, the icon set 102 to 114 and the
// logo by name, and the pieces it is made of: choosing a group's image and checking
// an image's layout.
#include <gtest/gtest.h>

#include "icon_files.h"
#include "icons.h"
#include "platform.h"

namespace {

// Checks icon loading from the finished call down to its parts. Handles from LoadIcon16 are turned
// back into bytes by ImageOf and compared with the .ico files on disk, then PickIconImage and
// IsIconImage are run directly on built and spoiled bytes. Loads are counted across the whole
// process, so each test destroys what it loaded: an icon 104 left over from one test would keep
// the handle alive where another expects it dead.
HICON LoadIcon16(LPCWSTR name) {
  return static_cast<HICON>(LoadImageW(nullptr, name, IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
}

// Returns a copy, which stays usable after DestroyIcon. An empty result means the handle is not a
// loaded icon, and the tests use it to tell live handles from dead ones.
ByteVector ImageOf(HICON icon) {
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  if (!IconImage(icon, &data, &size)) return {};
  return ByteVector(data, data + size);
}

TEST(LoadImage, EachIconOfTheSetIsItsFilesImage) {
  HICON icons[kIconCount];
  for (int i = 0; i < kIconCount; ++i) {
    // Ids run in step with kIconFiles: i = 2 gives 104, which is smily.ico.
    const WORD id = kFirstIconResource + i;
    icons[i] = LoadIcon16(MAKEINTRESOURCEW(id));
    ASSERT_NE(icons[i], nullptr) << id;
    const ByteVector expected = IcoImage(kIconFiles[i]);
    ASSERT_FALSE(expected.empty()) << kIconFiles[i];
    EXPECT_EQ(ImageOf(icons[i]), expected) << id;
    // Different icons must have different handles while loaded, so none is destroyed until all
    // have been compared; a released handle might be given out again.
    for (int j = 0; j < i; ++j) EXPECT_NE(icons[i], icons[j]) << id;
  }
  for (HICON icon : icons) EXPECT_TRUE(DestroyIcon(icon));
}

TEST(LoadImage, ByNameAndAtDefaultSize) {
  const HICON logo = LoadIcon16(MAKEINTRESOURCEW(102));
  const HICON named = LoadIcon16(u"logo");
  // Width and height 0 name no size, and the load must still find the one image of tree.ico.
  const HICON sized = static_cast<HICON>(
      LoadImageW(nullptr, MAKEINTRESOURCEW(103), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_NE(named, nullptr);
  ASSERT_NE(sized, nullptr);
  EXPECT_EQ(ImageOf(named), ImageOf(logo));
  EXPECT_EQ(ImageOf(sized), IcoImage("tree.ico"));
  for (HICON icon : {logo, named, sized}) DestroyIcon(icon);
}

TEST(LoadImage, FailsWithTheReason) {
  struct Case {
    LPCWSTR name;
    UINT type;
    int cx;
    DWORD error;
  };
  // 101 and 115 lie just outside the set's 102 to 114. The name "Tree" fails although tree.ico is
  // in the set, under the id 103.
  const Case cases[] = {
      {MAKEINTRESOURCEW(115), IMAGE_ICON, 16, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(101), IMAGE_ICON, 16, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(1), IMAGE_ICON, 16, ERROR_RESOURCE_NAME_NOT_FOUND},  // an RT_ICON's id
      {u"Tree", IMAGE_ICON, 16, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(102), IMAGE_BITMAP, 16, ERROR_INVALID_PARAMETER},
      {MAKEINTRESOURCEW(102), IMAGE_ICON, -1, ERROR_INVALID_PARAMETER},
      {nullptr, IMAGE_ICON, 16, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadImageW(nullptr, c.name, c.type, c.cx, 16, LR_DEFAULTCOLOR), nullptr)
        << "case " << (&c - cases);
    // Read straight after the failed call, because a later call may overwrite the thread's last
    // error.
    EXPECT_EQ(GetLastError(), c.error) << "case " << (&c - cases);
  }
}

// The tray tool loads its icon again for every copy it shows and never releases it;
// that must not run out. Each load holds the image until its DestroyIcon.
TEST(LoadImage, RepeatedLoadsShareOneHandleUntilEachIsDestroyed) {
  // Three times the limit, so the loads would run out if each took a place of its own.
  constexpr int kLoads = 3 * kMaxLoadedIcons;
  const HICON first = LoadIcon16(MAKEINTRESOURCEW(104));
  ASSERT_NE(first, nullptr);
  // Starts at 1 because first is already one load; the loop below then destroys exactly as many
  // times as the icon was loaded.
  for (int i = 1; i < kLoads; ++i) ASSERT_EQ(LoadIcon16(MAKEINTRESOURCEW(104)), first) << i;
  for (int i = 0; i < kLoads; ++i) {
    EXPECT_EQ(ImageOf(first), IcoImage("smily.ico")) << i;
    EXPECT_TRUE(DestroyIcon(first)) << i;
  }
  // The last destroy has released the image, so the same handle value is now refused like a
  // foreign one.
  EXPECT_TRUE(ImageOf(first).empty());
  EXPECT_FALSE(DestroyIcon(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ICON_HANDLE));
}

TEST(LoadImage, ForeignHandlesAreNoIcons) {
  int local = 0;
  // Null, the address of something that is no icon, and a resource id posing as a handle. The last
  // must be refused without reading through it, which would crash.
  const HICON foreign[] = {nullptr, reinterpret_cast<HICON>(&local),
                           reinterpret_cast<HICON>(uintptr_t{102})};
  for (HICON icon : foreign) {
    EXPECT_TRUE(ImageOf(icon).empty());
    EXPECT_FALSE(DestroyIcon(icon));
  }
}

// A group directory: reserved, type, count, then {width, height, bpp, id} entries
// written out to 14 bytes each.
struct EntrySpec {
  // 0 stands for 256, which a byte cannot hold.
  uint8_t width, height;
  uint16_t bpp, id;
};
// Only the low bytes of the entry count and of bpp are written, so both must stay below 256. The
// image size field is the same in every entry, whatever its dimensions.
ByteVector Group(std::initializer_list<EntrySpec> entries, uint16_t type = 1) {
  ByteVector out = {0, 0, uint8_t(type), uint8_t(type >> 8), uint8_t(entries.size()), 0};
  for (const EntrySpec& e : entries)
    out.insert(out.end(), {e.width, e.height, 0, 0, 1, 0, uint8_t(e.bpp), 0, 0x28, 1, 0, 0,
                           uint8_t(e.id), uint8_t(e.id >> 8)});
  return out;
}

TEST(PickIconImage, ExactSizeFirstThenNearestThenDeepest) {
  const ByteVector group = Group({{32, 32, 8, 1}, {16, 16, 4, 2}, {16, 16, 8, 3},
                                  {0, 0, 32, 4}, {16, 16, 8, 5}});
  struct Case {
    int cx, cy, id;
  };
  // For 16x16 the ids 2, 3 and 5 fit exactly; 3 and 5 are deeper at 8 bpp, and 3 comes first.
  // 20x20 is 4 away from 16 but 12 from 32, so 3 again. 200x200 is 56 from 256 and 168 from 32,
  // giving 4. 16x32 differs by 16 in one dimension from both 16x16 and 32x32; at equal depth the
  // earlier entry, 1, wins.
  const Case cases[] = {{16, 16, 3}, {32, 32, 1}, {256, 256, 4}, {20, 20, 3},
                        {48, 48, 1}, {200, 200, 4}, {16, 32, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(PickIconImage(group.data(), group.size(), c.cx, c.cy), c.id) << c.cx << "x" << c.cy;
}

TEST(PickIconImage, MalformedDirectoriesGiveNone) {
  ByteVector reservedSet = Group({{16, 16, 1, 1}});
  reservedSet[0] = 1;
  // The first entry is whole and fits 16x16 exactly, yet the cut second one must make the whole
  // directory fail.
  ByteVector entryCut = Group({{16, 16, 1, 1}, {32, 32, 1, 2}});
  entryCut.pop_back();
  const struct {
    const char* what;
    ByteVector bytes;
  } cases[] = {
      {"empty", {}},
      {"directory cut", {0, 0, 1, 0}},
      {"no entries", Group({})},
      {"type 2", Group({{16, 16, 1, 1}}, 2)},
      {"reserved set", reservedSet},
      {"last entry cut", entryCut},
  };
  for (const auto& c : cases) {
    const ByteVector exact = ExactCopy(c.bytes);
    EXPECT_EQ(PickIconImage(exact.data(), exact.size(), 16, 16), -1) << c.what;
  }
}

TEST(IsIconImage, TheSetsImagesAndBuiltOnesPass) {
  for (const char* file : kIconFiles) {
    const ByteVector image = IcoImage(file);
    EXPECT_TRUE(IsIconImage(image.data(), image.size())) << file;
  }
  for (uint16_t bpp : {1, 2, 4, 8, 24, 32}) {
    // One colour is fewer than any of these depths allows, so this also shows that a short palette
    // passes.
    const std::vector<uint32_t> palette =
        bpp <= 8 ? std::vector<uint32_t>{0} : std::vector<uint32_t>{};
    const ByteVector image = BuildImage(3, bpp, palette, std::vector<uint32_t>(9, 0), "000000000");
    EXPECT_TRUE(IsIconImage(image.data(), image.size())) << bpp;
  }
}
TEST(IsIconImage, BrokenImagesFail) {
  for (const char* file : {"logo.ico", "tree.ico"}) {
    for (const BrokenImage& broken : kBrokenImages) {
      ByteVector image = IcoImage(file);
      broken.spoil(&image);
      // Shrinking a vector keeps its old block, where a read past the new end could go unnoticed.
      const ByteVector exact = ExactCopy(image);
      EXPECT_FALSE(IsIconImage(exact.data(), exact.size())) << file << ": " << broken.what;
    }
  }
}

}  // namespace
