// Writing fields: the fields given change, every other byte stays, a missing file
// is made from the tray tool's defaults, and the file is replaced whole.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "config_tool.h"

namespace {

class ConfigToolWrite : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.Path("tavro.tavro");
};

// A record whose every byte is non-zero, so a byte moved or lost shows.
TEST_F(ConfigToolWrite, OnlyTheFieldsGivenChange) {
  const ConfigRecord before = PatternRecord(3);
  WriteRecord(file, before);
  CommandResult r = RunTool({file, "Title=Calc", "IconIndex=5"});
  ASSERT_EQ(r.status, 0) << r.err;

  const ConfigRecord expected = RecordBuilder(before).Title(u"Calc").IconIndex(5);
  EXPECT_EQ(ReadBytes(file), RecordBytes(expected));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"tavro.tavro"});  // no temporary file left
}

TEST_F(ConfigToolWrite, MissingFileIsMadeFromTheTrayToolsDefaults) {
  CommandResult r = RunTool({file, "Title=Calc", "CloseItem=0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("did not exist"), std::string::npos) << r.err;

  const ConfigRecord expected = TrayRecord()
                                    .Title(u"Calc")
                                    .CloseItem(0)
                                    // As the setup writes it: the close question in SpareText too.
                                    .SpareText(u"You want realy quit this tool?");
  EXPECT_EQ(ReadBytes(file), RecordBytes(expected));
  EXPECT_EQ(RunTool({file}).out.find("note:"), std::string::npos) << "a new file is ordinary";
}

TEST_F(ConfigToolWrite, ShortAndLongFilesBecomeWholeRecords) {
  ConfigRecord record = CalcRecord();
  Bytes shortFile = RecordBytes(record);
  shortFile.resize(880);
  WriteBytes(file, shortFile);
  ASSERT_EQ(RunTool({file, "Title=Other"}).status, 0);
  ConfigRecord written = ReadRecord(file);
  EXPECT_EQ(FieldText(written.Title), "Other");
  EXPECT_EQ(written.CloseConfirm, 1) << "the tray tool's default for what the file lacked";
  EXPECT_EQ(FieldText(written.CloseText), "You want realy quit this tool?");

  Bytes longFile = RecordBytes(record);
  longFile.resize(1100, 0xEE);
  WriteBytes(file, longFile);
  CommandResult r = RunTool({file, "Title=Other"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: the 48 bytes after 1052"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(file).size(), sizeof(ConfigRecord));
}

TEST_F(ConfigToolWrite, IconByNumberOrNameInAnyCase) {
  struct Case {
    const char* value;
    int32_t index;
  } cases[] = {
      {"0", 0}, {"13", 13}, {"Logo", 1}, {"logo", 1}, {"TREE", 2}, {"Triangle", 13}, {"pc", 6},
  };
  for (const Case& c : cases) {
    WriteRecord(file, CalcRecord());
    CommandResult r = RunTool({file, std::string("IconIndex=") + c.value});
    EXPECT_EQ(r.status, 0) << c.value << r.err;
    EXPECT_EQ(r.err, "") << c.value;
    EXPECT_EQ(ReadRecord(file).IconIndex, c.index) << c.value;
  }
}

// The file can hold any 32-bit value and the tray tool reads it, so these are written,
// with the note printing would give.
TEST_F(ConfigToolWrite, UnusualNumbersAreWrittenWithAWarning) {
  struct Case {
    const char* assignment;
    const char* warning;
  } cases[] = {
      {"IconIndex=14", "warning: IconIndex is 14, outside 0 to 13"},
      {"IconIndex=-2147483648", "warning: IconIndex is -2147483648, outside 0 to 13"},
      {"CloseItem=2", "warning: CloseItem is 2, neither 0 nor 1"},
      {"CloseConfirm=2147483647", "warning: CloseConfirm is 2147483647, neither 0 nor 1"},
  };
  for (const Case& c : cases) {
    WriteRecord(file, CalcRecord());
    CommandResult r = RunTool({file, c.assignment});
    EXPECT_EQ(r.status, 0) << c.assignment << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
  }
  ConfigRecord written = ReadRecord(file);
  EXPECT_EQ(written.CloseConfirm, 2147483647);
}

TEST_F(ConfigToolWrite, CloseTextGoesIntoSpareTextUnlessSpareTextIsGiven) {
  struct Case {
    std::vector<std::string> assignments;
    const char* spare;
    const char* close;
  } cases[] = {
      {{"CloseText=Really?"}, "Really?", "Really?"},
      {{"SpareText=kept", "CloseText=Really?"}, "kept", "Really?"},
      {{"CloseText=Really?", "SpareText=kept"}, "kept", "Really?"},
      {{"SpareText=alone"}, "alone", "Quit Calc?"},
  };
  for (const Case& c : cases) {
    WriteRecord(file, CalcRecord());
    std::vector<std::string> args = {file};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    ASSERT_EQ(RunTool(args).status, 0);
    ConfigRecord written = ReadRecord(file);
    EXPECT_EQ(FieldText(written.SpareText), c.spare);
    EXPECT_EQ(FieldText(written.CloseText), c.close);
  }
}

TEST_F(ConfigToolWrite, TextsAreTakenAsGivenInUtf8) {
  WriteRecord(file, CalcRecord());
  const std::string title39(39, 'x');
  // 78 units: 38 characters and two beyond U+FFFF, two units each.
  const std::string line = std::string(38, 'a') + "\U0001F58A" + "\U0001F58A";
  CommandResult r = RunTool({file, "Title=" + title39, "AboutLine1=a=b  ", "AboutLine2=Gr\u00FC\u00DFe",
                             "AboutLine3=" + line, "AppletPath="});
  ASSERT_EQ(r.status, 0) << r.err;
  ConfigRecord written = ReadRecord(file);
  EXPECT_EQ(FieldText(written.Title), title39);
  EXPECT_EQ(FieldText(written.AboutLine1), "a=b  ");
  EXPECT_EQ(BoundedText(written.AboutLine2, 80), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(FieldText(written.AboutLine3), line);
  EXPECT_EQ(FieldText(written.AppletPath), "");
  // Nothing of the old text is left after the new terminator.
  EXPECT_EQ(written.Title[39], u'\0');
  EXPECT_EQ(written.AppletPath[1], u'\0');
}

// A link is written through: the file it names (here in another folder, through
// a relative link) gets the record, the link stays a link, and the save's
// temporary file was made beside the file, not beside the link.
TEST_F(ConfigToolWrite, ALinkIsWrittenThroughToItsFile) {
  std::filesystem::create_directory(dir.Path("real"));
  const std::string target = dir.Path("real/calc.tavro");
  WriteRecord(target, CalcRecord());
  ASSERT_EQ(symlink("real/calc.tavro", file.c_str()), 0);
  CommandResult r = RunTool({file, "Title=Other"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(file));
  EXPECT_EQ(FieldText(ReadRecord(target).Title), "Other");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"real", "tavro.tavro"}));
}

// What a save killed before its rename left (FILE.PID.new of a process that has
// ended) goes with the next save of the file; a running writer's stays.
TEST_F(ConfigToolWrite, AKilledSavesTemporaryFileGoesWithTheNextSave) {
  pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string dead = file + "." + std::to_string(ended) + ".new";
  const std::string running = file + "." + std::to_string(getpid()) + ".new";
  WriteRecord(file, CalcRecord());
  WriteBytes(dead, Bytes(500, 0x44));
  WriteBytes(running, Bytes(500, 0x45));
  ASSERT_EQ(RunTool({file, "Title=Other"}).status, 0);
  EXPECT_FALSE(Exists(dead));
  EXPECT_TRUE(Exists(running));
  EXPECT_EQ(FieldText(ReadRecord(file).Title), "Other");
}

TEST_F(ConfigToolWrite, AReadOnlyFileIsRefusedAndStaysAsItWas) {
  const Bytes old = RecordBytes(CalcRecord());
  WriteBytes(file, old);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  CommandResult r = RunTool({file, "Title=Other"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(file), old);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"tavro.tavro"});
}

TEST_F(ConfigToolWrite, UnwritableFolderIsReported) {
  std::string inMissingFolder = dir.Path("no/such/tavro.tavro");
  CommandResult r = RunTool({inMissingFolder, "Title=Calc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("does not exist; make it first"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(inMissingFolder));
}

}  // namespace
