// Calc, the sample applet of the device: a four-function calculator on whole
// numbers. Its window is captioned "Calc" and it ends on a close request, which is
// all a tray icon needs of an applet.
#include "calc_ids.h"
#include "platform.h"

namespace {

long long gAccumulator = 0;  // the left operand
long long gEntry = 0;        // the number being typed
int gPending = 0;            // the operator waiting for its right operand, or 0
bool gError = false;         // division by zero or overflow: shows "Error" until C

void ShowNumber(HWND dialog, long long value) {
  WCHAR text[24];
  WCHAR digits[24];
  int n = 0;
  unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                           : static_cast<unsigned long long>(value);
  do {
    digits[n++] = static_cast<WCHAR>(TEXT('0') + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  int at = 0;
  if (value < 0) text[at++] = TEXT('-');
  while (n > 0) text[at++] = digits[--n];
  text[at] = 0;
  SetDlgItemTextW(dialog, IDC_DISPLAY, gError ? TEXT("Error") : text);
}

long long Apply(int op, long long a, long long b) {
  long long r = b;
  bool overflow = false;
  switch (op) {
    case IDC_ADD: overflow = __builtin_add_overflow(a, b, &r); break;
    case IDC_SUB: overflow = __builtin_sub_overflow(a, b, &r); break;
    case IDC_MUL: overflow = __builtin_mul_overflow(a, b, &r); break;
    case IDC_DIV:
      overflow = b == 0 || (a == -9223372036854775807LL - 1 && b == -1);
      if (!overflow) r = a / b;
      break;
  }
  if (overflow) gError = true;
  return overflow ? 0 : r;
}

void OnKey(HWND dialog, int id) {
  if (id == IDC_CLEAR) {
    gAccumulator = gEntry = 0;
    gPending = 0;
    gError = false;
  } else if (gError) {
    return;
  } else if (id >= IDC_DIGIT0 && id <= IDC_DIGIT0 + 9) {
    long long next;
    if (__builtin_mul_overflow(gEntry, 10, &next) || __builtin_add_overflow(next, id - IDC_DIGIT0, &next))
      return;  // a longer number does not fit: the key is ignored
    gEntry = next;
    return ShowNumber(dialog, gEntry);
  } else {
    gAccumulator = gPending ? Apply(gPending, gAccumulator, gEntry) : gEntry;
    gEntry = 0;
    gPending = id == IDC_EQUALS ? 0 : id;
    if (id == IDC_EQUALS) gEntry = gAccumulator;
    return ShowNumber(dialog, gAccumulator);
  }
  ShowNumber(dialog, 0);
}

bool IsKey(int id) { return id >= IDC_DIGIT0 && id <= IDC_CLEAR; }

// Only a click on one of the keys is a key: the display tells the dialog of every
// change of its text (EN_UPDATE, EN_CHANGE), and taking those for keys would show
// a number again for each, which notifies again, without end.
INT_PTR CALLBACK CalcProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: ShowNumber(dialog, 0); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      else if (HIWORD(wParam) == BN_CLICKED && IsKey(LOWORD(wParam))) OnKey(dialog, LOWORD(wParam));
      return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  HRSRC found = FindResourceW(instance, TEXT("CALC"), RT_DIALOG);
  auto* dialog = static_cast<LPCDLGTEMPLATEW>(LoadResource(instance, found));
  DialogBoxIndirectParamW(instance, dialog, nullptr, CalcProc, 0);
  return 0;
}
