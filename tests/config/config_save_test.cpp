// Writing the configuration file: the layout on disk, the round trip, and saves that
// cannot complete.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "config_record.h"
#include "record_builder.h"
#include "record_helpers.h"
#include "temp_dir.h"

namespace {

// Every field set, texts with non-ASCII units, a surrogate pair, and bytes after
// their terminators; integers outside 0 and 1.
ConfigRecord FullRecord() {
  using namespace std::string_view_literals;
  return SetupRecord()
      .SpareText(u"Really quit?")
      .AppletPath(u"\\windows\\calc.exe")
      .Title(u"Calc\0after the terminator"sv)
      .AboutLine1(u"Gr\u00FC\u00DFe")
      .AboutLine2(u"\U0001F58A pen")
      .AboutLine3(u"line three")
      .CloseItem(2)
      .IconIndex(-5)
      .CloseConfirm(INT32_MIN)
      .CloseText(u"Really quit?");
}

int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  uint32_t v = bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
               static_cast<uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<int32_t>(v);
}

class SaveConfigTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.Path("tavro.tavro");
  // The save's temporary file: beside the file, named for the writing process.
  std::string temp = file + "." + std::to_string(getpid()) + ".new";
  std::u16string wideFile = dir.WidePath("tavro.tavro");
};

TEST_F(SaveConfigTest, WritesTheFieldsEndToEndLittleEndian) {
  const ConfigRecord record = FullRecord();
  SaveConfig(wideFile.c_str(), &record);
  const Bytes bytes = ReadBytes(file);
  ASSERT_EQ(bytes.size(), 1052u);
  EXPECT_EQ(bytes, RecordBytes(record));
  // Spot checks against the file layout itself, independent of the struct.
  EXPECT_EQ(bytes[160], '\\');
  EXPECT_EQ(bytes[161], 0);
  EXPECT_EQ(bytes[320], 'C');
  EXPECT_EQ(bytes[330], 'a');  // the byte after Title's terminator went out too
  EXPECT_EQ(bytes[404], 0xFC);  // U+00FC, third unit of AboutLine1, low byte first
  EXPECT_EQ(bytes[405], 0x00);
  EXPECT_EQ(Int32At(bytes, 880), 2);
  EXPECT_EQ(Int32At(bytes, 884), -5);
  EXPECT_EQ(Int32At(bytes, 888), INT32_MIN);
  EXPECT_EQ(bytes[892], 'R');
}

TEST_F(SaveConfigTest, RoundTripGivesBackEveryField) {
  const ConfigRecord written = FullRecord();
  SaveConfig(wideFile.c_str(), &written);
  ConfigRecord read = PatternRecord(5);
  LoadConfig(wideFile.c_str(), &read);
  EXPECT_EQ(RecordBytes(read), RecordBytes(written));

  const ConfigRecord unterminated = PatternRecord(6);
  SaveConfig(wideFile.c_str(), &unterminated);
  LoadConfig(wideFile.c_str(), &read);
  EXPECT_EQ(RecordBytes(read), RecordBytes(unterminated));
}

// Whatever was at the path or at the temporary name before, a save leaves the
// record at the path and nothing at the temporary name.
TEST_F(SaveConfigTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
  struct Before {
    const char* name;
    Bytes file;  // empty: no file
    Bytes temp;  // empty: no temporary file
  };
  const Before cases[] = {
      {"no file yet", {}, {}},
      {"a longer file", Bytes(2000, 0x33), {}},
      {"a leftover temporary file", RecordBytes(PatternRecord(1)), Bytes(3000, 0x44)},
  };
  const ConfigRecord record = FullRecord();
  for (const Before& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    std::remove(temp.c_str());
    if (!c.file.empty()) WriteBytes(file, c.file);
    if (!c.temp.empty()) WriteBytes(temp, c.temp);
    SaveConfig(wideFile.c_str(), &record);
    EXPECT_EQ(ReadBytes(file), RecordBytes(record));
    EXPECT_FALSE(Exists(temp));
  }
}

// A link left at the temporary name is taken away, never written through: what it
// points to stays as it was, and the link does not become the file.
TEST_F(SaveConfigTest, ALinkAtTheTemporaryNameIsNotFollowed) {
  const std::string other = dir.Path("other.txt");
  const Bytes precious(100, 0x55);
  WriteBytes(other, precious);
  ASSERT_EQ(symlink(other.c_str(), temp.c_str()), 0);
  const ConfigRecord record = FullRecord();
  SaveConfig(wideFile.c_str(), &record);
  EXPECT_EQ(ReadBytes(other), precious);
  EXPECT_FALSE(std::filesystem::is_symlink(file));
  EXPECT_EQ(ReadBytes(file), RecordBytes(record));
  EXPECT_FALSE(Exists(temp));
}

// Saves that fail at each step: the temporary file cannot be created, cannot be
// written, or cannot be renamed into place. Each failure is real for root too,
// since none of them rests on permissions.
TEST_F(SaveConfigTest, FailedSaveLeavesTheOldFileAsItWas) {
  const Bytes old = RecordBytes(PatternRecord(1));
  const ConfigRecord record = FullRecord();

  {
    SCOPED_TRACE("temporary name taken by a folder");
    WriteBytes(file, old);
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
    SaveConfig(wideFile.c_str(), &record);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_TRUE(std::filesystem::is_directory(temp));  // not ours to remove
    rmdir(temp.c_str());
  }
  {
    SCOPED_TRACE("writes stop short: a file size limit below the record's size");
    WriteBytes(file, old);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    limit.rlim_cur = 500;  // the write of AboutLine2 comes out short, then none go
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    SaveConfig(wideFile.c_str(), &record);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_FALSE(Exists(temp));
  }
  {
    SCOPED_TRACE("rename fails: a folder stands at the path");
    std::remove(file.c_str());
    ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
    WriteBytes(file + "/inside", old);
    SaveConfig(wideFile.c_str(), &record);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(ReadBytes(file + "/inside"), old);
    EXPECT_FALSE(Exists(temp));
  }
  {
    SCOPED_TRACE("the folder is missing");
    const std::u16string missing = dir.WidePath("gone/tavro.tavro");
    SaveConfig(missing.c_str(), &record);
    EXPECT_FALSE(Exists(dir.Path("gone")));
  }
}

// A save says whether it wrote the file and, when it did not, why, by the
// platform's code: the setup tells the person from it.
TEST_F(SaveConfigTest, ASaveReturnsWhyItFailed) {
  const ConfigRecord record = FullRecord();
  WriteBytes(file, RecordBytes(PatternRecord(1)));
  EXPECT_EQ(SaveConfig(wideFile.c_str(), &record), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(SaveConfig(wideFile.c_str(), &record), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  {
    SCOPED_TRACE("writes stop short");
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limit = saved;
    limit.rlim_cur = 500;
    void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    DWORD error = SaveConfig(wideFile.c_str(), &record);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedHandler);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_FALSE(Exists(temp));
  }
  const std::u16string missing = dir.WidePath("gone/tavro.tavro");
  DWORD error = SaveConfig(missing.c_str(), &record);
  EXPECT_TRUE(error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) << error;
}

// A save keeps what the file was: a file it may overwrite keeps its permissions;
// a read-only one (no write permission, for the superuser too) is left as it was,
// as an overwrite of it would have failed.
TEST_F(SaveConfigTest, TheFilesPermissionsStayAndAReadOnlyFileIsNotReplaced) {
  struct Case {
    mode_t mode;
    bool replaced;
  } cases[] = {{0600, true}, {0640, true}, {0664, true}, {0444, false}, {0400, false}};
  const Bytes old = RecordBytes(PatternRecord(1));
  const ConfigRecord record = FullRecord();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::remove(file.c_str());
    WriteBytes(file, old);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
    SaveConfig(wideFile.c_str(), &record);
    EXPECT_EQ(ReadBytes(file), c.replaced ? RecordBytes(record) : old);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.mode);
    EXPECT_FALSE(Exists(temp));
  }
}

// Paths about as long as the temporary name's buffer: no save may write past it.
TEST_F(SaveConfigTest, OverlongPathsStayInsideTheBuffer) {
  const ConfigRecord record = FullRecord();
  std::vector<std::size_t> lengths = {9000};
  for (std::size_t length = 4090; length <= 4100; ++length) lengths.push_back(length);
  for (std::size_t length : lengths) {
    std::u16string path = dir.WidePath("");
    path.resize(length, u'x');
    SaveConfig(path.c_str(), &record);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("")));
}

}  // namespace
