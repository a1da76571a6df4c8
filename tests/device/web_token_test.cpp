// The web screen's kept token: made once and kept, mode 0600, read back on the
// next boot, made anew when asked, and a file that could have been read or put
// there by someone else refused, naming what to do and never the token.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "temp_dir.h"
#include "web/web_token.h"

namespace {

// Reads the whole file, trailing newline included, which is why callers compare with the token
// plus "\n". A file that cannot be opened reads as an empty string, so a missing file shows up as
// a failed comparison.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WebToken, IsKeptWithMode0600ReadBackAndRenewedOnlyWhenAsked) {
  TempDir dir;
  std::string path = TokenPathFor(dir.Path("device.sock")), error, first, again, renewed;
  EXPECT_EQ(path, dir.Path("device.sock.web-token"));
  ASSERT_TRUE(KeptWebToken(path, false, first, error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 07777 keeps the set-id and sticky bits as well as the permissions, so the mode must
  // be exactly 0600.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Contents(path), first + "\n");
  ASSERT_TRUE(KeptWebToken(path, false, again, error)) << error;
  EXPECT_EQ(again, first);
  ASSERT_TRUE(KeptWebToken(path, true, renewed, error)) << error;
  EXPECT_NE(renewed, first);
  EXPECT_EQ(Contents(path), renewed + "\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"device.sock.web-token"});  // nothing left beside it
}

TEST(WebToken, AFileThatIsNotSafelyTheUsersIsRefusedAndReplacedOnlyWithNewToken) {
  // A known value planted in the files, so that the test can search the error for it and tell it
  // from a renewed token.
  const std::string kToken = "0123456789abcdef0123456789abcdef";
  struct Case {
    const char* what;
    // Puts the unacceptable file at `path`; `dir` is the folder around it, for a case that needs a
    // second file.
    std::function<void(const std::string& path, const std::string& dir)> make;
    // The words that must come straight after the path and one space in the error.
    const char* says;
  } cases[] = {
      {"readable by others", [&](const std::string& p, const std::string&) {
         std::ofstream(p) << kToken << "\n";
         ::chmod(p.c_str(), 0644);
       }, "may be read or written by others (mode 0644, not 0600)"},
      {"writable by the group", [&](const std::string& p, const std::string&) {
         std::ofstream(p) << kToken << "\n";
         ::chmod(p.c_str(), 0620);
       }, "may be read or written by others (mode 0620, not 0600)"},
      {"a link", [&](const std::string& p, const std::string& d) {
         // The target is a plain 0600 file holding a token, so the link itself is the only thing
         // left to refuse.
         std::ofstream(d + "/elsewhere") << kToken << "\n";
         ::chmod((d + "/elsewhere").c_str(), 0600);
         ASSERT_EQ(::symlink((d + "/elsewhere").c_str(), p.c_str()), 0);
       }, "cannot be opened"},
      {"a folder", [&](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); }, "is not a regular file"},
      {"no token in it", [&](const std::string& p, const std::string&) {
         std::ofstream(p) << "not a token\n";
         ::chmod(p.c_str(), 0600);
       }, "holds no token"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so no file of an earlier one is met.
    TempDir dir;
    std::string path = TokenPathFor(dir.Path("device.sock")), token, error;
    c.make(path, dir.path());
    EXPECT_FALSE(KeptWebToken(path, false, token, error)) << c.what;
    EXPECT_NE(error.find(path + " " + c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find("--new-token"), std::string::npos) << c.what;
    EXPECT_EQ(error.find(kToken), std::string::npos) << c.what;
    EXPECT_TRUE(token.empty()) << c.what;
    if (std::string(c.what) == "a folder") continue;  // a folder is not renamed over
    ASSERT_TRUE(KeptWebToken(path, true, token, error)) << c.what << ": " << error;
    EXPECT_NE(token, kToken) << c.what;
    struct stat st {};
    // lstat does not follow links: had the renewal written through the link, S_ISREG would fail
    // here, where stat would have reported the target.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.what;
  }
}

}  // namespace
