// The programs of this build that every device root links to, renewed at each
// boot, one row each: where it lies below the root, its file in the build's
// program folder, and what it is and takes, in words for a person. The device
// makes its links from this table; a program run by hand with --help says from it
// what it is and how to start it on the device.
#ifndef TAVRO_WIRE_PROGRAM_LINKS_H
#define TAVRO_WIRE_PROGRAM_LINKS_H

struct ProgramLink {
  const char* devicePath;  // below the root, folders parted by '/'
  const char* program;     // in the build's program folder
  const char* what;        // what it is, a sentence or two
  const char* arguments;   // its command line as `ctl open` gives it; "" for none
};

//   device path               program        what it is, what it takes
inline constexpr ProgramLink kProgramLinks[] = {
    {"windows/tavro.exe", "tavro",
     "the tray tool: an icon in the taskbar for one applet, shown, hidden or started from "
     "a tap menu, as its configuration file says. CONFIGFILE is that file's device path, "
     "\\windows\\tavro.tavro when none is given; opening a .tavro file starts it too.",
     "[CONFIGFILE]"},
    {"windows/tavro-setup.exe", "tavro-setup", "the tray tool's setup: a full-screen form for its configuration.", ""},
    {"windows/calc.exe", "calc", "the sample applet: a window captioned Calc that closes when asked to.", ""},
    {"panelshow.app", "panelshow", "shows the on-screen keyboard (the input panel) and ends.", ""},
    {"panelhide.app", "panelhide", "hides the on-screen keyboard (the input panel) and ends.", ""},
};

#endif
