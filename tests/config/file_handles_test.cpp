// Open files as handles: reading, writing, closing, and handles that are no file's.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_handles.h"
#include "platform.h"
#include "temp_dir.h"
#include "utf16.h"

namespace {

// Checks the handle calls against plain POSIX operations on the same files. A test gets a handle
// from CreateFileW on a file in its own temporary folder, or from MakeFileHandle on a raw
// descriptor, and passes it to ReadFile, WriteFile and CloseHandle. The outcome is judged by the
// return value, the byte count, the last error and, where that is not enough, the state of the
// descriptor behind the handle.
class FileHandlesTest : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialized in declaration order, and both paths below
  // are built from it.
  TempDir dir;
  std::string file = dir.Path("file");
  std::u16string wideFile = dir.WidePath("file");

  HANDLE Open(DWORD access, DWORD disposition) {
    return CreateFileW(wideFile.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  }
};

TEST_F(FileHandlesTest, ReadStopsShortAtTheEndOfTheFileWithoutError) {
  HANDLE h = Open(GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "abcdefgh", 8, &written, nullptr));
  EXPECT_EQ(written, 8u);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));

  h = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  // Preset to a value no read here returns, so a call that left the count unset would show.
  DWORD read = 99;
  EXPECT_TRUE(ReadFile(h, buffer, 5, &read, nullptr));
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(buffer, 5), "abcde");
  // Asks for 16 bytes with 3 left (8 written, 5 read): the short count is the only sign of the
  // end, and the call still succeeds.
  EXPECT_TRUE(ReadFile(h, buffer, 16, &read, nullptr));
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(std::string(buffer, 3), "fgh");
  EXPECT_TRUE(ReadFile(h, buffer, 16, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(FileHandlesTest, TransfersAgainstTheOpenModeAreDenied) {
  HANDLE h = Open(GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[4];
  DWORD count = 99;
  // The refused read must also set the count to 0, so a caller that looks only at the count finds
  // no bytes.
  EXPECT_FALSE(ReadFile(h, buffer, 4, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(count, 0u);
  CloseHandle(h);

  h = Open(GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFile(h, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(h);
}

TEST_F(FileHandlesTest, WriteToAFullDiskFails) {
  // On Linux, writes to this device fail with ENOSPC, which gives a full disk without filling one.
  int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  HANDLE h = MakeFileHandle(fd);
  DWORD written = 99;
  EXPECT_FALSE(WriteFile(h, "abc", 3, &written, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(CloseHandle(h));
}

// Handles that name no open file are refused, never turned into some descriptor.
TEST_F(FileHandlesTest, HandlesOfNoOpenFileAreRefused) {
  HANDLE h = Open(GENERIC_READ, OPEN_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(CloseHandle(h));
  char buffer[4];
  DWORD count = 0;
  // A handle already closed, the two special values, and the numbers 1 and 2, which are the
  // descriptors of standard output and standard error: a handle simply cast to a descriptor would
  // write into the test's own output.
  const HANDLE bad[] = {h, nullptr, INVALID_HANDLE_VALUE, reinterpret_cast<HANDLE>(1),
                        reinterpret_cast<HANDLE>(static_cast<uintptr_t>(STDOUT_FILENO + 1))};
  for (HANDLE b : bad) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(FileHandleFd(b), -1);
    EXPECT_FALSE(ReadFile(b, buffer, 4, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(b, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(b));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  }
  // A failed open's -1 can be passed straight in and comes out as the invalid handle.
  EXPECT_EQ(MakeFileHandle(-1), INVALID_HANDLE_VALUE);
}

// A full table refuses the next file and closes its descriptor; a freed slot is
// used again.
TEST_F(FileHandlesTest, TableOfOpenFilesIsBounded) {
  std::vector<HANDLE> handles;
  // Expects the whole table to be free, so a handle left open earlier in the same process would
  // make one of these opens fail.
  for (int i = 0; i < kMaxOpenFiles; ++i) {
    HANDLE h = Open(GENERIC_READ, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << i;
    for (HANDLE other : handles) ASSERT_NE(h, other);
    handles.push_back(h);
  }
  // Opened directly, so that the descriptor's number is known and can be examined after the
  // refusal.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(MakeFileHandle(fd), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_OPEN_FILES);
  // F_GETFD fails on a closed descriptor. MakeFileHandle owns what it is given even when it
  // refuses it, so the caller must not close it again.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);  // closed
  EXPECT_TRUE(CloseHandle(handles.back()));
  handles.pop_back();
  HANDLE again = Open(GENERIC_READ, OPEN_EXISTING);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  handles.push_back(again);
  for (HANDLE h : handles) EXPECT_TRUE(CloseHandle(h));
}

// The record's ten reads on a file opened to read with no sharing, over files of
// several lengths (whole, cut through a field, empty, longer): each read gives the
// bytes a plain read would, and the file's offset shows that the first read took
// the whole file at once.
TEST_F(FileHandlesTest, AReadOnlyOpenReadsAheadAndServesTheFieldsFromItsBuffer) {
  // The sizes add up to 1052, the first length below. With 887 bytes the eighth read starts at 884
  // and gets 3 of its 4 bytes, and the two after it get none.
  const DWORD fields[] = {160, 160, 80, 160, 160, 160, 4, 4, 4, 160};
  for (std::size_t length : {std::size_t{1052}, std::size_t{887}, std::size_t{0}, std::size_t{5000}}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7);
    int w = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_EQ(write(w, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(w);
    HANDLE h = Open(GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::size_t at = 0;
    for (DWORD size : fields) {
      std::string got(size, '\1');
      DWORD count = 99;
      ASSERT_TRUE(ReadFile(h, got.data(), size, &count, nullptr));
      // The inner minimum keeps the unsigned subtraction from wrapping once the position has
      // passed the end, as with position 888 in 887 bytes.
      std::size_t expected = std::min<std::size_t>(size, length - std::min(at, length));
      ASSERT_EQ(count, expected);
      EXPECT_EQ(got.substr(0, count), bytes.substr(std::min(at, length), count));
      // The offset is already at the smaller of the length and 4096 after the first 160 bytes and
      // must stay there: the later reads fit in what was fetched, even for the 5000-byte file.
      EXPECT_EQ(lseek(FileHandleFd(h), 0, SEEK_CUR), static_cast<off_t>(std::min<std::size_t>(length, 4096)));
      at += size;
    }
    EXPECT_TRUE(CloseHandle(h));
  }
}

// An open that lets a writer in, or writes itself, reads from the file at each
// call: bytes written between two reads are seen.
TEST_F(FileHandlesTest, AnOpenThatLetsWritersInReadsTheFileAtEachCall) {
  struct Case {
    DWORD access, share;
  } cases[] = {{GENERIC_READ, FILE_SHARE_WRITE}, {GENERIC_READ | GENERIC_WRITE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.access + c.share);
    int w = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_EQ(write(w, "abcd", 4), 4);
    HANDLE h = CreateFileW(wideFile.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char got[4] = {};
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(h, got, 2, &count, nullptr));
    // Changes bytes 2 and 3 after the handle has read only 0 and 1. A read that had fetched ahead
    // would still return "cd". The explicit offset makes the write independent of w's own
    // position.
    ASSERT_EQ(pwrite(w, "XY", 2, 2), 2);
    ASSERT_TRUE(ReadFile(h, got, 2, &count, nullptr));
    EXPECT_EQ(std::string(got, count), "XY");
    close(w);
    EXPECT_TRUE(CloseHandle(h));
  }
}

}  // namespace
