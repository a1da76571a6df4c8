// What one program may hold on the device at once: its budgets. A call that would
// take a program past one fails as the table says and changes nothing; the
// program and the device go on. The figures are far beyond what a real program
// holds (the setup and the tray tool hold a few dozen windows, a form of a few
// hundred controls is large), and with every budget full one program keeps less
// than kMostBytesPerProgram of the device's memory; the journal, which records its
// calls, has its own bound besides (journal.h).
//
// The windows the device draws for a program (its boxes, pickers and help
// viewers) are its own and end with it. The device's own windows, and viewers a
// person opens with ctl, belong to no program and have no budget.
//
// Owns: nothing (the table; each part counts what a program holds of its own).
// Changed by: nothing.
#ifndef TAVRO_DEVICE_PROGRAM_BUDGETS_H
#define TAVRO_DEVICE_PROGRAM_BUDGETS_H

#include <cstddef>
#include <cstdint>

enum class Held : uint8_t {
  Windows,     // top-level windows it made (CreateWindowExW without a parent)
  Controls,    // child windows it made
  ListRows,    // the rows of all its list boxes together
  TextBytes,   // UTF-16 bytes of its windows' texts and its list rows
  Boxes,       // message boxes open
  Pickers,     // file pickers open
  Viewers,     // help viewers it opened
  Icons,       // taskbar icons
  MenuEnds,    // messages in its input queue, the ends of menus it never reads among them
};

struct Budget {
  Held what;
  std::size_t most;     // the most one program holds at once
  const char* refused;  // what fails at the bound, and how
};

// The budgets. Columns: what is held, the most one program holds, what fails at
// the bound (the platform's ERROR_NOT_ENOUGH_QUOTA unless the call has its own way
// of saying it has no room).
inline constexpr Budget kBudgets[] = {
    {Held::Windows, 1000, "CreateWindowExW: NULL, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::Controls, 5000, "CreateWindowExW of a child: NULL, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::ListRows, 10000, "LB_ADDSTRING: LB_ERRSPACE"},
    {Held::TextBytes, 2 * 1024 * 1024,
     "CreateWindowExW: NULL, SetWindowTextW: FALSE, both ERROR_NOT_ENOUGH_QUOTA; WM_SETTEXT: FALSE; "
     "LB_ADDSTRING: LB_ERRSPACE"},
    {Held::Boxes, 16, "MessageBoxW: 0, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::Pickers, 8, "GetOpenFileNameW: FALSE, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::Viewers, 4, "ShellExecuteEx or CreateProcessW of the help viewer: FALSE, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::Icons, 64, "Shell_NotifyIcon(NIM_ADD): FALSE, ERROR_NOT_ENOUGH_QUOTA"},
    {Held::MenuEnds, 1000, "TrackPopupMenuEx: FALSE, ERROR_NOT_ENOUGH_QUOTA (and a person's input to it)"},
};

constexpr std::size_t Most(Held what) {
  for (const Budget& b : kBudgets)
    if (b.what == what) return b.most;
  return 0;
}

// What one program with every budget full takes of the device's memory, at most:
// what it holds (its windows and controls, about 300 bytes each, its texts, its
// boxes' texts of up to 64 KiB each, its icons' images of up to 64 KiB each, its
// viewers' pages of up to 256 KiB each, its posted queue), the journal's entries
// of the tens of thousands of calls that made it, and the making of its `state`,
// which is most of it (about 5 MiB of text, made from an object of many times that).
inline constexpr std::size_t kMostBytesPerProgram = 64 * 1024 * 1024;

#endif
