// Reading a text out of a record field, whether or not the field holds a terminator.
#include <algorithm>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "config_record.h"
#include "record_helpers.h"
#include "utf16.h"

namespace {

constexpr char16_t kCanary = 0xBEEF;

// The field is the first fieldCapacity units of `storage`; what follows them in
// storage is not NUL, so a copy that looked past the field would show.
struct CopyCase {
  const char* name;
  std::u16string storage;
  int fieldCapacity;
  int dstCapacity;
  std::u16string expected;  // what dst holds before its terminator
};

TEST(CopyConfigTextTest, CopiesUpToTheTerminatorOrTheEndOfEitherBuffer) {
  const CopyCase cases[] = {
      {"terminated text", std::u16string(u"abc\0xyzZZ", 9), 7, 10, u"abc"},
      {"empty field", std::u16string(u"\0abcZZ", 6), 4, 10, u""},
      {"no terminator, room for all", u"abcdefZZ", 6, 7, u"abcdef"},
      {"no terminator, much room", u"abcdefZZ", 6, 20, u"abcdef"},
      {"no terminator, one short", u"abcdefZZ", 6, 6, u"abcde"},
      {"cut by the destination", std::u16string(u"abcdef\0ZZ", 9), 7, 4, u"abc"},
      {"destination of one", u"abcZZ", 3, 1, u""},
      {"field of nothing", u"ZZ", 0, 10, u""},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    char16_t dst[32];
    std::fill(std::begin(dst), std::end(dst), kCanary);
    CopyConfigText(dst, c.dstCapacity, c.storage.data(), c.fieldCapacity);
    std::size_t n = c.expected.size();
    EXPECT_EQ(ToUtf8(std::u16string(dst, n)), ToUtf8(c.expected));
    EXPECT_EQ(dst[n], 0);
    for (std::size_t i = n + 1; i < std::size(dst); ++i) ASSERT_EQ(dst[i], kCanary) << i;
  }
}

TEST(CopyConfigTextTest, DestinationOfNothingIsNotTouched) {
  char16_t dst[2] = {kCanary, kCanary};
  CopyConfigText(dst, 0, u"abc", 4);
  EXPECT_EQ(dst[0], kCanary);
  CopyConfigText(nullptr, 5, u"abc", 4);
}

// The last field of the record, full and unterminated: a copy that looked past the
// field would read beyond the record (which the sanitizer builds catch).
TEST(CopyConfigTextTest, FullFieldsOfARecordCopyWhole) {
  ConfigRecord record = PatternRecord(4);
  char16_t closeText[kConfigTextChars + 1];
  CopyConfigText(closeText, record.CloseText);
  EXPECT_EQ(std::u16string(closeText), std::u16string(record.CloseText, kConfigTextChars));
  char16_t title[kConfigTextChars + 10];
  CopyConfigText(title, record.Title);
  EXPECT_EQ(std::u16string(title), std::u16string(record.Title, kConfigTitleChars));
  char16_t shortTitle[kConfigTitleChars];
  CopyConfigText(shortTitle, record.Title);
  EXPECT_EQ(std::u16string(shortTitle), std::u16string(record.Title, kConfigTitleChars - 1));
}

}  // namespace
