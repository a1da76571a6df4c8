// LoadImageW in a program that carries no resources at all.
#include <gtest/gtest.h>

#include "platform.h"

namespace {

TEST(LoadImageWithoutIcons, FailsForWantOfTheType) {
  EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(102), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

}  // namespace
