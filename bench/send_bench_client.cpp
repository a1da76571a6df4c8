// A program on the device that times SendMessageW to another program's window
// (this program -> device -> the echo program -> device -> this program) and, in
// the same process and the same run, the raw AF_UNIX round trip that such a call
// is built on. Google Benchmark runs the repetitions of the two interleaved in a
// random order, so a machine that slows down or speeds up during the run weighs on
// both alike.
//
// Command line: --peer-cpu=N puts the raw round trip's peer on CPU N (the runner
// pins this program and the others itself); every other word goes to Google
// Benchmark (--benchmark_repetitions=50, ...).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "raw_round_trip.h"
#include "send_bench.h"
#include "utf16.h"

namespace {

// Fixed counts keep the run bounded: batches of 1000 round trips (25 unless the
// command line says otherwise), after a warm-up of each kind that lets caches,
// page faults and CPU frequency settle. (Google Benchmark's own warm-up does not
// go with fixed counts.)
constexpr benchmark::IterationCount kRoundTrips = 1000;
constexpr const char* kDefaultBatches = "--benchmark_repetitions=25";
constexpr int kWarmUpRoundTrips = 2000;
constexpr std::string_view kPeerCpuFlag = "--peer-cpu=";

// Round trips block, so only wall-clock time says what they cost.
void Configure(benchmark::internal::Benchmark* b) {
  b->Iterations(kRoundTrips)
      ->UseRealTime()
      ->Unit(benchmark::kMicrosecond)
      ->ReportAggregatesOnly(true);
}

void SendRoundTrips(benchmark::State& state, HWND echo) {
  int64_t i = 0;
  for (auto _ : state) {
    ++i;
    LRESULT r = SendMessageW(echo, kEchoMessage, static_cast<WPARAM>(i), 1);
    if (r != i + 1) {
      state.SkipWithError("the echo window did not answer wParam + lParam");
      break;
    }
  }
}

void RawRoundTrips(benchmark::State& state, RawPeer& peer) {
  int64_t i = 0;
  for (auto _ : state) {
    ++i;
    if (peer.RoundTrip(i, 1) != i + 1) {
      state.SkipWithError("the raw peer did not answer");
      break;
    }
  }
}

bool WarmUp(HWND echo, RawPeer& peer) {
  for (int64_t i = 1; i <= kWarmUpRoundTrips; ++i)
    if (SendMessageW(echo, kEchoMessage, static_cast<WPARAM>(i), 1) != i + 1 || peer.RoundTrip(i, 1) != i + 1)
      return false;
  return true;
}

struct Options {
  int peerCpu = -1;
  // Google Benchmark's arguments: the defaults first, so that the command line's
  // words, which follow, win.
  std::vector<std::string> benchmark = {"send_bench_client", "--benchmark_enable_random_interleaving=true",
                                        kDefaultBatches};
};

Options Parse(LPCWSTR cmdline) {
  Options o;
  std::string line = ToUtf8(cmdline);
  std::size_t at = 0;
  while (at < line.size()) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(at, end - at);
    if (word.starts_with(kPeerCpuFlag)) o.peerCpu = std::atoi(word.c_str() + kPeerCpuFlag.size());
    else if (!word.empty()) o.benchmark.push_back(word);
    at = end + 1;
  }
  return o;
}

int Run(LPCWSTR cmdline) {
  Options options = Parse(cmdline);
  std::vector<std::string>& args = options.benchmark;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  benchmark::Initialize(&argc, argv.data());
  if (benchmark::ReportUnrecognizedArguments(argc, argv.data())) return 2;

  std::u16string title = ToUtf16(kEchoTitle);
  HWND echo = FindWindowW(nullptr, title.c_str());
  if (echo == nullptr) {
    std::fprintf(stderr, "send_bench_client: no window \"%s\" on the device; start `probe window %s` first\n",
                 kEchoTitle, kEchoTitle);
    return 1;
  }
  RawPeer peer(options.peerCpu);
  if (!WarmUp(echo, peer)) {
    std::fprintf(stderr, "send_bench_client: the echo window or the raw peer answered wrongly\n");
    return 1;
  }
  Configure(benchmark::RegisterBenchmark(kSendBenchmark, SendRoundTrips, echo));
  Configure(benchmark::RegisterBenchmark(kRawBenchmark, RawRoundTrips, std::ref(peer)));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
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
