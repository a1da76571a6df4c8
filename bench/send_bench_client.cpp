// A program on the device that times SendMessageW to another program's window
// (this program -> device -> the echo program -> device -> this program) and, in
// the same run, the relay that such a call is floored by (relay.h). Each round
// trip is timed on its own, and the two kinds take turns, one of each, so that a
// machine that slows down or speeds up weighs on both alike and both rest as
// long between their round trips. The runner places this program, the device and
// the echo program; the relay's two processes take the CPUs given here.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "relay.h"
#include "send_bench.h"
#include "utf16.h"

namespace {

using Clock = std::chrono::steady_clock;

// Round trips of each kind before the timed ones, to let caches, page faults
// and CPU frequency settle.
constexpr int kWarmUp = 2000;

struct Options {
  int samples = 10000;
  int middleCpu = -1;
  int receiverCpu = -1;
  std::string out;
};

Options Parse(LPCWSTR cmdline) {
  struct Flag {
    std::string_view name;
    void (*set)(Options&, const std::string&);
  };
  static const Flag kFlags[] = {
      {kSamplesFlag, [](Options& o, const std::string& v) { o.samples = std::atoi(v.c_str()); }},
      {kMiddleCpuFlag, [](Options& o, const std::string& v) { o.middleCpu = std::atoi(v.c_str()); }},
      {kReceiverCpuFlag, [](Options& o, const std::string& v) { o.receiverCpu = std::atoi(v.c_str()); }},
      {kOutFlag, [](Options& o, const std::string& v) { o.out = v; }},
  };
  Options o;
  std::string line = ToUtf8(cmdline);
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = std::min(line.find(' ', at), line.size());
    std::string word = line.substr(at, end - at);
    for (const Flag& f : kFlags)
      if (word.starts_with(f.name)) f.set(o, word.substr(f.name.size()));
    at = end + 1;
  }
  return o;
}

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Times {
  std::vector<double> send, relay;
};

// One of each, `count` times; false when an answer is wrong.
bool Take(HWND echo, Relay& relay, int count, Times* times) {
  for (int64_t i = 1; i <= count; ++i) {
    auto t0 = Clock::now();
    LRESULT sent = SendMessageW(echo, kEchoMessage, static_cast<WPARAM>(i), 1);
    auto t1 = Clock::now();
    int64_t relayed = relay.RoundTrip(i, 1);
    auto t2 = Clock::now();
    if (sent != i + 1 || relayed != i + 1) return false;
    if (times == nullptr) continue;
    times->send.push_back(Microseconds(t1 - t0));
    times->relay.push_back(Microseconds(t2 - t1));
  }
  return true;
}

void Write(std::ofstream& out, const char* name, const std::vector<double>& values) {
  out << name;
  for (double v : values) out << ' ' << v;
  out << '\n';
}

int Run(LPCWSTR cmdline) {
  Options o = Parse(cmdline);
  std::u16string title = ToUtf16(kEchoTitle);
  HWND echo = FindWindowW(nullptr, title.c_str());
  if (echo == nullptr) {
    std::fprintf(stderr, "send_bench_client: no window \"%s\" on the device; start `probe window %s` first\n",
                 kEchoTitle, kEchoTitle);
    return 1;
  }
  Relay relay(o.middleCpu, o.receiverCpu);
  Times times;
  if (!Take(echo, relay, kWarmUp, nullptr) || !Take(echo, relay, o.samples, &times)) {
    std::fprintf(stderr, "send_bench_client: the echo window or the relay answered wrongly\n");
    return 1;
  }
  std::ofstream out(o.out);
  Write(out, "send", times.send);
  Write(out, "relay", times.relay);
  return out ? 0 : 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
  try {
    return Run(cmdline);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "send_bench_client: %s\n", e.what());
    return 1;
  }
}
