// The entry point of every program: connect to the device, hand WinMain the
// command line (the arguments joined by single blanks), exit with its result. A
// person who runs a program from a host shell with --help gets what it is and how
// to start it on the device instead, and nothing starts.
#include <cstdio>
#include <string>

#include "device_link.h"
#include "host_help.h"
#include "platform.h"
#include "utf16.h"

namespace {

// Stands for the program itself: its resources are the ones built into it.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x10000));

std::string ProgramName(const char* argv0) {
  std::string name = argv0 ? argv0 : "program";
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (HostAsksForHelp(argc, argv)) {
    PrintHostHelp(argv[0]);
    return 0;
  }
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  std::u16string cmdline = ToUtf16(line);
  std::string error;
  if (!device_link::Connect(ToUtf16(argv[0] ? argv[0] : ""), cmdline, error)) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(argv[0]).c_str(), error.c_str());
    return 1;
  }
  int code = WinMain(kInstance, nullptr, cmdline.data(), SW_SHOWNORMAL);
  device_link::Flush();
  return code;
}
