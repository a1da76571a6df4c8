// The commands of `tavro-device ctl`, one row each: the one place a command
// exists. The device makes its dispatch from the rows (a row whose handler is
// missing does not build), the client prints them as its help, and the web
// screen takes from a page only the commands marked Page.
//
// Columns: the handler (control.cpp), the name, the usage, the fewest and the
// most words after the name (-1: any number), who may give it (Ctl: ctl alone;
// Page: ctl and the web screen's page, for what a person does on the screen and
// what the page reads beside it), the help line.
//
// A person's input to a window (button, type, select, pick, close, key) is refused
// while the window, or one it is in, is disabled: a box, file picker or dialog
// keeps its owner disabled while it is open.
#ifndef TAVRO_DEVICE_CONTROL_COMMANDS_H
#define TAVRO_DEVICE_CONTROL_COMMANDS_H

#include <algorithm>
#include <iterator>
#include <string_view>

#define TAVRO_CONTROL_COMMANDS(X) \
  X(State, "state", "state [--pretty]", 0, 1, Ctl, \
    "print the screen as one JSON object (--pretty: indented)") \
  X(Show, "show", "show", 0, 0, Ctl, \
    "print the screen as a person reads it: the windows (topmost first) with their " \
    "controls, the icons with the window each belongs to, the open menu, the input panel, " \
    "the processes") \
  X(Tap, "tap", "tap HWND UID", 2, 2, Page, \
    "a tap on that taskbar icon") \
  X(DoubleTap, "dbltap", "dbltap HWND UID [--second]", 2, 3, Page, \
    "a double tap on that taskbar icon: down, up, double click, up; with --second only its " \
    "second half (double click, up), for a tap given on its own just before, as the web " \
    "screen gives a tap at once") \
  X(Menu, "menu", "menu ID|dismiss", 1, 1, Page, \
    "picks an item of the open popup menu, or taps beside it") \
  X(Button, "button", "button HWND ID", 2, 2, Page, \
    "clicks control ID of dialog HWND (check boxes flip), or answers message box HWND with " \
    "button ID (1 OK, 2 Cancel, 6 Yes, 7 No); refused while the window is disabled") \
  X(Type, "type", "type HWND ID TEXT", 3, 3, Page, \
    "replaces the text of edit control ID as a person typing would; refused while the window " \
    "is disabled") \
  X(Select, "select", "select HWND ID ROW", 3, 3, Page, \
    "selects row ROW of list box ID (-1: none); refused while the window is disabled") \
  X(Pick, "pick", "pick PATH|..|cancel", 1, 1, Page, \
    "answers the open file picker: a file (a name in its folder, or a device path) is picked, a " \
    "folder is entered, .. goes up, cancel cancels; refused while the picker is disabled") \
  X(Sip, "sip", "sip on|off", 1, 1, Page, \
    "the taskbar's input panel button: shows or hides the keyboard") \
  X(Close, "close", "close HWND", 1, 1, Page, \
    "a close request, as the window's close button; refused while the window is disabled") \
  X(Key, "key", "key HWND esc|enter", 2, 2, Page, \
    "the key pressed in that window; refused while the window is disabled") \
  X(Open, "open", "open DEVICEPATH [CMDLINE]", 1, -1, Page, \
    "open a file or start a program, as a tap on it would; prints the new process id (for the " \
    "built-in help viewer, its window's number)") \
  X(End, "end", "end PID", 1, 1, Page, \
    "ends a program the device started, as a person does from the handheld's list of running " \
    "programs: its windows and icons go once it has ended") \
  X(Send, "send", "send HWND MSG WPARAM LPARAM", 4, 4, Ctl, \
    "send a message to a window, as another program would, and print the result") \
  X(Post, "post", "post HWND MSG WPARAM LPARAM", 4, 4, Ctl, \
    "post a message to a window") \
  X(JournalCommand, "journal", "journal [--since N]", 0, 2, Page, \
    "the journal, one JSON object a line") \
  X(Programs, "programs", "programs", 0, 0, Page, \
    "the programs the Start button lists (\\windows\\*.exe, then \\*.app), one device path a line") \
  X(WaitCommand, "wait", "wait [--timeout S] idle|menu|window TEXT|gone TEXT|exit PID", 1, 4, Ctl, \
    "wait until nothing is in flight and every program waits for input (idle), a " \
    "popup menu is open (menu), a top-level window with exactly that text exists and is " \
    "ready: its program has handled what came with its creation and asked for its next " \
    "message since, so a dialog's WM_INITDIALOG has returned (window, printing its " \
    "number), no top-level window has that text (gone), or a process the device started " \
    "has ended (exit, printing its exit code); TEXT may also be given as text:TEXT, as " \
    "other commands take it; gives up after S seconds (default 10) with exit code 1") \
  /* end of the commands */

struct ControlCommand {
  const char* name;
  const char* usage;
  int minArgs;  // words after the name
  int maxArgs;  // -1: any number
  bool page;    // a page of the web screen may give it
  const char* help;
};

enum class ControlGiver { Ctl, Page };

#define TAVRO_CONTROL_COMMAND_ROW(handler, name, usage, minArgs, maxArgs, who, help) \
  {name, usage, minArgs, maxArgs, ControlGiver::who == ControlGiver::Page, help},
inline constexpr ControlCommand kControlCommands[] = {TAVRO_CONTROL_COMMANDS(TAVRO_CONTROL_COMMAND_ROW)};
#undef TAVRO_CONTROL_COMMAND_ROW

// The row of the command of that name, or null.
inline const ControlCommand* FindControlCommand(std::string_view name) {
  auto row = std::find_if(std::begin(kControlCommands), std::end(kControlCommands),
                          [&](const ControlCommand& c) { return name == c.name; });
  return row == std::end(kControlCommands) ? nullptr : row;
}

#endif
