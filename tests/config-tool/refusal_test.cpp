// Refused values and wrong command lines: a message that names the field and the
// limit, the exit code, and not one byte written.
#include <gtest/gtest.h>

#include "config_tool.h"

namespace {

// Feeds the tool assignments and command lines that it must turn down and checks that the disk
// stays as it was. Each Refusal row is run against an existing file and a missing one and must end
// with status 1 and a message holding the listed parts. Malformed command lines form a second
// table, which must end with status 2 and point to the help. File bytes are compared after the
// runs, and the first test also compares the folder listing.
struct Refusal {
  std::vector<std::string> assignments;
  // Matched as substrings in any position, so a row can pin down the field and limit without the
  // full wording.
  std::vector<std::string> message;  // parts the message must hold
};

// Each text is one character over its limit: 40 against 39 for Title, and 80 against 79 for the
// longer fields.
const std::string k40(40, 'x');
const std::string k80(80, 'x');
// 79 characters but 80 UTF-16 units.
const std::string kWide80 = std::string(78, 'x') + "\U0001F58A";

// The number rows sit just outside the 32-bit range: 2147483648 is one above the maximum and
// -2147483649 one below the minimum. Smaller oddities such as "1.5", an empty value or a leading
// space fail as not being whole numbers.
std::vector<Refusal> Refusals() {
  return {
      {{"Title=" + k40}, {"Title: the text is 40 characters long, over the limit of 39 characters"}},
      {{"AppletPath=" + k80}, {"AppletPath:", "limit of 79 characters"}},
      {{"CloseText=" + k80}, {"CloseText:", "limit of 79"}},
      {{"AboutLine1=" + kWide80}, {"AboutLine1:", "80 characters", "limit of 79", "UTF-16 units"}},
      {{"Titel=Calc"}, {"no field named \"Titel\"", "SpareText, AppletPath, Title"}},
      {{"title=Calc"}, {"did you mean Title?"}},
      {{"=x"}, {"no field named \"\""}},
      {{"IconName=Tree"}, {"no field named \"IconName\""}},
      {{"IconIndex=Star"}, {"IconIndex:", "\"Star\"", "0 to 13", "Logo, Tree"}},
      {{"IconIndex=2147483648"}, {"IconIndex:", "-2147483648 to 2147483647"}},
      {{"IconIndex=1.5"}, {"IconIndex:", "\"1.5\""}},
      {{"CloseItem=yes"}, {"CloseItem: \"yes\" is not a whole number", "give 1 (yes) or 0 (no)"}},
      {{"CloseItem="}, {"CloseItem: \"\" is not a whole number"}},
      {{"CloseConfirm= 1"}, {"CloseConfirm:", "not a whole number"}},
      {{"CloseConfirm=-2147483649"}, {"CloseConfirm:", "outside the field's range"}},
      {{"Title=\xFF"}, {"Title:", "not valid UTF-8"}},
      {{"Title=A", "Title=B"}, {"Title: the field is given twice"}},
      // One refusal keeps the good values out too.
      {{"Title=Fine", "AboutLine2=" + k80}, {"AboutLine2:", "limit of 79"}},
  };
}

TEST(ConfigToolRefusal, EveryRefusalNamesFieldAndLimitAndWritesNothing) {
  TempDir dir;
  const std::string existing = dir.Path("tavro.tavro");
  const std::string missing = dir.Path("new.tavro");
  ConfigRecord record = CalcRecord();
  // "Calc" ends at index 4, so this unit lies behind the terminator and would vanish if the file
  // were rewritten from its texts alone.
  record.Title[10] = u'z';  // bytes after a terminator must stay too
  const Bytes before = RecordBytes(record);
  for (const Refusal& c : Refusals()) {
    SCOPED_TRACE(c.assignments.front());
    // Restored for every row, so that a row which did write cannot spoil the ones after it.
    WriteBytes(existing, before);
    for (const std::string& file : {existing, missing}) {
      std::vector<std::string> args = {file};
      args.insert(args.end(), c.assignments.begin(), c.assignments.end());
      CommandResult r = RunTool(args);
      EXPECT_EQ(r.status, 1) << r.err;
      for (const std::string& part : c.message) EXPECT_NE(r.err.find(part), std::string::npos) << part << "\n" << r.err;
      EXPECT_NE(r.err.find("nothing was written"), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(existing), before);
    EXPECT_FALSE(Exists(missing));
    // The exact listing catches any stray file beside the existing one, whatever its name.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"tavro.tavro"});  // no temporary file either
  }
}

TEST(ConfigToolRefusal, WrongCommandLinesExitTwoAndWriteNothing) {
  TempDir dir;
  const std::string file = dir.Path("tavro.tavro");
  const Bytes before = RecordBytes(CalcRecord());
  WriteBytes(file, before);
  // Among these are no arguments at all, an option without its value, an assignment without "=",
  // and options that may not be combined or repeated.
  std::vector<std::vector<std::string>> cases = {
      {},
      {"--root"},
      {"--frobnicate", file},
      {file, "Title"},
      {"--json", file, "Title=Calc"},
      {file, "--json-set", dir.Path("x.json"), "Title=Calc"},
      {"--root", dir.Path(""), "--root", dir.Path(""), "\\tavro.tavro"},
  };
  for (const std::vector<std::string>& args : cases) {
    CommandResult r = RunTool(args);
    // The first case is empty, and calling back() on an empty vector is undefined, hence the
    // check.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args.back()) << r.err;
    EXPECT_NE(r.err.find("tavro-config --help"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(file), before);
  }
}

}  // namespace
