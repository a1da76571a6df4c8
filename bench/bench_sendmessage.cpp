// The cross-process SendMessageW benchmark: boots a device of its own, puts the
// echo window on it (`probe window Echo`), and for each placement runs
// send_bench_client there, which times SendMessageW to that window and, in turns
// with it, the relay through a middle process that floors it. The relay's middle
// takes the device's CPU and its receiver the echo program's, so a figure and
// its floor wake the same CPUs in the same order.
//
// Command line: --samples=N (default 10000) round trips of each kind a
// placement; --table=PATH appends the rows to a Markdown table (bench/run).
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "temporary_device.h"
#include "bench_report.h"
#include "host_process.h"
#include "placement.h"
#include "runner.h"
#include "send_bench.h"

namespace {

constexpr int kClientSeconds = 300;
constexpr double kTargetRatio = 1.2;

enum Role : std::size_t { kDevice, kEcho, kClient, kRoles };
const std::vector<std::string> kRoleNames = {"device+middle", "echo+receiver", "client"};

// The client's two lines of times, by name.
std::vector<double> TimesNamed(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first != name) continue;
    std::vector<double> times;
    for (double t; words >> t;) times.push_back(t);
    return times;
  }
  return {};
}

void ShowLog(const std::string& path) {
  std::ifstream in(path);
  std::cerr << in.rdbuf();
}

class Runner {
 public:
  Runner(Table& table, int samples) : samples_(samples), table_(table) {}

  void Run() {
    RunningProgram echo({ProgramDir() + "/probe", "window", kEchoTitle}, device_.ProgramEnv());
    echo_ = echo.pid();
    device_.Control({"wait", "window", kEchoTitle});
    device_.Control({"wait", "idle"});
    Table::Note("SendMessageW: a cross-process round trip through the device, against the relay through a middle "
                "process, " + std::to_string(samples_) + " of each a placement, in turns");
    auto place = [&](const CpuPlan& plan) {
      Place(plan, device_.pid(), kDevice);
      Place(plan, echo_, kEcho);
    };
    ForEachPlacement(kRoles, place, [&](const CpuPlan& plan) { Measure(plan); });
  }

 private:
  void Measure(const CpuPlan& plan) {
    std::string n = std::to_string(++runs_);
    std::string out = device_.dir() + "/times-" + n + ".txt";
    std::string log = device_.dir() + "/client-" + n + ".log";
    std::vector<std::string> argv = {ProgramDir() + "/send_bench_client",
                                     kSamplesFlag + std::to_string(samples_),
                                     kMiddleCpuFlag + std::to_string(plan.CpuOf(kDevice)),
                                     kReceiverCpuFlag + std::to_string(plan.CpuOf(kEcho)), kOutFlag + out};
    std::vector<int> cpus = plan.placement() == Placement::Scheduler ? std::vector<int>{} : plan.For(kClient);
    int status = WaitProgram(StartProgram(argv, device_.ProgramEnv(), {log, nullptr}, cpus), kClientSeconds);
    std::vector<double> send = TimesNamed(out, "send"), relay = TimesNamed(out, "relay");
    if (status != 0 || send.empty() || relay.empty()) {
      ShowLog(log);
      throw std::runtime_error(std::string("send_bench_client ") +
                               (status < 0 ? "did not finish in time" : "ended with " + std::to_string(status)));
    }
    std::string where = plan.Describe(kRoleNames);
    Row row{"SendMessageW round trip", where, Summarize(send), "µs", "", "", ""};
    Row floor{"  floor: relay through a middle process", where, Summarize(relay), "µs", "", "", ""};
    Judge(row, floor.summary.median, "the relay", kTargetRatio);
    table_.Add(row);
    table_.Add(floor);
  }

  int samples_;
  Table& table_;
  TemporaryDevice device_;
  pid_t echo_ = -1;
  int runs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  int samples = 10000;
  return RunBenchmark("bench_sendmessage", argc, argv, {{kSamplesFlag, &samples}},
                      [&](Table& table) { Runner(table, samples).Run(); });
}
