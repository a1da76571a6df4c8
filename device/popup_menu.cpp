// The popup menu: sized from its items, moved back onto the screen where it would
// leave it, and ended by a pick or a tap beside it.
#include <algorithm>

#include "device.h"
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

uint32_t Device::OpenMenu(int pid, uint32_t owner, int x, int y, std::vector<PopupMenu::Item> items,
                          uint64_t journalSeq) {
  if (menu) EndMenu(0);  // one menu at a time
  PopupMenu m;
  m.number = nextMenu;
  nextMenu += 2;
  m.pid = pid;
  m.owner = owner;
  m.rect = MenuRect(items, x, y, options.screenWidth, options.screenHeight);
  m.items = std::move(items);
  m.journalSeq = journalSeq;
  menu = std::move(m);
  Changed();
  return menu->number;
}

void Device::EndMenu(int64_t choice) {
  if (!menu) return;
  PopupMenu m = std::move(*menu);
  menu.reset();
  journal.SetResult(m.journalSeq, JournalValue::Int(choice));
  PostToProcess(m.pid, m.number, proto::kDoneMessage, choice, 0);
  Changed();
}
