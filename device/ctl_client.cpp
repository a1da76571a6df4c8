// `tavro-device ctl`: sends one command to a running device and prints its answer.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "control_commands.h"
#include "default_paths.h"
#include "protocol.h"
#include "socket_io.h"

namespace {

void PrintHelp() {
  std::cout << "usage: tavro-device ctl [--socket PATH] COMMAND ...\n\n"
               "Drives a running tavro-device. Exit code 0 on success, 1 with a message on "
               "stderr.\nWindow numbers and messages are decimal or 0x hex.\n\nCommands:\n";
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
      return 1;
    }
    socketPath = argv[++i];
  }
  if (i >= argc) {
    std::cerr << "tavro-device ctl: no command given; see tavro-device ctl --help\n";
    return 1;
  }
  nlohmann::json words = nlohmann::json::array();
  for (; i < argc; ++i) words.push_back(argv[i]);

  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::cerr << "tavro-device ctl: no device is running on " << socketPath
              << " (start one with `tavro-device`, or name its socket with --socket)\n";
    return 1;
  }
  std::string body;
  try {
    body = words.dump();
  } catch (const nlohmann::json::type_error&) {
    std::cerr << "tavro-device ctl: a word of the command is not valid UTF-8; give texts in UTF-8\n";
    return 1;
  }
  if (sizeof(proto::ControlRequest) + body.size() > proto::kMaxProgramFrame) {
    std::cerr << "tavro-device ctl: the command takes " << body.size() << " bytes, over the device's limit of "
              << proto::kMaxProgramFrame - sizeof(proto::ControlRequest) << "; give shorter texts\n";
    return 1;
  }
  proto::ControlRequest request{proto::kVersion};
  proto::FrameHeader header{static_cast<uint32_t>(sizeof request + body.size()),
                            static_cast<uint16_t>(proto::Kind::ControlRequest), 0};
  std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
  frame.append(reinterpret_cast<const char*>(&request), sizeof request);
  frame += body;
  if (!WriteWhole(fd, frame.data(), frame.size())) {
    std::cerr << "tavro-device ctl: the device at " << socketPath << " closed the connection\n";
    return 1;
  }
  std::vector<char> buffer;
  for (;;) {
    if (!ReadWhole(fd, &header, sizeof header) || header.size > proto::kMaxDeviceFrame) break;
    buffer.resize(header.size);
    if (!ReadWhole(fd, buffer.data(), buffer.size())) break;
    auto kind = static_cast<proto::Kind>(header.kind);
    if (kind == proto::Kind::ControlOutput) {
      std::fwrite(buffer.data(), 1, buffer.size(), stdout);
    } else if (kind == proto::Kind::ControlDone && buffer.size() >= sizeof(proto::ControlDone)) {
      proto::ControlDone done;
      std::memcpy(&done, buffer.data(), sizeof done);
      std::string error(buffer.data() + sizeof done, buffer.size() - sizeof done);
      std::fflush(stdout);
      if (!error.empty()) std::cerr << "tavro-device ctl: " << error << "\n";
      ::close(fd);
      return done.status;
    }
  }
  std::cerr << "tavro-device ctl: the device stopped before it answered\n";
  ::close(fd);
  return 1;
}
