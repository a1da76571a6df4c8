#include "control_copies.h"

#include <unordered_map>
#include <utility>

#include "platform_defs.h"
#include "control_reads.h"

namespace control_copies {
namespace {

// By window. As large as what the device holds of the program's controls, within
// its budgets.
std::unordered_map<uint32_t, ControlReadings> gCopies;

}  // namespace

void Take(const proto::ControlChanged& change, std::u16string text) {
  if (change.flags & (proto::kControlGone | proto::kControlUnknown)) {
    gCopies.erase(change.window);
    return;
  }
  gCopies[change.window] = {std::move(text), change.checked, change.selected, change.rows};
}

bool Has(uint32_t window) { return gCopies.count(window) != 0; }

bool Read(uint32_t window, uint32_t message, int64_t wParam, uint32_t textMax, int64_t& value,
          std::u16string& text) {
  auto it = gCopies.find(window);
  if (it == gCopies.end()) return false;
  return AnswerRead(it->second, message, wParam, textMax, text, value);
}

}  // namespace control_copies
