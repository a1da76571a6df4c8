#include "control_copies.h"

#include <unordered_map>
#include <utility>

#include "platform_defs.h"
#include "text_read.h"

namespace control_copies {
namespace {

struct Copy {
  std::u16string text;
  int64_t checked = 0, selected = 0, rows = 0;
};
// By window. As large as what the device holds of the program's controls, within
// its budgets.
std::unordered_map<uint32_t, Copy> gCopies;

}  // namespace

void Take(const proto::ControlChanged& change, std::u16string text) {
  if (change.flags & (proto::kControlGone | proto::kControlUnknown)) {
    gCopies.erase(change.window);
    return;
  }
  gCopies[change.window] = {std::move(text), change.checked, change.selected, change.rows};
}

bool Read(uint32_t window, uint32_t message, int64_t wParam, uint32_t textMax, int64_t& value,
          std::u16string& text) {
  auto it = gCopies.find(window);
  if (it == gCopies.end()) return false;
  const Copy& c = it->second;
  switch (message) {
    case WM_GETTEXT:
      text = TextRead(c.text, wParam, textMax);
      value = static_cast<int64_t>(text.size());
      return true;
    case WM_GETTEXTLENGTH: value = static_cast<int64_t>(c.text.size()); return true;
    case BM_GETCHECK: value = c.checked; return true;
    case LB_GETCURSEL: value = c.selected; return true;
    case LB_GETCOUNT: value = c.rows; return true;
  }
  return false;
}

}  // namespace control_copies
