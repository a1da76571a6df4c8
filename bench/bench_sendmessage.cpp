// The cross-process SendMessageW benchmark: boots a device of its own, puts the
// echo window on it (`probe window Echo`), and runs send_bench_client there, which
// times SendMessageW to that window and the raw AF_UNIX round trip in one run.
// It prints both medians and their ratio for each placement of the processes on
// the CPUs: a wake-up on another, idle CPU costs many times one on the CPU that
// has just gone to sleep, and the raw floor's two processes usually end up on
// one CPU while the device, the echo program and the client do not, so only
// like placements compare. Arguments go on to the client's Google Benchmark
// (for example --benchmark_repetitions=50).
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_device.h"
#include "cpu_affinity.h"
#include "host_process.h"
#include "send_bench.h"

namespace {

// The most a slow machine should need; past these the run is given up.
constexpr int kStartSeconds = 10;
constexpr int kClientSeconds = 300;
// The ratio the cross-process call should stay within.
constexpr double kTargetRatio = 3.0;

// Where each process runs: an index into the CPUs picked for the run, or kAny for
// wherever the scheduler puts it. The peer is the raw round trip's other end.
constexpr int kAny = -1;
struct Placement {
  const char* label;
  int device, echo, client, peer;
};
constexpr Placement kPlacements[] = {
    // label                          device  echo  client  peer
    {"as the scheduler places them", kAny, kAny, kAny, kAny},
    {"all on one CPU", 0, 0, 0, 0},
    {"each on a CPU of its own", 0, 1, 2, 3},
};
constexpr std::size_t kCpusNeeded = 4;

struct Summary {
  double median = -1;  // microseconds per round trip
  double cv = -1;      // spread of the batches, as a fraction of their mean
};

// The median and coefficient of variation Google Benchmark reported for `name`.
Summary Find(const nlohmann::json& results, const std::string& name) {
  Summary s;
  if (!results.is_object() || !results.contains("benchmarks")) return s;
  for (const nlohmann::json& b : results["benchmarks"]) {
    if (b.value("run_type", "") != "aggregate") continue;
    std::string runName = b.value("run_name", "");
    if (runName != name && !runName.starts_with(name + "/")) continue;
    if (b.value("error_occurred", false)) continue;
    std::string aggregate = b.value("aggregate_name", "");
    if (aggregate == "median") s.median = b.value("real_time", -1.0);
    if (aggregate == "cv") s.cv = b.value("real_time", -1.0);
  }
  return s;
}

std::vector<int> CpusFor(int index, const std::vector<int>& picked, const std::vector<int>& allowed) {
  return index == kAny ? allowed : std::vector<int>{picked[static_cast<std::size_t>(index)]};
}

std::string Describe(const Placement& p, const std::vector<int>& picked) {
  if (p.device == kAny) return p.label;
  auto cpu = [&](int index) { return std::to_string(picked[static_cast<std::size_t>(index)]); };
  return std::string(p.label) + " (device " + cpu(p.device) + ", echo " + cpu(p.echo) + ", client " +
         cpu(p.client) + ", peer " + cpu(p.peer) + ")";
}

void Print(const std::string& what, const Summary& send, const Summary& raw) {
  double ratio = send.median / raw.median;
  std::printf("== %s\n", what.c_str());
  std::printf("SendMessageW cross-process round trip: median %6.1f us (batches' cv %4.1f%%)\n", send.median,
              send.cv * 100);
  std::printf("raw AF_UNIX request/response:           median %6.1f us (batches' cv %4.1f%%)\n", raw.median,
              raw.cv * 100);
  std::printf("ratio %.2f (target: at most %g)%s\n", ratio, kTargetRatio,
              ratio > kTargetRatio ? ", above the target" : "");
  std::fflush(stdout);
}

void ShowLog(const std::string& path) {
  std::ifstream in(path);
  std::cerr << in.rdbuf();
}

class Runner {
 public:
  Runner(int argc, char** argv) : args_(argv + 1, argv + argc) {}

  int Run() {
    RunningProgram echo({ProgramDir() + "/probe", "window", kEchoTitle}, device_.ProgramEnv());
    echoPid_ = echo.pid();
    if (device_.Ctl({"wait", "--timeout", std::to_string(kStartSeconds), "window", kEchoTitle},
                    kStartSeconds + 5) != 0) {
      std::fprintf(stderr, "bench_sendmessage: the window \"%s\" did not come up\n", kEchoTitle);
      return 1;
    }
    for (const Placement& p : kPlacements) {
      if (p.device != kAny && picked_.size() < kCpusNeeded) {
        std::printf("== %s: skipped, it needs %zu CPUs\n", p.label, kCpusNeeded);
        continue;
      }
      if (!Measure(p)) return 1;
    }
    return 0;
  }

 private:
  bool Measure(const Placement& p) {
    RunOn(device_.pid(), CpusFor(p.device, picked_, allowed_));
    RunOn(echoPid_, CpusFor(p.echo, picked_, allowed_));
    std::string n = std::to_string(++runs_);
    std::string out = device_.dir() + "/results-" + n + ".json";
    std::string log = device_.dir() + "/client-" + n + ".log";
    std::vector<std::string> argv = {ProgramDir() + "/send_bench_client", "--benchmark_out=" + out,
                                     "--benchmark_out_format=json"};
    if (p.peer != kAny) argv.push_back("--peer-cpu=" + std::to_string(picked_[static_cast<std::size_t>(p.peer)]));
    argv.insert(argv.end(), args_.begin(), args_.end());
    // Pinned before it connects; the peer it forks later is placed by --peer-cpu.
    pid_t client = StartProgram(argv, device_.ProgramEnv(), log);
    RunOn(client, CpusFor(p.client, picked_, allowed_));
    int status = WaitProgram(client, kClientSeconds);
    if (status != 0) {
      ShowLog(log);
      std::fprintf(stderr, "bench_sendmessage: send_bench_client %s\n",
                   status < 0 ? "did not finish in time" : ("ended with " + std::to_string(status)).c_str());
      return false;
    }
    std::ifstream in(out);
    nlohmann::json results = nlohmann::json::parse(in, nullptr, false);
    Summary send = Find(results, kSendBenchmark);
    Summary raw = Find(results, kRawBenchmark);
    if (send.median <= 0 || raw.median <= 0) {
      ShowLog(log);
      std::fprintf(stderr, "bench_sendmessage: no medians in %s\n", out.c_str());
      return false;
    }
    Print(Describe(p, picked_), send, raw);
    return true;
  }

  std::vector<std::string> args_;
  std::vector<int> allowed_ = AllowedCpus();
  std::vector<int> picked_ = PickCpus(kCpusNeeded);
  BenchDevice device_;
  pid_t echoPid_ = -1;
  int runs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    Runner runner(argc, argv);
    return runner.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_sendmessage: %s\n", e.what());
    return 1;
  }
}
