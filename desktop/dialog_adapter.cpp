// A modal dialog run as its template says on the desktop: a template without
// WS_VISIBLE stays hidden (the desktop's dialog loop would show it once its queue
// is empty), and a template without WS_CAPTION gets no caption bar (the desktop
// gives one to every dialog that is neither a popup nor a child). The dialog's own
// procedure sees every message as before; the adapter only looks at two first.
#define TAVRO_DESKTOP_ADAPTERS_IMPLEMENTATION
#include "desktop_adapters.h"

namespace {

// The dialog being run and its template's style. Each program runs one modal
// dialog, from its entry, and none within another.
struct RunningDialog {
  DLGPROC procedure;
  DWORD style;
};
RunningDialog gRunning = {nullptr, 0};

// The style of a template of either layout (the extended one starts with version
// 1 and the signature 0xFFFF, and has its style after the help ID and the
// extended style).
DWORD TemplateStyle(LPCDLGTEMPLATEW dialog) {
  const WORD* words = reinterpret_cast<const WORD*>(dialog);
  if (words[0] == 1 && words[1] == 0xFFFF) return reinterpret_cast<const DWORD*>(dialog)[3];
  return dialog->style;
}

void RemoveCaption(HWND window) {
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION));
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK AdaptedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG && (gRunning.style & WS_CAPTION) == 0) RemoveCaption(window);
  if (message == WM_WINDOWPOSCHANGING && (gRunning.style & WS_VISIBLE) == 0)
    reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
  return gRunning.procedure(window, message, wParam, lParam);
}

}  // namespace

INT_PTR AdaptedDialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner,
                                       DLGPROC procedure, LPARAM parameter) {
  if (dialog == nullptr || procedure == nullptr)
    return DialogBoxIndirectParamW(instance, dialog, owner, procedure, parameter);
  gRunning = {procedure, TemplateStyle(dialog)};
  return DialogBoxIndirectParamW(instance, dialog, owner, AdaptedProcedure, parameter);
}
