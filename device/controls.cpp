/*
 * Answers a message by reading or changing the window and control state the caller passes in, and
 * keeps nothing of its own between calls. The text messages are tried first and work for a window
 * of any kind; after them the window's kind decides, and whatever is left over gets 0.
 */
#include "controls.h"

#include <algorithm>

#include "platform_defs.h"

using proto::WindowKind;

namespace {

int64_t ListBoxAdd(const Window& w, ControlState& c, const std::u16string& text) {
  if ((w.style & LBS_SORT) == 0) {
    c.items.push_back(text);
    return static_cast<int64_t>(c.items.size()) - 1;
  }
  // Equal texts go after those already there. The search needs the items sorted, and compares
  // UTF-16 code units, so "Z" comes before "a".
  auto at = std::upper_bound(c.items.begin(), c.items.end(), text);
  auto index = at - c.items.begin();
  c.items.insert(at, text);
  // The selection stays on its item: with {A, C} and C selected at 1, adding B at 1 moves it to 2.
  // A selection of -1 stays, as the index is never negative.
  if (c.selected >= index) ++c.selected;
  return index;
}

int64_t ListBoxSelect(ControlState& c, int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(c.items.size())) {
    c.selected = -1;
    return LB_ERR;
  }
  c.selected = static_cast<int>(row);
  return row;
}

}  // namespace

int64_t AnswerMessage(Window& w, ControlState& c, uint32_t message, int64_t wParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut) {
  switch (message) {
    case WM_SETTEXT: w.text = textIn; return 1;
    case WM_GETTEXT: {
      // wParam is the room in characters, the terminator included.
      int64_t room = std::min<int64_t>(wParam, textMax);
      // Without this return, a room of 0 would become a huge length below.
      if (room <= 0) return 0;
      // A room of 4 turns "Hello" into "Hel" and the answer is 3, the terminator not counted.
      textOut = w.text.substr(0, static_cast<std::size_t>(room - 1));
      return static_cast<int64_t>(textOut.size());
    }
    case WM_GETTEXTLENGTH: return static_cast<int64_t>(w.text.size());
  }
  if (w.kind == WindowKind::Button) {
    switch (message) {
      case BM_GETCHECK: return c.checked;
      case BM_SETCHECK: c.checked = static_cast<int>(wParam); return 0;
    }
  }
  if (w.kind == WindowKind::ListBox) {
    switch (message) {
      case LB_ADDSTRING: return ListBoxAdd(w, c, textIn);
      case LB_RESETCONTENT: c.items.clear(); c.selected = -1; return 0;
      case LB_SETCURSEL: return ListBoxSelect(c, wParam);
      case LB_GETCURSEL: return c.selected < 0 ? LB_ERR : c.selected;
      case LB_GETCOUNT: return static_cast<int64_t>(c.items.size());
    }
  }
  return 0;
}
