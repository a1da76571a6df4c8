#include "controls.h"

#include <algorithm>

#include "platform_defs.h"

using proto::WindowKind;

namespace {

bool IsControl(const Window& w) {
  return w.kind != WindowKind::Window && w.kind != WindowKind::Dialog;
}

int64_t ListBoxAdd(Window& w, const std::u16string& text) {
  if ((w.style & LBS_SORT) == 0) {
    w.items.push_back(text);
    return static_cast<int64_t>(w.items.size()) - 1;
  }
  auto at = std::upper_bound(w.items.begin(), w.items.end(), text);
  auto index = at - w.items.begin();
  w.items.insert(at, text);
  if (w.selected >= index) ++w.selected;
  return index;
}

int64_t ListBoxSelect(Window& w, int64_t row) {
  if (row < 0 || row >= static_cast<int64_t>(w.items.size())) {
    w.selected = -1;
    return LB_ERR;
  }
  w.selected = static_cast<int>(row);
  return row;
}

}  // namespace

bool DeviceAnswers(const Window& w, uint32_t message) {
  return IsControl(w) || w.pid == 0 || message == WM_SETTEXT || message == WM_GETTEXT ||
         message == WM_GETTEXTLENGTH;
}

int64_t AnswerMessage(Window& w, uint32_t message, int64_t wParam, int64_t /*lParam*/,
                      const std::u16string& textIn, uint32_t textMax, std::u16string& textOut) {
  switch (message) {
    case WM_SETTEXT: w.text = textIn; return 1;
    case WM_GETTEXT: {
      // wParam is the room in characters, the terminator included.
      int64_t room = std::min<int64_t>(wParam, textMax);
      if (room <= 0) return 0;
      textOut = w.text.substr(0, static_cast<std::size_t>(room - 1));
      return static_cast<int64_t>(textOut.size());
    }
    case WM_GETTEXTLENGTH: return static_cast<int64_t>(w.text.size());
  }
  if (w.kind == WindowKind::Button) {
    switch (message) {
      case BM_GETCHECK: return w.checked;
      case BM_SETCHECK: w.checked = static_cast<int>(wParam); return 0;
    }
  }
  if (w.kind == WindowKind::ListBox) {
    switch (message) {
      case LB_ADDSTRING: return ListBoxAdd(w, textIn);
      case LB_RESETCONTENT: w.items.clear(); w.selected = -1; return 0;
      case LB_SETCURSEL: return ListBoxSelect(w, wParam);
      case LB_GETCURSEL: return w.selected < 0 ? LB_ERR : w.selected;
      case LB_GETCOUNT: return static_cast<int64_t>(w.items.size());
    }
  }
  return 0;
}

const char* ControlKindName(const Window& w) {
  switch (w.kind) {
    case WindowKind::Button:
      switch (w.style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return "checkbox";
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return "radio";
        case BS_GROUPBOX: return "groupbox";
        default: return "button";
      }
    case WindowKind::Edit: return "edit";
    case WindowKind::Static: return "static";
    case WindowKind::ListBox: return "listbox";
    case WindowKind::ScrollBar: return "scrollbar";
    case WindowKind::ComboBox: return "combobox";
    case WindowKind::Custom: return "custom";
    case WindowKind::Dialog: return "dialog";
    case WindowKind::MessageBox: return "messagebox";
    case WindowKind::Window: break;
  }
  return "window";
}

bool IsAutoCheckBox(const Window& w) {
  uint32_t type = w.style & BS_TYPEMASK;
  return w.kind == WindowKind::Button && (type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE);
}
