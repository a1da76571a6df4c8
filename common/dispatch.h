// The two tables through which a dialog's messages reach their handlers: a
// message table scanned for the message, and a command table scanned for the
// command ID of WM_COMMAND.
#ifndef TAVRO_DISPATCH_H
#define TAVRO_DISPATCH_H

#include "platform.h"

// A row of a dialog's message table: {message number, handler}.
struct MessageEntry {
  UINT message;
  INT_PTR (*handler)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// A row of a dialog's command table: {command ID, handler}.
struct CommandEntry {
  int id;
  INT_PTR (*handler)(HWND window, int id, HWND control, UINT code);
};

// Calls the first row whose number equals `message` and returns its result;
// FALSE when no row has it.
INT_PTR DispatchMessageTable(const MessageEntry* table, int rows, HWND window, UINT message,
                             WPARAM wParam, LPARAM lParam);

// For WM_COMMAND: calls the first row whose ID is the low 16 bits of wParam with
// (window, ID, lParam as the control, high 16 bits as the notification code),
// ignores its result and returns TRUE; FALSE when no row has the ID.
INT_PTR DispatchCommandTable(const CommandEntry* table, int rows, HWND window, WPARAM wParam,
                             LPARAM lParam);

#endif
