// `tavro-device ctl`: sends one command to a running device and prints its answer.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "connect.h"
#include "control_commands.h"
#include "default_paths.h"
#include "frame.h"
#include "protocol.h"

namespace {

// Exit codes, as tavro-config has them.
constexpr int kFailed = 1;       // the command could not be carried out
constexpr int kWrongUsage = 2;   // the command line is wrong

void PrintHelp() {
  std::cout << "usage: tavro-device ctl [--socket PATH] COMMAND ...\n\n"
               "Drives a running tavro-device. Exit code 0 on success, 1 with a message on "
               "stderr when\nthe command fails, 2 for a wrong command line.\n"
               "Window numbers and messages are decimal or 0x hex. In place of a window's number\n"
               "(HWND) a command takes text:TEXT, the topmost top-level window whose whole text is\n"
               "TEXT, as in  tap 'text:\\windows\\tavro.tavro' 1  or  button 'text:About Calc' 1.\n"
               "What a person does to a window (button, type, select, pick, close, key) is refused,\n"
               "exit code 1, while it is disabled, as an owner is while its box, picker or dialog is open.\n\n"
               "Commands:\n";
  for (const ControlCommand& c : kControlCommands)
    std::cout << "  " << c.usage << "\n      " << c.help << "\n";
}

}  // namespace

int ControlMain(int argc, char** argv) {
  std::string socketPath = ProgramSocketPath();
  int i = 0;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintHelp();
      return 0;
    }
    if (a != "--socket") break;
    if (i + 1 >= argc) {
      std::cerr << "tavro-device ctl: --socket needs a path\n";
      return kWrongUsage;
    }
    socketPath = argv[++i];
  }
  if (i >= argc) {
    std::cerr << "tavro-device ctl: no command given; see tavro-device ctl --help\n";
    return kWrongUsage;
  }
  nlohmann::json words = nlohmann::json::array();
  for (; i < argc; ++i) words.push_back(argv[i]);

  // The words are checked before the device is asked: they are the command line's.
  std::string body;
  try {
    body = words.dump();
  } catch (const nlohmann::json::type_error&) {
    std::cerr << "tavro-device ctl: a word of the command is not valid UTF-8; give texts in UTF-8\n";
    return kWrongUsage;
  }
  if (sizeof(proto::ControlRequest) + body.size() > proto::kMaxProgramFrame) {
    std::cerr << "tavro-device ctl: the command takes " << body.size() << " bytes, over the device's limit of "
              << proto::kMaxProgramFrame - sizeof(proto::ControlRequest) << "; give shorter texts\n";
    return kWrongUsage;
  }
  int fd = ConnectToSocket(socketPath);
  if (fd < 0) {
    std::cerr << "tavro-device ctl: no device is running on " << socketPath
              << " (start one with `tavro-device`, or name its socket with --socket)\n";
    return kFailed;
  }
  proto::ControlRequest request{proto::kVersion};
  if (!wire::WriteMessage(fd, request, body)) {
    std::cerr << "tavro-device ctl: the device at " << socketPath << " closed the connection\n";
    ::close(fd);
    return kFailed;
  }
  wire::FrameReader reader(fd, proto::kMaxDeviceFrame);
  wire::Frame frame{};
  while (reader.Read(frame)) {
    if (frame.kind == proto::Kind::ControlOutput) {
      std::fwrite(frame.body, 1, frame.size, stdout);
    } else if (proto::ControlDone done; frame.kind == proto::Kind::ControlDone && wire::ReadFixed(frame, done)) {
      std::string_view error = frame.Bytes().substr(sizeof done);
      std::fflush(stdout);
      if (!error.empty()) std::cerr << "tavro-device ctl: " << error << "\n";
      ::close(fd);
      return done.status;
    }
  }
  std::cerr << "tavro-device ctl: the device stopped before it answered\n";
  ::close(fd);
  return kFailed;
}
