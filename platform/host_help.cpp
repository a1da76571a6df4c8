#include "host_help.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "default_paths.h"
#include "program_links.h"


namespace {

// The device path of a link below the root: "windows/tavro.exe" is \windows\tavro.exe.
std::string DevicePath(std::string_view below) {
  std::string path = "\\" + std::string(below);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The text in lines of at most 80 characters, broken at blanks.
std::string Wrapped(const std::string& text) {
  std::string out, line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

// `tavro-device ctl` beside this program, as the build lays them out. Plain POSIX
// calls: a program carries its libstdc++ and holds all of its own pages, so it
// takes in no file system library for this.
std::string Ctl() {
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
  std::size_t slash = path.rfind('/');
  std::string device = slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + "tavro-device";
  return !device.empty() && ::access(device.c_str(), X_OK) == 0 ? device + " ctl" : std::string("tavro-device ctl");
}

// The last component of a path.
std::string FileName(const char* path) {
  std::string_view p = path ? path : "program";
  std::size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace

bool HostAsksForHelp(int argc, char** argv) {
  if (std::getenv(kRootVariable) != nullptr) return false;  // started by the device
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") return true;
  return false;
}

void PrintHostHelp(const char* argv0) {
  std::string name = FileName(argv0);
  const ProgramLink* link = nullptr;
  for (const ProgramLink& l : kProgramLinks)
    if (name == l.program) link = &l;
  std::string text, open;
  if (link != nullptr) {
    std::string path = DevicePath(link->devicePath);
    open = "'" + path + "'" + (*link->arguments ? std::string(" ") + link->arguments : std::string());
    text = Wrapped(name + ": " + link->what) + "\n" +
           Wrapped("It is a program for tavro-device, the simulated handheld, which has it as " + path +
                   ". With a device running (./run, or tavro-device), start it there with");
  } else {
    open = "DEVICEPATH [COMMANDLINE]";
    text = Wrapped(name + " is a program for tavro-device, the simulated handheld. Put it in the device's root "
                   "(a file with its execute bit set is a program there) and, with a device running, start it "
                   "with");
  }
  text += "  " + Ctl() + " open " + open + "\n" +
          Wrapped("Run from here without --help, it joins the device on $" + std::string(kSocketVariable) +
                  " (or the default socket) with its arguments, joined by blanks, as its command line.");
  std::fputs(text.c_str(), stdout);
}
