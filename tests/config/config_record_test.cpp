// Reading the configuration file: the defaults, missing, empty, short and long
// files, and texts without terminators.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "config_record.h"
#include "record_builder.h"
#include "record_helpers.h"
#include "temp_dir.h"
#include "utf16.h"

namespace {

// Checks how LoadConfig fills a record from a file: the bytes present replace those at the same
// offsets, and the rest of the record keeps what the caller put there. Each load test therefore
// sets the record first, from a program's defaults or a byte pattern, then loads and compares.
// Whole records are compared as raw bytes, and Text turns single fields into UTF-8 where readable
// values matter.
template <std::size_t N>
std::string Text(const WCHAR (&field)[N]) {
  // N comes from the array type, so the bound passed is the field's own length, even for a text
  // that has no terminator.
  return ToUtf8(BoundedText(field, N));
}

// Holds just what differs between the two programs; ExpectDefaults has the values they share.
struct ProgramDefaults {
  const char* program;
  void (*set)(ConfigRecord*);
  int32_t closeConfirm;
  const char* closeText;
};

constexpr ProgramDefaults kPrograms[] = {
    {"tray", SetTrayDefaults, 1, "You want realy quit this tool?"},
    {"setup", SetSetupDefaults, 0, ""},
};

void ExpectDefaults(const ConfigRecord& record, const ProgramDefaults& program) {
  EXPECT_EQ(Text(record.SpareText), "");
  EXPECT_EQ(Text(record.AppletPath), "");
  EXPECT_EQ(Text(record.Title), "");
  EXPECT_EQ(Text(record.AboutLine1), "");
  EXPECT_EQ(Text(record.AboutLine2), "");
  EXPECT_EQ(Text(record.AboutLine3), "");
  EXPECT_EQ(record.CloseItem, 1);
  EXPECT_EQ(record.IconIndex, 0);
  EXPECT_EQ(record.CloseConfirm, program.closeConfirm);
  EXPECT_EQ(Text(record.CloseText), program.closeText);
}

class LoadConfigTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.Path("tavro.tavro");
  std::u16string wideFile = dir.WidePath("tavro.tavro");
};

TEST_F(LoadConfigTest, MissingFileIsCreatedEmptyAndEmptyFileKeepsEachProgramsDefaults) {
  for (const ProgramDefaults& program : kPrograms) {
    SCOPED_TRACE(program.program);
    // The load for one program leaves a file behind, so it must go before the next program can
    // meet a missing one.
    std::remove(file.c_str());
    ConfigRecord record;
    program.set(&record);
    const Bytes defaults = RecordBytes(record);

    LoadConfig(wideFile.c_str(), &record);
    ASSERT_TRUE(Exists(file));
    EXPECT_TRUE(ReadBytes(file).empty());
    EXPECT_EQ(RecordBytes(record), defaults);

    // The first load met no file; this one meets the empty file that it made.
    LoadConfig(wideFile.c_str(), &record);
    EXPECT_EQ(RecordBytes(record), defaults);
    // The byte comparisons show that loading changed nothing; this checks that the defaults were
    // the right values to begin with.
    ExpectDefaults(record, program);
  }
}

TEST_F(LoadConfigTest, UnopenableFileLeavesRecordAsItWas) {
  ConfigRecord record = PatternRecord(1);
  const std::u16string missingFolder = dir.WidePath("no/such/folder/tavro.tavro");
  LoadConfig(missingFolder.c_str(), &record);
  EXPECT_EQ(RecordBytes(record), RecordBytes(PatternRecord(1)));
}

// A file of any length up to the record's: the bytes present land at their offsets,
// whatever field they cut through, and every byte after them keeps its prior value.
TEST_F(LoadConfigTest, ShortFileFillsBytesPresentAndKeepsTheRest) {
  const Bytes fileBytes = RecordBytes(PatternRecord(1));
  const Bytes prior = RecordBytes(PatternRecord(2));
  // Cuts on and beside field borders, such as 160 (AppletPath), 880 (CloseItem), 884 (IconIndex)
  // and 892 (CloseText), and inside fields, where an odd length in a text splits one of its units.
  const std::size_t lengths[] = {0,   1,   2,   159, 160, 161, 319, 321, 400, 719,
                                 879, 880, 881, 884, 886, 891, 892, 893, 1051, 1052};
  for (std::size_t length : lengths) {
    SCOPED_TRACE("file of " + std::to_string(length) + " bytes");
    WriteBytes(file, Bytes(fileBytes.begin(), fileBytes.begin() + length));
    ConfigRecord record = RecordFromBytes(prior);
    LoadConfig(wideFile.c_str(), &record);
    Bytes expected(fileBytes.begin(), fileBytes.begin() + length);
    // For a length of 886 this gives 886 bytes of the file and then 166 prior ones, so IconIndex
    // is half new and half old.
    expected.insert(expected.end(), prior.begin() + length, prior.end());
    EXPECT_EQ(RecordBytes(record), expected);
  }
}

TEST_F(LoadConfigTest, FileOf880BytesSetsTheSixTextsAndKeepsTheTrayDefaultsAfterThem) {
  const ConfigRecord written = SetupRecord()
                                   .SpareText(u"spare")
                                   .AppletPath(u"\\windows\\calc.exe")
                                   .Title(u"Calc")
                                   .AboutLine1(u"one")
                                   .AboutLine2(u"two")
                                   .AboutLine3(u"three")
                                   .CloseItem(7)
                                   .IconIndex(7)
                                   .CloseConfirm(7)
                                   .CloseText(u"never read");
  Bytes bytes = RecordBytes(written);
  // The six texts take 5 x 160 + 80 = 880 bytes, so the cut drops everything from CloseItem on,
  // and the 7s set above must not appear in the record.
  bytes.resize(880);
  WriteBytes(file, bytes);

  ConfigRecord record;
  SetTrayDefaults(&record);
  LoadConfig(wideFile.c_str(), &record);
  EXPECT_EQ(Text(record.SpareText), "spare");
  EXPECT_EQ(Text(record.AppletPath), "\\windows\\calc.exe");
  EXPECT_EQ(Text(record.Title), "Calc");
  EXPECT_EQ(Text(record.AboutLine1), "one");
  EXPECT_EQ(Text(record.AboutLine2), "two");
  EXPECT_EQ(Text(record.AboutLine3), "three");
  EXPECT_EQ(record.CloseItem, 1);
  EXPECT_EQ(record.IconIndex, 0);
  EXPECT_EQ(record.CloseConfirm, 1);
  EXPECT_EQ(Text(record.CloseText), "You want realy quit this tool?");
}

TEST_F(LoadConfigTest, BytesAfterTheRecordAreIgnoredAndTheFileIsLeftAlone) {
  Bytes bytes = RecordBytes(PatternRecord(1));
  bytes.insert(bytes.end(), 500, 0x5A);
  WriteBytes(file, bytes);
  ConfigRecord record = PatternRecord(2);
  LoadConfig(wideFile.c_str(), &record);
  EXPECT_EQ(RecordBytes(record), RecordBytes(PatternRecord(1)));
  // Reading must not shorten the file: all 1552 bytes stay, the record's 1052 and the 500 after
  // them.
  EXPECT_EQ(ReadBytes(file), bytes);
}

// Another tool shows a text that fills its field, so the record keeps the file's
// bytes exactly, the last unit of every field included.
TEST_F(LoadConfigTest, TextsWithoutTerminatorsAreKeptAsRead) {
  const Bytes bytes = RecordBytes(PatternRecord(3));
  WriteBytes(file, bytes);
  ConfigRecord record;
  SetTrayDefaults(&record);
  LoadConfig(wideFile.c_str(), &record);
  EXPECT_EQ(RecordBytes(record), bytes);
  // This is the last unit of the field: a 0 here would mean that loading had put in a terminator
  // of its own.
  EXPECT_NE(record.Title[kConfigTitleChars - 1], 0);
  EXPECT_NE(record.CloseText[kConfigTextChars - 1], 0);
}

TEST(ConfigRecordTest, DefaultPathIsTheDevicesBackslashPath) {
  EXPECT_EQ(ToUtf8(kDefaultConfigPath), "\\windows\\tavro.tavro");
}

}  // namespace
