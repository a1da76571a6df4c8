// The commands of `tavro-device ctl`: one row each, with its usage and what it does.
// The device dispatches on the name; the client prints the rows as its help.
#ifndef TAVRO_DEVICE_CONTROL_COMMANDS_H
#define TAVRO_DEVICE_CONTROL_COMMANDS_H

// The argument counts bound how many words may follow the name and leave out the name itself: `tap
// HWND UID` is 2 and 2, although the request carries three words.
struct ControlCommand {
  const char* name;
  const char* usage;
  // An option and its value count as words of their own. `wait idle` has one word and `wait
  // --timeout 5 window TEXT` has four, hence 1 to 4 for that row. The range is no full check:
  // `wait --timeout 5` fits it with two words, yet names no condition.
  int minArgs;  // words after the name
  // The -1 has to be tested before any comparison, since every count is above it.
  int maxArgs;  // -1: any number
  const char* help;
};

// The client's help prints the rows in this order, so a new row's place here is its place there. A
// text that holds spaces must reach the client as one word: `type HWND ID TEXT` takes exactly
// three, and an unquoted two-word text would make four.
inline constexpr ControlCommand kControlCommands[] = {
    {"state", "state [--pretty]", 0, 1, "print the screen as one JSON object (--pretty: indented)"},
    {"show", "show", 0, 0,
     "print the screen as a person reads it: the windows (topmost first) with their "
     "controls, the icons with the window each belongs to, the open menu, the input panel, "
     "the processes"},
    {"tap", "tap HWND UID", 2, 2, "a tap on that taskbar icon"},
    {"dbltap", "dbltap HWND UID", 2, 2, "a double tap on that taskbar icon"},
    {"menu", "menu ID|dismiss", 1, 1, "picks an item of the open popup menu, or taps beside it"},
    {"button", "button HWND ID", 2, 2,
     "clicks control ID of dialog HWND (check boxes flip), or answers message box HWND with "
     "button ID (1 OK, 2 Cancel, 6 Yes, 7 No)"},
    {"type", "type HWND ID TEXT", 3, 3, "replaces the text of edit control ID as a person typing would"},
    {"select", "select HWND ID ROW", 3, 3, "selects row ROW of list box ID (-1: none)"},
    {"pick", "pick PATH|..|cancel", 1, 1,
     "answers the open file picker: a file (a name in its folder, or a device path) is picked, a "
     "folder is entered, .. goes up, cancel cancels"},
    {"sip", "sip on|off", 1, 1, "the taskbar's input panel button: shows or hides the keyboard"},
    {"close", "close HWND", 1, 1, "a close request, as the window's close button"},
    {"key", "key HWND esc|enter", 2, 2, "the key pressed in that window"},
    {"open", "open DEVICEPATH [CMDLINE]", 1, -1,
     "open a file or start a program, as a tap on it would; prints the new process id (for the "
     "built-in help viewer, its window's number)"},
    {"send", "send HWND MSG WPARAM LPARAM", 4, 4,
     "send a message to a window, as another program would, and print the result"},
    {"post", "post HWND MSG WPARAM LPARAM", 4, 4, "post a message to a window"},
    {"journal", "journal [--since N]", 0, 2, "the journal, one JSON object a line"},
    {"programs", "programs", 0, 0,
     "the programs the Start button lists (\\windows\\*.exe, then \\*.app), one device path a line"},
    {"wait", "wait [--timeout S] idle|menu|window TEXT|gone TEXT|exit PID", 1, 4,
     "wait until nothing is in flight and every program waits for input (idle), a "
     "popup menu is open (menu), a top-level window with exactly that text exists "
     "(window, printing its number) or none does (gone), or a process the device started "
     "has ended (exit, printing its exit code); gives up after S seconds (default 10) "
     "with exit code 1"},
};

#endif
