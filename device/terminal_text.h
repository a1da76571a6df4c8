// Text bound for a person's terminal (the console, `ctl show`) with its control
// characters written out, so that a text a program chose (a window's caption, a
// program's name, a file's name) can neither break a line nor drive the terminal.
#ifndef TAVRO_DEVICE_TERMINAL_TEXT_H
#define TAVRO_DEVICE_TERMINAL_TEXT_H

#include <string>
#include <string_view>

// The UTF-8 text with \r, \n, \t, \xNN for the other C0 controls and DEL, and
// \u00NN for the C1 controls (U+0080 to U+009F); everything else as it is.
std::string TerminalText(std::string_view text);

#endif
