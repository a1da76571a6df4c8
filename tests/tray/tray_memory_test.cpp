// What a tray tool alone holds that no other process shares. The programs are laid
// out so that what the tool runs at start and while it waits lies in few of the
// 64 KB windows the kernel maps around each fault; laid out as the linker does by
// itself, a lone tool held some 800 KB, most of it code it never ran.
#include <gtest/gtest.h>

#include "proc_stats.h"
#include "tray_config.h"

namespace {

// Well above the 280 KB or so a lone tool holds now (another tool on the same
// file only makes it less), well below what the linker's own layout gave.
constexpr long long kMostPrivateKb = 400;

class TrayMemory : public TrayFixture {};

TEST_F(TrayMemory, ALoneToolHoldsLittleOfItsOwnAfterItsMenus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "under the sanitizers the programs are linked dynamically and carry their runtimes";
#else
  Start(CalcConfig());
  for (int i = 0; i < 3; ++i) {
    Tap();
    device.Must({"menu", "dismiss"});
    device.WaitIdle();
  }
  ProcessMemory memory = MemoryOf(pid);
  EXPECT_GT(memory.priv, 0);
  EXPECT_LE(memory.priv, kMostPrivateKb) << "resident " << memory.rss << " KB";
#endif
}

}  // namespace
