// The popup menu on the screen (there is at most one): sized from its items, moved
// back onto the screen where it would leave it, and ended by a pick, a tap beside
// it, or its owner window going. The choice goes to the input queue of the program
// that opened it, whose nested loop waits for it.
//
// Owns: the open menu and the menu numbers. Changed by: Open, End, WindowGone.
#ifndef TAVRO_DEVICE_POPUP_MENU_H
#define TAVRO_DEVICE_POPUP_MENU_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "journal.h"
#include "router.h"
#include "window_registry.h"

struct PopupMenu {
  struct Item {
    uint32_t flags = 0;
    uint32_t id = 0;
    std::u16string text;
  };
  uint32_t number = 0;  // odd, so it is never a window's number
  int pid = 0;
  uint32_t owner = 0;
  Rect rect;            // where it is shown, moved onto the screen
  std::vector<Item> items;
  uint64_t journalSeq = 0;
};

class PopupMenus {
 public:
  PopupMenus(Router& router, Journal& journal, int screenWidth, int screenHeight)
      : router_(router), journal_(journal), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

  // Opens a menu for `owner` at (x, y), ending one that is open; `journalSeq` is
  // the TrackPopupMenuEx entry whose result is the choice. Returns its number.
  uint32_t Open(int pid, uint32_t owner, int x, int y, std::vector<PopupMenu::Item> items,
                uint64_t journalSeq);
  // Ends the open menu with the item chosen (0: dismissed).
  void End(int64_t choice);
  // Whether the open menu has an item `id` that can be picked.
  bool CanPick(int64_t id) const;
  void WindowGone(uint32_t hwnd);
  const std::optional<PopupMenu>& Current() const { return menu_; }

  // How many times its verbs have changed what it owns: unchanged, the screen
  // shows nothing new of it.
  uint64_t changes() const { return changes_; }

 private:
  uint64_t changes_ = 0;
  Router& router_;
  Journal& journal_;
  int screenWidth_;
  int screenHeight_;
  std::optional<PopupMenu> menu_;
  uint32_t next_ = 1;
};

#endif
