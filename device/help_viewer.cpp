#include "help_viewer.h"

#include <unistd.h>

#include "platform_defs.h"
#include "utf16.h"

namespace {

// The most of a page the viewer reads.
constexpr std::size_t kMaxPage = 256 * 1024;

// The page's bytes, or false with why not. Opened as the device's programs open
// files: regular files only, never through a link.
bool ReadPageFile(const Shell& shell, std::u16string_view path, std::string& bytes, std::string& why) {
  uint32_t error = 0;
  // An empty path skips OpenFile, so `error` stays 0 and the reason is chosen by the path alone.
  int fd = path.empty() ? -1 : shell.OpenFile(path, GENERIC_READ, OPEN_EXISTING, error);
  if (fd < 0) {
    why = path.empty() ? "no page was named" : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                                                   ? "there is no such page on the device"
                                                   : "the page cannot be opened";
    return false;
  }
  char buffer[16384];
  ssize_t n;
  while (bytes.size() < kMaxPage && (n = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  // The size is checked before each read, so short reads can carry the last one past the limit by
  // less than a buffer; the excess is cut here.
  if (bytes.size() > kMaxPage) bytes.resize(kMaxPage);
  return true;
}

std::u16string Trimmed(std::u16string_view s) {
  std::size_t b = s.find_first_not_of(u' ');
  // A command line of blanks becomes an empty path, which is reported as no page named.
  if (b == std::u16string_view::npos) return u"";
  std::size_t e = s.find_last_not_of(u' ');
  return std::u16string(s.substr(b, e - b + 1));
}

}  // namespace

uint32_t HelpViewers::Open(int pid, std::u16string_view cmdline) {
  ++changes_;
  ViewerState v;
  v.path = Trimmed(cmdline);
  std::string bytes, why;
  if (ReadPageFile(shell_, v.path, bytes, why)) {
    v.page = ReadPage(bytes);
  } else {
    v.page.blocks.push_back({"p", "The page " + ToUtf8(v.path) + " cannot be shown: " + why + "."});
  }
  std::u16string title = ToUtf16(v.page.title.empty() ? std::string("Help") : v.page.title);
  uint32_t hwnd = windows_.CreateDeviceWindow(pid, proto::WindowKind::Viewer, std::move(title),
                                              {0, 0, screenWidth_, workHeight_});
  viewers_[hwnd] = std::move(v);
  return hwnd;
}

const ViewerState* HelpViewers::Find(uint32_t hwnd) const {
  auto it = viewers_.find(hwnd);
  return it == viewers_.end() ? nullptr : &it->second;
}
