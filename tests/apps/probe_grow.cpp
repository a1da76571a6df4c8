// The probe's `grow`: a program that tries to grow the device without bound, as a
// hostile one would, calling the device directly where the platform's calls would
// wait (a box, a menu) or have no way to make a bare window. Each kind of thing is
// made until the device refuses one, then a few more are tried, and a line says
// how many were made and how the first refused call failed:
//
//   rows M R       list rows (R: what LB_ADDSTRING returned)
//   controls M E   child windows (E: the error)
//   boxes M E      message boxes with texts of 32,000 characters
//   icons M E      taskbar icons with an image of 60,000 bytes and a tip
//   viewers M E    help viewers of the page PAGE
//   menus M E      menus opened and never read
//   texts M E      top-level windows with texts of 32,000 characters
//   windows M E    top-level windows with no text
//
// then "done", and it holds all of it until it is killed.
#include "probe_grow.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "device_link.h"
#include "platform.h"
#include "utf16.h"

namespace {

constexpr int kMostTries = 30000;  // past every budget
constexpr int kTriesPast = 3;      // calls after the first refused one, refused too

uint32_t MakeWindow(uint32_t parent, proto::WindowKind kind, const std::u16string& text, uint32_t& error) {
  proto::CreateWindow m{parent, static_cast<uint32_t>(kind), 0, 0, 0, 0, 0, 100, 20, 0};
  device_link::Answer a = device_link::Call(m, text);
  error = a.error;
  return static_cast<uint32_t>(a.value);
}

// Calls `make` until it fails, then a few more times (each must fail too): prints
// the case's line with how many were made and the first failure's code.
void Until(const char* name, const std::function<bool(int64_t& failure)>& make) {
  int made = 0;
  int64_t first = 0, failure = 0;
  bool refused = false;
  int past = 0;
  for (int i = 0; i < kMostTries && past < kTriesPast; ++i) {
    if (make(failure)) {
      if (refused) return (void)std::printf("%s %d made after a refusal\n", name, made);
      ++made;
    } else {
      if (!refused) first = failure;
      refused = true;
      ++past;
    }
  }
  std::printf("%s %d %lld\n", name, made, static_cast<long long>(first));
  std::fflush(stdout);
}

}  // namespace

int Grow(const std::string& page) {
  uint32_t error = 0;
  std::u16string longText(32000, u'\u4e2d');
  uint32_t owner = MakeWindow(0, proto::WindowKind::Window, u"Grow", error);
  uint32_t list = MakeWindow(owner, proto::WindowKind::ListBox, u"", error);
  HWND listWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(list));
  Until("rows", [&](int64_t& failure) {
    failure = SendMessageW(listWindow, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"row text"));
    return failure >= 0;
  });
  Until("controls", [&](int64_t& failure) {
    bool ok = MakeWindow(owner, proto::WindowKind::Static, u"", error) != 0;
    failure = error;
    return ok;
  });
  std::u16string boxTail = u"Box";
  boxTail += u'\0';
  boxTail += longText;
  Until("boxes", [&](int64_t& failure) {
    device_link::Answer a = device_link::Call(proto::MessageBox{owner, MB_OK}, boxTail);
    failure = a.error;
    return a.value != 0;
  });
  std::u16string tip = u"A tip of an icon";
  std::string iconTail(reinterpret_cast<const char*>(tip.data()), tip.size() * 2);
  iconTail += std::string(60000, '\x5a');
  uint32_t uid = 0;
  Until("icons", [&](int64_t& failure) {
    proto::NotifyIcon m{NIM_ADD, owner, ++uid, NIF_TIP | NIF_ICON, 0, static_cast<uint32_t>(tip.size()), 60000, 0};
    device_link::Answer a = device_link::CallBytes(m, iconTail);
    failure = a.error;
    return a.value != 0;
  });
  std::u16string pagePath = ToUtf16(page);
  Until("viewers", [&](int64_t& failure) {
    SHELLEXECUTEINFO info = {};
    info.cbSize = SHELLEXECUTEINFO_SIZE;
    info.lpFile = u"\\windows\\peghelp.exe";
    info.lpParameters = pagePath.c_str();
    bool ok = ShellExecuteEx(&info);
    failure = ok ? 0 : GetLastError();
    return ok;
  });
  std::u16string item = u"An item";
  proto::MenuItemHeader header{0, 1, static_cast<uint32_t>(item.size()), 0};
  std::string menuTail(reinterpret_cast<const char*>(&header), sizeof header);
  menuTail.append(reinterpret_cast<const char*>(item.data()), item.size() * 2);
  Until("menus", [&](int64_t& failure) {
    device_link::Answer a = device_link::CallBytes(proto::TrackPopupMenu{owner, 0, 0, 0, 1, 0}, menuTail);
    failure = a.error;
    return a.value != 0;
  });
  Until("texts", [&](int64_t& failure) {
    bool ok = MakeWindow(0, proto::WindowKind::Window, longText, error) != 0;
    failure = error;
    return ok;
  });
  Until("windows", [&](int64_t& failure) {
    bool ok = MakeWindow(0, proto::WindowKind::Window, u"", error) != 0;
    failure = error;
    return ok;
  });
  std::printf("done\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
