/*
 * Both lookups scan from the top and stop at the first match, so a later row with the same key is
 * never reached.
 */
#include "dispatch.h"

INT_PTR DispatchMessageTable(const MessageEntry* table, int rows, HWND window, UINT message,
                             WPARAM wParam, LPARAM lParam) {
  for (int i = 0; i < rows; ++i)
    if (table[i].message == message) return table[i].handler(window, message, wParam, lParam);
  return FALSE;
}

INT_PTR DispatchCommandTable(const CommandEntry* table, int rows, HWND window, WPARAM wParam,
                             LPARAM lParam) {
  // A wParam of 0x00010002 gives id 2 and code 1.
  int id = LOWORD(wParam);
  for (int i = 0; i < rows; ++i) {
    if (table[i].id != id) continue;
    table[i].handler(window, id, reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
