// A person's taps reach the tray tool while four other programs flood it with
// posts: its posted queue stays full (their posts are refused for quota), yet
// every tap is taken and opens the menu within a few deliveries, since a tap waits
// in the tool's input queue and other programs' posts pass it only a few times.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "connect.h"
#include "frame.h"
#include "platform_defs.h"
#include "protocol.h"
#include "tray_config.h"

namespace {

using Clock = std::chrono::steady_clock;

// Another program that posts to one window as fast as the device answers, a batch
// in flight at a time, and counts the posts refused for a full queue.
class Flooder {
 public:
  Flooder(const std::string& socket, uint32_t window) : window_(window) {
    thread_ = std::thread([this, socket] { Run(socket); });
  }
  ~Flooder() {
    stop_ = true;
    thread_.join();
  }
  int refused() const { return refused_; }

 private:
  void Run(const std::string& socket) {
    int fd = ConnectToSocket(socket);
    if (fd < 0) return;
    wire::FrameReader reader(fd, proto::kMaxDeviceFrame);
    wire::Frame f{};
    std::u16string name = u"flooder";
    name += u'\0';
    bool ok = wire::WriteMessage(fd, proto::Hello{proto::kVersion},
                                 {reinterpret_cast<const char*>(name.data()), name.size() * 2}) &&
              reader.Read(f);
    constexpr int kBatch = 64;
    while (ok && !stop_) {
      for (int i = 0; i < kBatch && ok; ++i)
        ok = wire::WriteMessage(fd, proto::PostMessage{window_, WM_USER + 0x200, i, 0}, {});
      for (int i = 0; i < kBatch && ok; ++i) {
        proto::Reply r{};
        ok = reader.Read(f) && f.kind == proto::Kind::Reply && wire::ReadFixed(f, r);
        if (ok && r.value == 0 && r.error == ERROR_NOT_ENOUGH_QUOTA) ++refused_;
      }
    }
    ::close(fd);
  }

  uint32_t window_;
  std::atomic<bool> stop_{false};
  std::atomic<int> refused_{0};
  std::thread thread_;
};

class TapUnderFlood : public TrayFixture {
 protected:
  // Taps the icon `n` times, each until its menu is open, then dismisses it; the
  // time each tap took to open its menu, in milliseconds, sorted.
  std::vector<double> TapTimes(int n) {
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
      Clock::time_point start = Clock::now();
      device.Must({"tap", std::to_string(hwnd), "1"});
      device.Must({"wait", "menu"});
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      device.Must({"menu", "dismiss"});
    }
    std::sort(ms.begin(), ms.end());
    return ms;
  }
};

TEST_F(TapUnderFlood, EveryTapIsTakenAndOpensTheMenuSoon) {
  Start(CalcConfig());
  std::vector<double> quiet = TapTimes(20);
  device.WaitIdle();

  std::vector<std::unique_ptr<Flooder>> flooders;
  for (int i = 0; i < 4; ++i) flooders.push_back(std::make_unique<Flooder>(device.socket(), hwnd));
  auto refused = [&] {
    int n = 0;
    for (const auto& f : flooders) n += f->refused();
    return n;
  };
  // The tool's posted queue is full once a post is refused for quota.
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (refused() == 0 && Clock::now() < deadline) std::this_thread::yield();
  ASSERT_GT(refused(), 0) << "the flood never filled the tool's posted queue";
  int refusedBefore = refused();

  std::vector<double> flooded = TapTimes(20);
  EXPECT_GT(refused(), refusedBefore) << "the queue was not kept full while the taps went";
  flooders.clear();

  std::cout << "tap to menu, 20 taps, median / slowest: quiet " << quiet[10] << " / " << quiet.back()
            << " ms; four programs flooding " << flooded[10] << " / " << flooded.back() << " ms\n";
  // Behind a full posted queue a tap would wait for 10,000 deliveries.
  EXPECT_LT(flooded.back(), 1000.0);
}

}  // namespace
