// The dialog manager, in three layers: parse the template, create the dialog and
// its controls in the device, run the modal loop until EndDialog (the owner, if
// any, disabled meanwhile). The dialog's
// procedure runs here; the controls' state is kept by the device.
#include <algorithm>
#include <string>
#include <vector>

#include "device_link.h"
#include "dialog_template.h"
#include "dialog_units.h"
#include "icons.h"
#include "resources.h"
#include "windowing.h"

namespace {

// A template that is not one of the program's resources is read at most this far.
constexpr std::size_t kLooseTemplateBound = 64 * 1024;

struct Dialog {
  uint32_t hwnd = 0;
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  bool shownByProgram = false;  // the program showed or hid it itself
  bool destroyed = false;       // by the program, before its loop ended
  struct Control {
    uint32_t hwnd;
    int id;
  };
  std::vector<Control> controls;  // in template order
};

std::vector<Dialog*> gDialogs;  // the running dialogs, innermost last

Dialog* FindDialog(uint32_t hwnd) {
  for (Dialog* d : gDialogs)
    if (d->hwnd == hwnd) return d;
  return nullptr;
}

// The dialog a window belongs to: the dialog itself or the one holding the control.
Dialog* DialogOf(uint32_t hwnd) {
  for (Dialog* d : gDialogs) {
    if (d->hwnd == hwnd) return d;
    for (const Dialog::Control& c : d->controls)
      if (c.hwnd == hwnd) return d;
  }
  return nullptr;
}

// What a creation carries after its fixed part: the text, then a NUL and `extra`:
// the dialog's face (`points` its size), a custom control's class, an icon
// static's image.
std::u16string CreationTail(const std::u16string& text, const std::u16string& extra, uint32_t points) {
  std::u16string tail = text;
  if (points != 0 || !extra.empty()) tail.append(1, u'\0').append(extra);
  return tail;
}

uint32_t CreateInDevice(uint32_t parent, proto::WindowKind kind, uint32_t style, uint32_t exStyle, int id,
                        PixelRect r, const std::u16string& text, const std::u16string& extra = {}) {
  proto::CreateWindow m{parent, static_cast<uint32_t>(kind), style, exStyle, id, r.x, r.y, r.width, r.height, 0, 0};
  return static_cast<uint32_t>(device_link::Call(m, CreationTail(text, extra, 0)).value);
}

// The dialog's window, sent with the template's rectangle in dialog units and its
// font (DS_SETFONT's face and size; the system font without one). The device
// converts the rectangle by the base units of the face it letters the dialog with
// and answers with those units too, so the controls are converted here alike
// without a round trip of their own. 0 when the device refused the dialog.
uint32_t CreateDialogInDevice(const DialogTemplate& t, BaseUnits& units) {
  const uint32_t points = t.hasFont ? t.pointSize : 0;
  // The dialog starts hidden; it is shown after WM_INITDIALOG if its style says so.
  const uint32_t style = t.style & ~WS_VISIBLE;
  proto::CreateWindow m{0, static_cast<uint32_t>(proto::WindowKind::Dialog), style, t.exStyle, 0,
                        t.x, t.y, t.cx, t.cy, points, proto::kInDialogUnits};
  const std::u16string face = t.hasFont ? t.typeface : std::u16string();
  const int64_t value = device_link::Call(m, CreationTail(t.title, face, points)).value;
  units = BaseUnitsOfDialogAnswer(value);
  return static_cast<uint32_t>(value);
}

// An icon static's icon (its title names the icon resource), at the size of a
// window's icons, as the tail carries it; empty when the program has no such icon.
std::u16string StaticIconImage(const DialogItem& item) {
  if ((item.style & SS_TYPEMASK) != SS_ICON || !item.titleIsOrdinal) return {};
  HANDLE icon = LoadImageW(nullptr, MAKEINTRESOURCEW(item.titleOrdinal), IMAGE_ICON, 32, 32, 0);
  const uint8_t* data = nullptr;
  std::size_t size = 0;
  std::u16string image;
  if (icon != nullptr && IconImage(static_cast<HICON>(icon), &data, &size) && size % 2 == 0)
    image.assign(reinterpret_cast<const char16_t*>(data), size / 2);
  if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  return image;
}

// What a control's creation carries after its text.
std::u16string ControlExtra(const DialogItem& item) {
  ControlClass kind = ControlClassOf(item);
  if (kind == proto::WindowKind::Custom) {
    if (item.classAtom == 0) return item.className;
    std::string atom = "#" + std::to_string(item.classAtom);  // an atom of no class the table knows
    return std::u16string(atom.begin(), atom.end());
  }
  if (kind == proto::WindowKind::Static) return StaticIconImage(item);
  return {};
}

// The dialog's window procedure: the program's dialog procedure first, then what
// the platform does with what it leaves unhandled.
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = FindDialog(WindowNumber(hwnd));
  if (d == nullptr) return 0;
  INT_PTR handled = d->proc(hwnd, msg, wParam, lParam);
  if (handled) return handled;
  switch (msg) {
    case WM_CLOSE:
      // Unhandled, a close request becomes Cancel, queued: the sender's
      // SendMessageW returns before the dialog goes on to end.
      PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
      return 0;
    case WM_SETTEXT:
      return SetWindowTextW(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
  }
  return 0;
}

uint32_t FirstTabStop(const Dialog& d, const DialogTemplate& t) {
  for (std::size_t i = 0; i < t.items.size() && i < d.controls.size(); ++i) {
    uint32_t style = t.items[i].style;
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return d.controls[i].hwnd;
  }
  return 0;
}

bool CreateDialogWindows(Dialog& d, const DialogTemplate& t) {
  BaseUnits units;
  d.hwnd = CreateDialogInDevice(t, units);
  if (d.hwnd == 0) return false;
  RegisterLocalWindow(d.hwnd, DialogWindowProc);
  for (const DialogItem& item : t.items) {
    std::u16string text = item.titleIsOrdinal ? std::u16string() : item.title;
    uint32_t control = CreateInDevice(d.hwnd, ControlClassOf(item), item.style, item.exStyle, item.id,
                                      DialogUnitsToPixels(units, item.x, item.y, item.cx, item.cy), text,
                                      ControlExtra(item));
    d.controls.push_back({control, item.id});
  }
  return true;
}

}  // namespace

INT_PTR DialogBoxIndirectParamW(HINSTANCE, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (hDialogTemplate == nullptr || lpDialogFunc == nullptr) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::size_t size = ResourceBytesFrom(hDialogTemplate);
  DialogTemplate t;
  if (!ParseDialogTemplate(hDialogTemplate, size ? size : kLooseTemplateBound, &t, nullptr)) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Dialog d;
  d.proc = lpDialogFunc;
  gDialogs.push_back(&d);
  if (!CreateDialogWindows(d, t)) {
    gDialogs.pop_back();
    SetLastErrorCode(ERROR_NOT_ENOUGH_MEMORY);
    return -1;
  }
  HWND hwnd = ToHwnd(d.hwnd);
  lpDialogFunc(hwnd, WM_INITDIALOG, static_cast<WPARAM>(FirstTabStop(d, t)), dwInitParam);
  if ((t.style & WS_VISIBLE) && !d.shownByProgram && !d.ended) {
    proto::ShowWindow show{d.hwnd, SW_SHOW};
    device_link::Call(show);
  }
  // Shown, the dialog disables its owner until it goes; the device enables the
  // owner again then, however the dialog ends.
  if (hWndParent != nullptr && !d.ended) device_link::Call(proto::ModalDialog{d.hwnd, WindowNumber(hWndParent)});
  while (!d.ended) PumpMessage();
  DestroyWindow(ToHwnd(d.hwnd));
  gDialogs.erase(std::find(gDialogs.begin(), gDialogs.end(), &d));
  return d.result;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  Dialog* d = FindDialog(WindowNumber(hDlg));
  if (d == nullptr) {
    SetLastErrorCode(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  d->ended = true;
  d->result = nResult;
  WakeMessageLoops();
  return TRUE;
}

// The table holds the controls in the order they were made, which is the order
// the device looks a control up in; one the device did not make is not in it.
bool OwnDialogItem(uint32_t dialog, int id, uint32_t& child) {
  Dialog* d = FindDialog(dialog);
  if (d == nullptr || d->destroyed) return false;
  child = 0;
  for (const Dialog::Control& c : d->controls)
    if (c.id == id && c.hwnd != 0) {
      child = c.hwnd;
      break;
    }
  return true;
}

void ForgetDialogWindow(uint32_t hwnd) {
  for (Dialog* d : gDialogs) {
    if (d->hwnd == hwnd) {
      d->destroyed = true;
      d->controls.clear();
    }
    std::erase_if(d->controls, [hwnd](const Dialog::Control& c) { return c.hwnd == hwnd; });
  }
}

void NoteShowWindow(uint32_t hwnd) {
  if (Dialog* d = FindDialog(hwnd)) d->shownByProgram = true;
}

bool TranslateDialogKey(const proto::Deliver& m) {
  if (m.message != WM_KEYDOWN) return false;
  Dialog* d = DialogOf(m.window);
  if (d == nullptr) return false;
  if (m.wParam == VK_ESCAPE) {
    PostMessageW(ToHwnd(d->hwnd), WM_COMMAND, IDCANCEL, 0);
    return true;
  }
  if (m.wParam == VK_RETURN) {
    uint32_t ok = 0;
    for (const Dialog::Control& c : d->controls)
      if (c.id == IDOK) ok = c.hwnd;
    PostMessageW(ToHwnd(d->hwnd), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), static_cast<LPARAM>(ok));
    return true;
  }
  return false;
}
