/*
 * Fills the options in one pass from left to right: the default paths go in first, then each
 * argument overwrites its own field, so the last of a repeated option counts. An option with a
 * value uses up the next argument as well. The first bad argument ends the pass and leaves what
 * was set before it in place, so the options are complete only when the result is true.
 */
#include "options.h"

#include <charconv>
#include <string_view>

#include "default_paths.h"

namespace {

constexpr const char* kUsage =
    "usage: tavro-device [--socket PATH] [--root PATH] [--screen WxH] [--no-autostart]\n"
    "                    [--web PORT | --no-web] [--new-token] [--no-sip] [--quiet]\n"
    "       tavro-device ctl [--socket PATH] COMMAND ...   (tavro-device ctl --help)\n"
    "\n"
    "Runs a simulated handheld until stopped with Ctrl-C or SIGTERM.\n"
    "  --socket PATH   the socket programs and `ctl` connect to\n"
    "                  (default $XDG_RUNTIME_DIR/tavro-device/device.sock)\n"
    "  --root PATH     the folder that is the device's file system\n"
    "                  (default $XDG_DATA_HOME/tavro-device/root)\n"
    "  --screen WxH    the screen's size in pixels (default 240x320)\n"
    "  --no-autostart  do not start the programs of \\windows\\startup\n"
    "  --web PORT      the web screen's port on 127.0.0.1 (default 8240; 0 picks a\n"
    "                  free one); the device prints its address, token included\n"
    "  --no-web        no web screen\n"
    "  --new-token     a new token for the web screen: pages opened with the old\n"
    "                  one are refused (the token is kept, mode 0600, in SOCKET.web-token,\n"
    "                  so that an open page reconnects when the device starts again)\n"
    "  --no-sip        a device without an input panel\n"
    "  --quiet         no line on stderr for each program that starts or ends, each\n"
    "                  file the shell cannot open and each client dropped (the journal\n"
    "                  records them all the same)\n";

// The whole of `s` has to be one decimal number. from_chars skips no spaces and takes no plus
// sign, and the end check turns down what follows the digits: "80a" fails, though `v` is 80 by
// then. Empty text and a number too large for int fail through `ec`.
bool ParseInt(std::string_view s, int& v) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

bool ParseDeviceOptions(int argc, char** argv, DeviceOptions& o, std::string& message, bool& help) {
  o.socketPath = DefaultSocketPath();
  o.rootPath = DefaultRootPath();
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Moves `i` onto the value, so that the loop does not read it again as an option. The value is
    // taken as it stands, leading dashes or not.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        message = "tavro-device: " + std::string(a) + " needs a value\n" + kUsage;
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      help = true;
      message = kUsage;
      return false;
    } else if (a == "--socket") {
      if (!value(o.socketPath)) return false;
    } else if (a == "--root") {
      if (!value(o.rootPath)) return false;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      // "240x320" splits into "240" and "320"; in "240x320x2" the second half is "320x2", which
      // ParseInt refuses. The test for npos comes first because x + 1 would wrap to 0 there, and
      // the ranges are read only once both numbers have parsed.
      std::size_t x = v.find('x');
      if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), o.screenWidth) ||
          !ParseInt(std::string_view(v).substr(x + 1), o.screenHeight) || o.screenWidth < 100 ||
          o.screenHeight < 100 || o.screenWidth > 4096 || o.screenHeight > 4096) {
        message = "tavro-device: --screen takes WIDTHxHEIGHT in pixels, each 100 to 4096, as 240x320\n";
        return false;
      }
    } else if (a == "--no-autostart") {
      o.autostart = false;
    } else if (a == "--no-web") {
      o.web = false;
    } else if (a == "--web") {
      if (!value(v)) return false;
      if (!ParseInt(v, o.webPort) || o.webPort < 0 || o.webPort > 65535) {
        message = "tavro-device: --web takes a port number, 0 to 65535\n";
        return false;
      }
      // Of `--web` and `--no-web`, the later one decides.
      o.web = true;
    } else if (a == "--new-token") {
      o.newToken = true;
    } else if (a == "--no-sip") {
      o.sip = false;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else {
      message = "tavro-device: unknown argument \"" + std::string(a) + "\"\n" + kUsage;
      return false;
    }
  }
  return true;
}
