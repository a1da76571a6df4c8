// The program's own resources through the platform's calls. This test program
// carries the setup's resources, as tavro-setup does.
#include <gtest/gtest.h>

#include "platform.h"
#include "resources.h"

namespace {

// Follows a resource along the calls a program makes: FindResourceW gives a handle, LoadResource
// and LockResource lead from it to the bytes, and SizeofResource tells their number.
// ResourceBytesFrom goes the other way and says how much of a resource is left from a given
// pointer on. The remaining tests pass names, types and pointers that match nothing and expect
// null or 0.
TEST(ProgramResources, FindResourceFindsTheTemplateByNameIgnoringCase) {
  const HRSRC found = FindResourceW(nullptr, u"TAVRO", RT_DIALOG);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(FindResourceW(nullptr, u"tavro", RT_DIALOG), found);
  EXPECT_EQ(FindResourceW(nullptr, u"TaVrO", RT_DIALOG), found);
}

TEST(ProgramResources, FindResourceFailsForOtherNamesAndTypes) {
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
  };
  // Names one letter too short and too long rule out prefix matches. The type must match in kind
  // too: the string "DIALOG" is not the numbered type RT_DIALOG.
  const Case cases[] = {
      {u"TAVR", RT_DIALOG},          {u"TAVROS", RT_DIALOG},
      {u"", RT_DIALOG},              {nullptr, RT_DIALOG},
      {MAKEINTRESOURCEW(1), RT_DIALOG}, {u"TAVRO", RT_ICON},
      {u"TAVRO", RT_GROUP_ICON},     {u"TAVRO", u"DIALOG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindResourceW(nullptr, c.name, c.type), nullptr) << "case " << (&c - cases);
}

TEST(ProgramResources, LoadedResourceIsItsDataInPlace) {
  const HRSRC found = FindResourceW(nullptr, u"TAVRO", RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(nullptr, found);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(LockResource(loaded), loaded);
  const DWORD size = SizeofResource(nullptr, found);
  // The checks below step 10 bytes into the data, so it has to be longer than that.
  ASSERT_GT(size, 10u);

  const unsigned char* data = static_cast<const unsigned char*>(loaded);
  EXPECT_EQ(ResourceBytesFrom(data), size);
  EXPECT_EQ(ResourceBytesFrom(data + 10), size - 10);
  EXPECT_EQ(ResourceBytesFrom(data + size - 1), 1u);
  // The end is exclusive: the last byte still counts as 1, the address after it as outside, like
  // the one before the start.
  EXPECT_EQ(ResourceBytesFrom(data + size), 0u);
  EXPECT_EQ(ResourceBytesFrom(data - 1), 0u);
  int local = 0;
  EXPECT_EQ(ResourceBytesFrom(&local), 0u);
  EXPECT_EQ(ResourceBytesFrom(nullptr), 0u);
}

TEST(ProgramResources, ForeignHandlesLoadNothing) {
  int local = 0;
  const HRSRC foreign = reinterpret_cast<HRSRC>(&local);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LoadResource(nullptr, foreign), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, foreign), 0u);
}

TEST(ProgramResources, FindResourceDataWantsAnOrdinalName) {
  // Starts at 99 so that the 0 expected afterwards can only have been written by the call.
  std::size_t size = 99;
  EXPECT_EQ(FindResourceData(5, 1, &size), nullptr);  // the template is named, not numbered
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(FindResourceData(5, 0, nullptr), nullptr);
}

}  // namespace
