// A program without a resource script links, and has no resources.
#include <gtest/gtest.h>

#include "platform.h"
#include "resources.h"

namespace {

TEST(NoResources, NothingIsFound) {
  EXPECT_TRUE(ProgramResources().empty());
  EXPECT_EQ(FindResourceW(nullptr, u"TAVRO", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceData(14, 102, nullptr), nullptr);
  int local = 0;
  EXPECT_EQ(ResourceBytesFrom(&local), 0u);
}

}  // namespace
