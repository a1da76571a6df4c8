#include "modal_owners.h"

std::optional<ModalOwners::Modal> ModalOwners::End(uint32_t modal) {
  auto it = modals_.find(modal);
  if (it == modals_.end()) return std::nullopt;
  Modal m = it->second;
  modals_.erase(it);
  // Another modal window still open over the owner keeps it disabled, and enables
  // it in turn when it goes.
  if (uint32_t later = OpenOver(m.owner); later != 0 && m.enableAtEnd) {
    modals_[later].enableAtEnd = true;
    m.enableAtEnd = false;
  }
  return m;
}

uint32_t ModalOwners::OpenOver(uint32_t owner) const {
  uint32_t newest = 0;
  for (const auto& [modal, m] : modals_)
    if (m.owner == owner) newest = modal;
  return newest;
}

void ModalOwners::WindowGone(uint32_t hwnd) {
  std::erase_if(modals_, [hwnd](const auto& entry) { return entry.second.owner == hwnd; });
}
