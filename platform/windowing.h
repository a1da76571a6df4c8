// What the platform's window, message and dialog code share inside one program.
#ifndef TAVRO_PLATFORM_WINDOWING_H
#define TAVRO_PLATFORM_WINDOWING_H

#include <cstdint>
#include <string>

#include "platform.h"
#include "file_handles.h"
#include "protocol.h"

inline uint32_t WindowNumber(HWND h) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h)); }
inline HWND ToHwnd(uint64_t n) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(n)); }

// A window whose procedure runs in this program (a dialog); messages sent to it
// from here are direct calls.
typedef LRESULT (*WindowProc)(HWND, UINT, WPARAM, LPARAM);
void RegisterLocalWindow(uint32_t hwnd, WindowProc proc);
void UnregisterLocalWindow(uint32_t hwnd);

// Waits for and handles one message.
void PumpMessage();
// A loop may have to end (EndDialog): a wait for the next message returns to it.
void WakeMessageLoops();

// Runs a nested loop, handling this program's messages, until the device answers
// the box, menu or picker `number`; returns the answer, and in `text` (if given)
// the path a picker chose.
int64_t RunUntilAnswered(uint32_t number, std::u16string* text = nullptr);

// The dialog manager's part of the message loop: the keys of a dialog (Esc, Enter).
bool TranslateDialogKey(const proto::Deliver& message);
// GetDlgItem answered from the table of a running dialog of this program's: the
// first of its controls with that ID, or 0; false for any other window.
bool OwnDialogItem(uint32_t dialog, int id, uint32_t& child);
// A window of this program's is being destroyed: a dialog's controls, or the
// control, leave the dialogs' tables.
void ForgetDialogWindow(uint32_t hwnd);
// The program showed or hid one of its windows itself.
void NoteShowWindow(uint32_t hwnd);

#endif
