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

// The state BM_SETCHECK leaves a button in. The platform documents 0 and 1 for
// every check box and radio button, and 2 (indeterminate) for 3-state boxes only;
// its buttons keep no state they cannot draw. So a value beyond what the box holds
// is taken as its highest state, as an unsigned WPARAM (-1 is the highest of all):
// any non-zero value checks a two-state box, and 2 or more makes a 3-state box
// indeterminate. A push button or a group box keeps no check state at all.
int SetCheckState(const Window& w, int current, int64_t wParam) {
  auto wanted = static_cast<uint64_t>(wParam);
  switch (w.Kind().check) {
    case ButtonCheck::None: return current;
    case ButtonCheck::TwoStates:
    case ButtonCheck::Radio: return wanted == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
    case ButtonCheck::ThreeStates: return static_cast<int>(std::min<uint64_t>(wanted, BST_INDETERMINATE));
  }
  return current;
}

}  // namespace

Notifications TextChanged(const Window& w, bool typed) {
  if (w.kind != WindowKind::Edit) return {};
  // EN_UPDATE as the new text is about to be drawn, EN_CHANGE once it is; the
  // platform's multi-line edit box sends no EN_CHANGE for a WM_SETTEXT.
  if (!typed && (w.style & ES_MULTILINE)) return {EN_UPDATE};
  return {EN_UPDATE, EN_CHANGE};
}

int ClickedState(const Window& w, int checked) {
  const ControlKind& kind = w.Kind();
  if (!kind.autoCheck) return checked;
  switch (kind.check) {
    case ButtonCheck::None: return checked;
    case ButtonCheck::Radio: return BST_CHECKED;
    case ButtonCheck::TwoStates: return checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    // Unchecked, checked, indeterminate, and round again.
    case ButtonCheck::ThreeStates: return (checked + 1) % (BST_INDETERMINATE + 1);
  }
  return checked;
}

bool ReadMessage(const Window& w, const ControlState& c, uint32_t message, int64_t wParam, uint32_t textMax,
                 std::u16string& textOut, int64_t& result) {
  // The readings copy the text: made only for a read.
  return IsControlRead(message) && AnswerRead(ReadingsOf(w, c), message, wParam, textMax, textOut, result);
}

Readings ReadingsOf(const Window& w, const ControlState& c) {
  Readings r;
  r.text = w.text;
  if (w.kind == WindowKind::Button) r.checked = c.checked;
  if (w.kind == WindowKind::ListBox) {
    r.selected = c.selected < 0 ? LB_ERR : c.selected;
    r.rows = static_cast<int64_t>(c.items.size());
  }
  return r;
}

int64_t AnswerMessage(Window& w, ControlState& c, uint32_t message, int64_t wParam,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut,
                      Notifications& notify) {
  int64_t read = 0;
  if (ReadMessage(w, c, message, wParam, textMax, textOut, read)) return read;
  if (message == WM_SETTEXT) {
    w.text = textIn;
    notify = TextChanged(w, false);
    return 1;
  }
  if (w.kind == WindowKind::Button && message == BM_SETCHECK) {
    c.checked = SetCheckState(w, c.checked, wParam);
    return 0;
  }
  if (w.kind == WindowKind::ListBox) {
    switch (message) {
      case LB_ADDSTRING: return ListBoxAdd(w, c, textIn);
      case LB_RESETCONTENT: c.items.clear(); c.selected = -1; return 0;
      case LB_SETCURSEL: return ListBoxSelect(c, wParam);
    }
  }
  return 0;
}
