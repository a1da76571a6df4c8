/*
 * Builds the --help text from two fixed blocks with generated rows between them. FieldRows takes
 * field names, kinds, limits and uses from kFields and the icon names from the lookup, so those
 * rows follow the tables. The prose around them is plain text and repeats some of the same facts
 * by hand.
 */
#include "help.h"

#include "field_table.h"
#include "icon_lookup.h"
#include "icon_set.h"

namespace {

constexpr const char* kUsage = R"(Usage:
  tavro-config [--root DIR] [--json] FILE
  tavro-config [--root DIR] FILE FIELD=VALUE...
  tavro-config [--root DIR] FILE --json-set JSON

Prints or changes a configuration file of the tray tool tavro: the 1052-byte
file that names the applet of one taskbar icon.

Printing (FILE alone) shows every field by its name, in the order of the file,
texts in double quotes (control characters as \uXXXX), IconIndex also by the
name of the icon the tray tool shows. A line "note: ..." follows for each
unusual thing about the file, saying what it means for the tray tool: a file
shorter or longer than 1052 bytes, a text without terminator (read to the end
of its field), an IconIndex outside 0 to 13, CloseItem or CloseConfirm other
than 0 and 1, SpareText different from CloseText. What is shown is what the
tray tool would use: its defaults for whatever a short file lacks. A missing
FILE is not created: the tool says so and exits 1 (the tray tool would create
it empty and use its defaults).

Writing (FILE FIELD=VALUE...) sets the fields given and keeps every other one
as the tray tool reads it; a missing FILE is created with the tray tool's
defaults for the fields not given (SpareText holding the close question too, as
the setup writes it). Setting CloseText sets SpareText to the same text, as the
setup does, unless SpareText is given too. Every value is checked before
anything is written: if one is refused, the tool says which and why, and FILE
stays as it was. The file is written beside FILE as FILE.PID.new (PID: the
tool's process id) and renamed into place, so it is never left half written
and two tools writing at once each install a whole record. Bytes after a
text's terminator carry no meaning; a text written is followed by zeros. A
value that the tray tool reads but treats in an unusual way (see printing) is
written, with a "warning:" line.

Options:
  --root DIR       FILE is a device path such as \windows\tavro.tavro, taken
                   below the device root DIR as the device does; a path with an
                   empty, "." or ".." component is refused.
  --json           print as one JSON object: every field by its name,
                   "IconName" (the icon shown, or null) and "problems" (the
                   notes, as strings).
  --json-set JSON  write the fields of the JSON object in the file JSON ("-":
                   standard input) instead of FIELD=VALUE. Texts are strings;
                   CloseItem and CloseConfirm whole numbers; IconIndex a whole
                   number or an icon name. "IconName" alone sets the icon by
                   name, and beside IconIndex must name the same icon;
                   "problems" is ignored; at most 1024 KiB is read. So what
                   --json prints can be given back as it is, but for two kinds
                   of text: one that fills its field with no terminator, which
                   the tool will not write (cut it by one character), and one
                   holding a lone surrogate, which prints, and so goes back, as
                   U+FFFD. Fields left out keep their values.
  --help, -h       this text.
  --               ends the options, for a FILE that starts with "-".

Values (FIELD=VALUE splits at the first "="; names are case-sensitive):
  Texts take UTF-8 as given, blanks included, and are stored as UTF-16; a text
  over its limit (below, in UTF-16 units) or with a NUL is refused.
  CloseItem and CloseConfirm take a whole decimal number. The tray tool tests
  for 1, so use 1 or 0; any other 32-bit value is written too, with a warning,
  since the file can hold it and a test may want it.
  IconIndex takes an icon name in any case (the setup's numbering: Logo is 1,
  Triangle 13) or a whole decimal number: 0 to 13, where 0 and 1 both show
  Logo; any other 32-bit value is written with a warning (the tray tool then
  asks for an icon resource it does not hold, in general).
)";

// The line break right after the opening parenthesis gives the blank line above "Exit codes:". The
// numbers are written out here and must agree with the constants in exit_codes.h.
constexpr const char* kExitCodes = R"(
Exit codes:
  0  printed, or written
  1  a problem with the file (missing when printing, unreadable, not writable,
     a refused device path) or a refused value; nothing was written
  2  a wrong command line (unknown option, missing FILE, an argument after FILE
     that is not FIELD=VALUE, --json with changes, FIELD=VALUE with --json-set)
)";

// Each field takes two lines: the name with its kind, then its use indented to the same column.
std::string FieldRows() {
  std::string rows = "\nFields (in file order):\n";
  for (const FieldInfo& field : kFields) {
    std::string name = "  " + std::string(field.name);
    // Resizing pads the name to 16 columns, so "  Title" gets 9 blanks after it. It would also cut
    // a longer name: with the two leading blanks, 13 characters are the most that still leave a
    // gap. The longest now, CloseConfirm, has 12.
    name.resize(16, ' ');
    // The limit shown leaves out the terminator and counts UTF-16 units, so a character outside
    // the basic plane uses up two. Flags and the icon index share the other wording.
    std::string kind = field.kind == FieldKind::kText
                           ? "text, at most " + std::to_string(TextLimit(field)) + " characters"
                           : "whole number";
    rows += name + kind + "\n" + std::string(16, ' ') + field.use + "\n";
  }
  rows += "\nIcons by IconIndex (0 shows Logo too):\n";
  std::string line = " ";
  // Counting starts at 1 because 0 would list Logo a second time; the heading mentions it instead.
  for (int32_t index = 1; index <= kIconCount; ++index) {
    // Every item brings its own leading blank, which together with the blank that starts a line
    // makes an indent of two. The comma belongs to the item before the break, and the last icon
    // has none.
    std::string item = " " + std::to_string(index) + " " + IconNameFor(index) + (index < kIconCount ? "," : "");
    // The width is tested before the item is added, so a line may reach exactly 78 columns, and an
    // item that would make it 79 opens the next one.
    if (line.size() + item.size() > 78) {
      rows += line + "\n";
      line = " ";
    }
    line += item;
  }
  // The loop writes a line out only when the next item does not fit, so the last one is still
  // waiting here.
  return rows + line + "\n";
}

}  // namespace

// FieldRows returns a std::string, which makes both additions string concatenations; the two
// constants alone are pointers and could not be added.
std::string HelpText() { return kUsage + FieldRows() + kExitCodes; }

std::string UsageHint() { return "tavro-config --help explains the command line\n"; }
