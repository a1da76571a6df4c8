#include "control_copies.h"

#include <string_view>

void ControlCopies::Keep(int pid, Connection& connection) { keepers_[pid] = connection.weak_from_this(); }

void ControlCopies::Forget(int pid) { keepers_.erase(pid); }

void ControlCopies::Changed(const Window& control, const Readings* readings) const {
  auto it = keepers_.find(control.pid);
  if (it == keepers_.end()) return;
  std::shared_ptr<Connection> connection = it->second.lock();
  if (!connection || connection->closed()) return;
  proto::ControlChanged m{control.hwnd, proto::kControlGone, 0, 0, 0};
  std::string_view text;
  if (readings != nullptr) {
    m = {control.hwnd, 0, readings->checked, readings->selected, readings->rows};
    text = {reinterpret_cast<const char*>(readings->text.data()), readings->text.size() * sizeof(char16_t)};
    // A text too long for a frame is not copied: the program asks the device.
    if (text.size() + sizeof m > proto::kMaxDeviceFrame) {
      m.flags = proto::kControlUnknown;
      text = {};
    }
  }
  connection->SendNews(m, text);
  news_.Told(*connection);
}
