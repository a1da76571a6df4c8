// Opening, renaming and deleting files by host path.
#include <sys/stat.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "file_handles.h"
#include "platform.h"
#include "temp_dir.h"
#include "utf16.h"

namespace {

// Checks the path calls CreateFileW, MoveFileExW and DeleteFileW by their effect on a real folder.
// Most tests walk a table: a row sets up the files it needs, makes one call, and compares the
// result and the last error with the row, then the bytes, existence or permissions left on disk.
// Rows share the same paths, so a loop either puts the starting state back before the call or
// relies on refused calls having changed nothing.
const Bytes kOld = {'o', 'l', 'd'};

// Gives each test a fresh folder and the path of a file that does not exist yet, in the narrow
// form for host calls and the wide form for the calls under test. The folder is declared first
// because the two paths are initialized from it.
class HostFilesTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string file = dir.Path("file");
  std::u16string wideFile = dir.WidePath("file");

  // Opens with no sharing and no template; a test that needs a template calls CreateFileW itself.
  HANDLE Open(const std::u16string& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
};

// Each disposition with the file there or not: whether the open succeeds, the
// error it leaves, and what the file holds afterwards (nullopt: no file).
TEST_F(HostFilesTest, DispositionsCreateOpenAndTruncateAsThePlatformDoes) {
  struct Case {
    const char* name;
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    std::optional<Bytes> after;
  };
  const Case cases[] = {
      {"CREATE_NEW, there", CREATE_NEW, true, false, ERROR_FILE_EXISTS, kOld},
      {"CREATE_NEW, missing", CREATE_NEW, false, true, ERROR_SUCCESS, Bytes{}},
      {"CREATE_ALWAYS, there", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, Bytes{}},
      {"CREATE_ALWAYS, missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, Bytes{}},
      {"OPEN_EXISTING, there", OPEN_EXISTING, true, true, ERROR_SUCCESS, kOld},
      {"OPEN_EXISTING, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, std::nullopt},
      {"OPEN_ALWAYS, there", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, kOld},
      {"OPEN_ALWAYS, missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, Bytes{}},
      {"TRUNCATE_EXISTING, there", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, Bytes{}},
      {"TRUNCATE_EXISTING, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND,
       std::nullopt},
  };
  // The mask can only be read by setting it, so it is set to 0 and put back at once.
  mode_t mask = umask(0);
  umask(mask);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    if (c.exists) WriteBytes(file, kOld);
    // A stale error that no row expects: rows with ERROR_SUCCESS pass only if the successful open
    // itself resets the last error.
    SetLastErrorCode(ERROR_GEN_FAILURE);
    HANDLE h = Open(wideFile, GENERIC_READ | GENERIC_WRITE, c.disposition);
    // Read straight after the open, before CloseHandle or another call can change it.
    EXPECT_EQ(GetLastError(), c.error);
    if (c.opens) {
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      EXPECT_NE(h, nullptr);
      EXPECT_TRUE(CloseHandle(h));
    } else {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(Exists(file), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(ReadBytes(file), *c.after);
    }
    struct stat info;
    // Only a file this open created has permissions to check; one that was there got its mode from
    // WriteBytes. With a mask of 022 the result is 0644, with 077 it is 0600.
    if (!c.exists && c.opens && stat(file.c_str(), &info) == 0) {
      EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);
    }
  }
}

TEST_F(HostFilesTest, OpenFailsWithThePlatformsErrors) {
  ASSERT_EQ(mkdir(dir.Path("folder").c_str(), 0755), 0);
  // Half of a surrogate pair stands for no character and has no valid UTF-8 form, so no host path
  // can be made from it.
  const std::u16string unpaired = dir.WidePath("x") + u'\xD800';
  struct Case {
    const char* name;
    std::u16string path;
    DWORD access;
    DWORD disposition;
    DWORD error;
  };
  // The file at wideFile is missing throughout, so the two rows that expect
  // ERROR_INVALID_PARAMETER for it also show that the arguments are judged before the file is
  // looked up; otherwise the truncating row would report a missing file.
  const Case cases[] = {
      {"missing folder", dir.WidePath("none/file"), GENERIC_READ, OPEN_ALWAYS,
       ERROR_PATH_NOT_FOUND},
      {"a folder, existing", dir.WidePath("folder"), GENERIC_READ, OPEN_EXISTING,
       ERROR_ACCESS_DENIED},
      {"a folder, open always", dir.WidePath("folder"), GENERIC_READ, OPEN_ALWAYS,
       ERROR_ACCESS_DENIED},
      {"unknown disposition", wideFile, GENERIC_READ, 6, ERROR_INVALID_PARAMETER},
      {"truncate without write access", wideFile, GENERIC_READ, TRUNCATE_EXISTING,
       ERROR_INVALID_PARAMETER},
      {"empty path", u"", GENERIC_READ, OPEN_ALWAYS, ERROR_PATH_NOT_FOUND},
      {"unpaired surrogate", unpaired, GENERIC_WRITE, CREATE_ALWAYS, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Open(c.path, c.access, c.disposition), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
  EXPECT_EQ(CreateFileW(nullptr, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  // The refused opens must leave nothing behind, although several rows use dispositions that
  // create files.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path("folder")));
  EXPECT_FALSE(Exists(file));
}

// A file without write permission is read-only, as with the platform's attribute:
// no open that writes or empties it succeeds, whoever runs the test, and the file
// stays whole. Reading it still works.
TEST_F(HostFilesTest, AReadOnlyFileIsNeitherWrittenNorEmptied) {
  struct Case {
    const char* name;
    DWORD access;
    DWORD disposition;
    bool opens;
  };
  // The replace row asks only for read access, yet must be refused because CREATE_ALWAYS would
  // empty the file.
  const Case cases[] = {
      {"write, existing", GENERIC_WRITE, OPEN_EXISTING, false},
      {"write, open always", GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false},
      {"replace", GENERIC_READ, CREATE_ALWAYS, false},
      {"truncate", GENERIC_WRITE, TRUNCATE_EXISTING, false},
      {"read", GENERIC_READ, OPEN_EXISTING, true},
  };
  WriteBytes(file, kOld);
  // Permission bits do not stop root at the host's own open, so the refusals cannot rest on the
  // host's check alone.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h = Open(wideFile, c.access, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    } else {
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    // Checked after each row because the rows share one file: a file emptied by one open shows at
    // that row.
    EXPECT_EQ(ReadBytes(file), kOld);
  }
}

// A new file takes the permissions of CreateFileW's template; opening a file that
// is there leaves its own.
TEST_F(HostFilesTest, ANewFileTakesTheTemplatesPermissions) {
  const std::string model = dir.Path("model");
  WriteBytes(model, kOld);
  // Set by chmod, which the mask does not affect, and different from both the usual 0644 and the
  // 0640 below, so the source of a new file's mode is plain.
  ASSERT_EQ(chmod(model.c_str(), 0604), 0);
  // Stays open across the loop, since both opens below are given it as their template.
  HANDLE modelHandle = Open(dir.WidePath("model"), GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(modelHandle, INVALID_HANDLE_VALUE);
  struct Case {
    const char* name;
    bool exists;
    mode_t after;
  } cases[] = {{"made", false, 0604}, {"there", true, 0640}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(file.c_str());
    if (c.exists) {
      WriteBytes(file, kOld);
      ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    }
    HANDLE h = CreateFileW(wideFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, modelHandle);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Compared without allowing for the mask, unlike the test of dispositions: the new file must
    // have exactly the template's bits.
    EXPECT_EQ(info.st_mode & 0777, c.after);
  }
  CloseHandle(modelHandle);
}

// Host paths are used as given: UTF-8 on disk, and a backslash is part of a name.
TEST_F(HostFilesTest, PathsAreTakenAsGiven) {
  const std::u16string names[] = {u"Gr\u00FC\u00DFe \U0001F58A.tavro", u"a\\b.tavro"};
  for (const std::u16string& name : names) {
    // Path("") ends in a slash, so the name can be appended to it in its wide form, untouched by
    // any conversion before the call.
    HANDLE h = Open(ToUtf16(dir.Path("")) + name, GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Looks the name up through the host: a backslash taken as a separator would have pointed into
    // a folder "a" that is not there.
    EXPECT_TRUE(Exists(dir.Path(ToUtf8(name))));
  }
}

TEST_F(HostFilesTest, MoveRenamesAndReplacesOnlyWhenAsked) {
  struct Case {
    const char* name;
    DWORD flags;
    bool destExists;
    bool moves;
    DWORD error;
  };
  // The unknown flag is tried with the destination missing, where a plain move would succeed, so
  // only the flag can cause the refusal.
  const Case cases[] = {
      {"replace, destination there", MOVEFILE_REPLACE_EXISTING, true, true, 0},
      {"replace, destination missing", MOVEFILE_REPLACE_EXISTING, false, true, 0},
      {"no replace, destination there", 0, true, false, ERROR_ALREADY_EXISTS},
      {"no replace, destination missing", 0, false, true, 0},
      {"unknown flag", 0x100, false, false, ERROR_INVALID_PARAMETER},
  };
  const std::string dest = dir.Path("dest");
  const std::u16string wideDest = dir.WidePath("dest");
  const Bytes source = {'s', 'r', 'c'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(dest.c_str());
    // Written again for each row, because a successful move takes the source away.
    WriteBytes(file, source);
    if (c.destExists) WriteBytes(dest, kOld);
    SetLastErrorCode(0);
    // The call returns an integer BOOL, so the expected bool is turned into TRUE or FALSE for the
    // comparison.
    EXPECT_EQ(MoveFileExW(wideFile.c_str(), wideDest.c_str(), c.flags), c.moves ? TRUE : FALSE);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(Exists(file), !c.moves);
    if (c.moves) {
      EXPECT_EQ(ReadBytes(dest), source);
    } else {
      // A refused move must leave both ends alone: the source still there, and the destination
      // either missing as before or with its old bytes.
      EXPECT_EQ(Exists(dest), c.destExists);
      if (c.destExists) {
        EXPECT_EQ(ReadBytes(dest), kOld);
      }
    }
  }
  std::remove(file.c_str());
  EXPECT_FALSE(MoveFileExW(wideFile.c_str(), wideDest.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(HostFilesTest, DeleteRemovesFilesOnly) {
  WriteBytes(file, kOld);
  EXPECT_TRUE(DeleteFileW(wideFile.c_str()));
  EXPECT_FALSE(Exists(file));
  // The second delete finds the folder but no file, while the next one lacks the folder itself;
  // the two give different errors.
  EXPECT_FALSE(DeleteFileW(wideFile.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  const std::u16string inMissing = dir.WidePath("none/file");
  EXPECT_FALSE(DeleteFileW(inMissing.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A folder now takes the name of the deleted file. It is empty, so the refusal is due to its
  // being a folder and not to its contents.
  ASSERT_EQ(mkdir(file.c_str(), 0755), 0);
  EXPECT_FALSE(DeleteFileW(wideFile.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
