// Printing a file: every field by its name, and one note per unusual thing, saying
// what it means for the tray tool. Printing never creates a file.
#include <functional>

#include <gtest/gtest.h>

#include "config_tool.h"

namespace {

// Runs the configuration tool on files in a temporary folder and checks its exit status, output
// and error text. Records are built in memory and written as bytes, so a test decides exactly what
// the tool reads. The table from UnusualCases feeds one loop that cuts, pads or alters a record
// and compares the notes. The other tests cover the plain output, a missing file, a folder in
// place of a file, and the help text.
class ConfigToolPrint : public ::testing::Test {
 protected:
  // Declared before file, because members are initialised in this order and file's initialiser
  // calls dir.
  TempDir dir;
  std::string file = dir.Path("tavro.tavro");
};

TEST_F(ConfigToolPrint, TrayDefaultsFileShowsEveryFieldInFileOrder) {
  WriteRecord(file, TrayRecord());
  CommandResult r = RunTool({file});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so field order, column padding and wording are all fixed here.
  // The defaults leave SpareText empty while CloseText holds the question, which is why even this
  // record draws a note.
  EXPECT_EQ(r.out,
            "SpareText:    \"\"\n"
            "AppletPath:   \"\"\n"
            "Title:        \"\"\n"
            "AboutLine1:   \"\"\n"
            "AboutLine2:   \"\"\n"
            "AboutLine3:   \"\"\n"
            "CloseItem:    1\n"
            "IconIndex:    0 (Logo)\n"
            "CloseConfirm: 1\n"
            "CloseText:    \"You want realy quit this tool?\"\n"
            "note: SpareText differs from CloseText: the setup always writes them equal, but the "
            "tray tool does not use SpareText, so this changes nothing.\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(ConfigToolPrint, TextsAreUtf8InQuotesWithControlCharactersEscaped) {
  WriteRecord(file, CalcRecord().AboutLine2(u"Gr\u00FC\u00DFe \U0001F58A \"x\"").AboutLine3(u"a\r\nb\tc"));
  CommandResult r = RunTool({file});
  EXPECT_EQ(r.status, 0) << r.err;
  // Carriage return, line feed and tab are escaped by their codes, but the quotes around x are
  // printed as they are. The character beyond U+FFFF comes out whole although it takes two units
  // in the record.
  EXPECT_EQ(r.out,
            "SpareText:    \"Quit Calc?\"\n"
            "AppletPath:   \"\\windows\\calc.exe\"\n"
            "Title:        \"Calc\"\n"
            "AboutLine1:   \"Calc\"\n"
            "AboutLine2:   \"Gr\u00FC\u00DFe \U0001F58A \"x\"\"\n"
            "AboutLine3:   \"a\\u000D\\u000Ab\\u0009c\"\n"
            "CloseItem:    1\n"
            "IconIndex:    7 (Watch)\n"
            "CloseConfirm: 1\n"
            "CloseText:    \"Quit Calc?\"\n");
}

// Each case: how the file differs from an ordinary one, the notes expected (exactly,
// in order), and a field line that shows what the tray tool makes of it.
struct UnusualCase {
  const char* name;
  std::function<void(ConfigRecord&)> change;
  std::size_t length;  // bytes of the file: the record cut or repeated
  std::vector<std::string> notes;
  std::string line;
};

const std::string kTitle40(40, 'T');
const std::string kPath80(80, 'p');

// In the IconIndex cut, 0x20003 is stored low byte first as 03 00 02 00. The field starts at 884,
// so a file of 886 bytes supplies 03 00, the default 0 supplies the other two bytes, and the tool
// must show 3. Likewise 324 bytes reach 4 bytes into Title, which starts at 320, and leave Ca.
std::vector<UnusualCase> UnusualCases() {
  auto none = [](ConfigRecord&) {};
  // The icon resource asked for is IconIndex + 101, cut to 16 bits: 14 gives 115 and -1 gives 100,
  // both outside the set, while 65537 gives 65638, whose low 16 bits are 102, the same icon as
  // index 1.
  return {
      {"ordinary", none, 1052, {}, "IconIndex:    7 (Watch)"},
      {"empty", none, 0,
       {"The file is empty: the tray tool uses its defaults for every field."},
       "CloseText:    \"You want realy quit this tool?\""},
      {"880 bytes", none, 880,
       {"The file is 880 bytes, shorter than 1052, so the tray tool keeps its defaults for what "
        "lies beyond its end: CloseItem, IconIndex, CloseConfirm, CloseText."},
       "CloseConfirm: 1"},
      {"cut inside Title", none, 324,
       {"The file is 324 bytes, shorter than 1052, so the tray tool keeps its defaults for what "
        "lies beyond its end: the rest of Title (after 4 of its 80 bytes), AboutLine1, "
        "AboutLine2, AboutLine3, CloseItem, IconIndex, CloseConfirm, CloseText."},
       "Title:        \"Ca\""},
      {"cut inside IconIndex", [](ConfigRecord& r) { r.IconIndex = 0x20003; }, 886,
       {"The file is 886 bytes, shorter than 1052, so the tray tool keeps its defaults for what "
        "lies beyond its end: the rest of IconIndex (after 2 of its 4 bytes), CloseConfirm, "
        "CloseText."},
       "IconIndex:    3 (Smily)"},
      {"longer", none, 1060,
       {"The file is 1060 bytes, longer than 1052: the tray tool ignores the 8 bytes after "
        "CloseText."},
       "Title:        \"Calc\""},
      {"Title without terminator",
       [](ConfigRecord& r) { std::fill(std::begin(r.Title), std::end(r.Title), u'T'); }, 1052,
       {"Title has no terminator: the tray tool reads all 40 characters of the field as its "
        "text, one more than a written text can hold."},
       "Title:        \"" + kTitle40 + "\""},
      {"AppletPath without terminator",
       [](ConfigRecord& r) { std::fill(std::begin(r.AppletPath), std::end(r.AppletPath), u'p'); },
       1052,
       {"AppletPath has no terminator: the tray tool reads all 80 characters of the field as its "
        "text, one more than a written text can hold."},
       "AppletPath:   \"" + kPath80 + "\""},
      {"IconIndex 14", [](ConfigRecord& r) { r.IconIndex = 14; }, 1052,
       {"IconIndex is 14, outside 0 to 13: the tray tool asks for icon resource 115, which it "
        "does not hold, so its taskbar icon has no picture."},
       "IconIndex:    14 (no such icon)"},
      {"IconIndex -1", [](ConfigRecord& r) { r.IconIndex = -1; }, 1052,
       {"IconIndex is -1, outside 0 to 13: the tray tool asks for icon resource 100, which it "
        "does not hold, so its taskbar icon has no picture."},
       "IconIndex:    -1 (no such icon)"},
      {"IconIndex wrapping into the set", [](ConfigRecord& r) { r.IconIndex = 65537; }, 1052,
       {"IconIndex is 65537, outside 0 to 13: the tray tool asks for icon resource 102 (the low "
        "16 bits of 65537 + 101), which is the icon Logo."},
       "IconIndex:    65537 (Logo)"},
      {"CloseItem 2 and CloseConfirm -1",
       [](ConfigRecord& r) {
         // Neither value is 0, so the case shows that a plain non-zero test would not do: just 1
         // counts as on. The notes come in the order of the fields.
         r.CloseItem = 2;
         r.CloseConfirm = -1;
       },
       1052,
       {"CloseItem is 2, neither 0 nor 1: the tray tool offers Close only for 1, so its tap menu "
        "has no Close item.",
        "CloseConfirm is -1, neither 0 nor 1: the tray tool asks before closing only for 1, so "
        "Close quits without asking."},
       "CloseItem:    2"},
      {"SpareText differs, bytes after terminators",
       [](ConfigRecord& r) {
         r = RecordBuilder(r).SpareText(u"other");
         // Quit Calc? fills units 0 to 9 and its terminator is unit 10, so unit 20 lies past the
         // text.
         r.CloseText[20] = u'x';  // after the terminator: no meaning, no note
       },
       1052,
       {"SpareText differs from CloseText: the setup always writes them equal, but the tray tool "
        "does not use SpareText, so this changes nothing."},
       "CloseText:    \"Quit Calc?\""},
  };
}

TEST_F(ConfigToolPrint, UnusualFilesGetOneNoteEachAndShowWhatTheTrayToolUses) {
  for (const UnusualCase& c : UnusualCases()) {
    SCOPED_TRACE(c.name);
    ConfigRecord record = CalcRecord();
    c.change(record);
    Bytes bytes = RecordBytes(record);
    // A length below 1052 cuts the record and a greater one pads it with 0xEE, so 1060 adds 8
    // bytes after CloseText.
    bytes.resize(c.length, 0xEE);
    WriteBytes(file, bytes);

    CommandResult r = RunTool({file});
    EXPECT_EQ(r.status, 0) << r.err;
    // Compared as a whole list, so an extra note fails too, and the ordinary record must give
    // none.
    EXPECT_EQ(LinesStartingWith(r.out, "note: "), c.notes);
    std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << r.out;
    EXPECT_EQ(ReadBytes(file), bytes) << "printing changed the file";
  }
}

TEST_F(ConfigToolPrint, MissingFileIsReportedAndNotCreated) {
  for (bool json : {false, true}) {
    CommandResult r = json ? RunTool({"--json", file}) : RunTool({file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(file + " does not exist"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("would create it empty and use its defaults"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(file));
  }
}

TEST_F(ConfigToolPrint, FolderIsNoConfigurationFile) {
  CommandResult r = RunTool({dir.Path("")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is a folder"), std::string::npos) << r.err;
}

TEST(ConfigToolHelp, ExplainsFieldsLimitsIconsAndExitCodes) {
  CommandResult r = RunTool({"--help"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> lines = Lines(r.out);
  // Gives the first line that begins with start. Without a match it gives an empty string, in
  // which the searches below find nothing, so a missing help line fails the test.
  auto lineOf = [&](const std::string& start) {
    for (const std::string& line : lines)
      if (line.rfind(start, 0) == 0) return line;
    return std::string();
  };
  // One unit of each field is kept for the terminator: 40 - 1 = 39 for Title and 80 - 1 = 79 for
  // AppletPath.
  EXPECT_NE(lineOf("  Title ").find("text, at most 39 characters"), std::string::npos);
  EXPECT_NE(lineOf("  AppletPath ").find("text, at most 79 characters"), std::string::npos);
  EXPECT_NE(lineOf("  --root DIR").find("device path"), std::string::npos);
  EXPECT_NE(lineOf("  --json-set JSON").find("the JSON object in the file JSON"), std::string::npos);
  EXPECT_NE(lineOf("  2  ").find("a wrong command line"), std::string::npos);
  EXPECT_NE(r.out.find("1 Logo, 2 Tree,"), std::string::npos);
  EXPECT_NE(r.out.find("13 Triangle"), std::string::npos);
}

}  // namespace
