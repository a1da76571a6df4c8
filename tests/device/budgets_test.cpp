// What one program may hold on the device: a program that makes everything it can
// is refused at each budget with the stated error, the device's memory stays
// within the stated figure for it, its `state` can be sent, and all it held, the
// windows the device drew for it among them, ends with it.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_fixture.h"
#include "proc_stats.h"
#include "platform_defs.h"
#include "program_budgets.h"

namespace {

// Lowers the most resident so far to what is resident now, so VmHWM tells the
// peak of what follows.
void ResetPeak(int pid) { std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5"; }

// What a program prints on `fd` up to and including the line "done", or all it
// printed when it ended or a minute passed first.
std::string ReadUntilDone(int fd) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (out.find("done\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// A help page of 256 KiB of the smallest paragraphs: the most blocks a page makes.
void WriteLargePage(const std::string& hostPath) {
  std::ofstream page(hostPath);
  page << "<html><head><title>Large</title></head><body>";
  for (std::size_t written = 0; written < 256 * 1024; written += 8) page << "<p>x</p>";
}

struct Outcome {
  long long made = -1;
  long long failure = 0;
};

std::map<std::string, Outcome> Outcomes(const std::string& printed) {
  std::map<std::string, Outcome> outcomes;
  std::istringstream lines(printed);
  std::string name;
  Outcome o;
  while (lines >> name && name != "done")
    if (lines >> o.made >> o.failure) outcomes[name] = o;
  return outcomes;
}

TEST(Budgets, OneProgramIsRefusedAtEachBudgetAndTheDeviceStaysWithinItsFigure) {
  TestDevice device;
  std::filesystem::create_directories(device.root() + "/bin");
  WriteLargePage(device.HostPath("\\bin\\large.htm"));
  device.WaitIdle();
  const int devicePid = device.pid();
  [[maybe_unused]] const std::size_t before = ResidentBytes(devicePid);
  ResetPeak(devicePid);

  int out = -1;
  std::string printed;
  std::filesystem::path probe = std::filesystem::canonical(BinDir() + "/probe");
  {
    RunningProgram grower({probe.string(), "grow", "\\bin\\large.htm"}, device.ProgramEnv(), {.log = "", .pipe = &out, .errPipe = nullptr});
    printed = ReadUntilDone(out);
    ::close(out);
    ASSERT_NE(printed.find("done\n"), std::string::npos) << printed << device.Log();
    std::map<std::string, Outcome> got = Outcomes(printed);

    // Each kind is made up to its budget, and the calls past it fail as stated.
    struct Case {
      const char* name;
      long long made;
      long long failure;
    };
    const long long top = static_cast<long long>(Most(Held::Windows)) - 1;  // "Grow", which holds the rest
    const Case cases[] = {
        {"rows", static_cast<long long>(Most(Held::ListRows)), LB_ERRSPACE},
        {"controls", static_cast<long long>(Most(Held::Controls)) - 1, ERROR_NOT_ENOUGH_QUOTA},  // the list box
        {"boxes", static_cast<long long>(Most(Held::Boxes)), ERROR_NOT_ENOUGH_QUOTA},
        {"icons", static_cast<long long>(Most(Held::Icons)), ERROR_NOT_ENOUGH_QUOTA},
        {"viewers", static_cast<long long>(Most(Held::Viewers)), ERROR_NOT_ENOUGH_QUOTA},
        // The first menu has no end waiting; each after it ends the one before.
        {"menus", static_cast<long long>(Most(Held::MenuEnds)) + 1, ERROR_NOT_ENOUGH_QUOTA},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(got[c.name].made, c.made) << c.name << "\n" << printed;
      EXPECT_EQ(got[c.name].failure, c.failure) << c.name;
    }
    // Windows of 32,000 characters until their text is past the budget, then
    // windows with none until there are as many as a program may have.
    EXPECT_GT(got["texts"].made, 0);
    EXPECT_LT(got["texts"].made, static_cast<long long>(Most(Held::TextBytes) / 64000 + 1));
    EXPECT_EQ(got["texts"].failure, ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_EQ(got["texts"].made + got["windows"].made, top);
    EXPECT_EQ(got["windows"].failure, ERROR_NOT_ENOUGH_QUOTA);

    // `state` of it all can be made and sent, and names the program by what it
    // runs, not by what it says.
    std::string state = device.Must({"state"});
    nlohmann::json parsed = nlohmann::json::parse(state);
    EXPECT_EQ(parsed["windows"].size(), Most(Held::Windows) + Most(Held::Boxes) + Most(Held::Viewers));
    ASSERT_EQ(parsed["processes"].size(), 1u);
    EXPECT_EQ(parsed["processes"][0]["program"], "host:" + probe.string());

    // With all of it held and its state made, the device has grown by less than
    // the figure for one program. (The sanitizers' own memory is not the device's.)
#if !defined(__SANITIZE_ADDRESS__)
    std::size_t peak = PeakBytes(devicePid);
    EXPECT_LT(peak - before, kMostBytesPerProgram)
        << "before " << before << ", peak " << peak << ", now " << ResidentBytes(devicePid);
#endif
  }
  // Its end takes everything with it: its boxes and viewers too.
  device.WaitIdle();
  nlohmann::json after = device.State();
  EXPECT_TRUE(after["windows"].empty()) << after["windows"].size();
  EXPECT_TRUE(after["icons"].empty());
  EXPECT_TRUE(after["menu"].is_null());
}

// Programs together can make a state larger than a client is sent at once: `state`
// then fails saying so, and the log does not blame the client for not reading.
TEST(Budgets, AStateTooLargeToSendFailsAndBlamesNoReader) {
  TestDevice device;
  std::filesystem::create_directories(device.root() + "/bin");
  WriteLargePage(device.HostPath("\\bin\\large.htm"));
  std::vector<std::unique_ptr<RunningProgram>> growers;
  for (int i = 0; i < 4; ++i) {
    int out = -1;
    growers.push_back(std::make_unique<RunningProgram>(
        std::vector<std::string>{BinDir() + "/probe", "grow", "\\bin\\large.htm"}, device.ProgramEnv(),
        ProgramOutput{.log = "", .pipe = &out, .errPipe = nullptr}));
    ASSERT_NE(ReadUntilDone(out).find("done\n"), std::string::npos);
    ::close(out);
  }
  CommandResult r = device.Ctl({"state"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("more than a client is sent at once"), std::string::npos) << r.err;
  EXPECT_EQ(device.Log().find("does not read"), std::string::npos) << device.Log();
}

}  // namespace
