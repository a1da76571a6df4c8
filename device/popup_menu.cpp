/*
 * Keeps at most one popup menu and answers the program that opened it once, through End: the
 * choice goes into the journal entry of the call and to the program as a posted done message.
 * Replacing the menu or losing its owner window answers 0. End takes the choice unchecked; CanPick
 * is the separate test.
 */
#include "popup_menu.h"

#include <algorithm>

#include "platform_defs.h"

namespace {

// Menu geometry in pixels: item and separator heights, the width of a character of
// the menu font, the room around the text, and the frame.
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kCharWidth = 6;
constexpr int kTextPadding = 24;
constexpr int kMinWidth = 60;
constexpr int kFrame = 2;

// A single item "Open" needs 4 * 6 + 24 + 4 = 52 pixels, so it gets the minimum 60; its height is
// 4 + 18 = 22. At x 200 on a 240 wide screen it moves left to 180. The size is cut to the screen
// first, or clamp's upper bound could fall below 0.
Rect MenuRect(const std::vector<PopupMenu::Item>& items, int x, int y, int screenWidth, int screenHeight) {
  int width = kMinWidth, height = 2 * kFrame;
  for (const PopupMenu::Item& item : items) {
    bool separator = item.flags & MF_SEPARATOR;
    height += separator ? kSeparatorHeight : kItemHeight;
    if (!separator)
      width = std::max(width, static_cast<int>(item.text.size()) * kCharWidth + kTextPadding + 2 * kFrame);
  }
  width = std::min(width, screenWidth);
  height = std::min(height, screenHeight);
  x = std::clamp(x, 0, screenWidth - width);
  y = std::clamp(y, 0, screenHeight - height);
  return {x, y, width, height};
}

}  // namespace

uint32_t PopupMenus::Open(int pid, uint32_t owner, int x, int y, std::vector<PopupMenu::Item> items,
                          uint64_t journalSeq) {
  ++changes_;
  if (menu_) End(0);  // one menu at a time
  PopupMenu m;
  m.number = next_;
  next_ += 2;
  m.pid = pid;
  m.owner = owner;
  // Measured before the items are moved away on the next line.
  m.rect = MenuRect(items, x, y, screenWidth_, screenHeight_);
  m.items = std::move(items);
  m.journalSeq = journalSeq;
  menu_ = std::move(m);
  return menu_->number;
}

void PopupMenus::End(int64_t choice) {
  ++changes_;
  if (!menu_) return;
  PopupMenu m = std::move(*menu_);
  menu_.reset();
  journal_.SetResult(m.journalSeq, JournalValue::Int(choice));
  router_.PostToProgram(m.pid, m.number, proto::kDoneMessage, choice, 0);
}

bool PopupMenus::CanPick(int64_t id) const {
  if (!menu_) return false;
  for (const PopupMenu::Item& item : menu_->items)
    if (item.id == id && !(item.flags & (MF_SEPARATOR | MF_GRAYED))) return true;
  return false;
}

void PopupMenus::WindowGone(uint32_t hwnd) {
  ++changes_;
  if (menu_ && menu_->owner == hwnd) End(0);
}
