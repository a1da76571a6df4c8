#include "window_registry.h"

#include <algorithm>

Window& WindowRegistry::Create(Window w) {
  w.hwnd = next_;
  next_ += 2;  // window numbers are even and never reused
  uint32_t hwnd = w.hwnd;
  if (w.parent == 0) {
    zorder_.insert(zorder_.begin(), hwnd);
  } else if (Window* parent = Find(w.parent)) {
    parent->children.push_back(hwnd);
  }
  return windows_.emplace(hwnd, std::move(w)).first->second;
}

std::vector<uint32_t> WindowRegistry::Destroy(uint32_t hwnd) {
  std::vector<uint32_t> gone;
  Window* w = Find(hwnd);
  if (w == nullptr) return gone;
  for (uint32_t child : std::vector<uint32_t>(w->children)) {
    std::vector<uint32_t> sub = Destroy(child);
    gone.insert(gone.end(), sub.begin(), sub.end());
  }
  w = Find(hwnd);
  if (w->parent != 0) {
    if (Window* parent = Find(w->parent)) std::erase(parent->children, hwnd);
  } else {
    std::erase(zorder_, hwnd);
  }
  if (active == hwnd) active = zorder_.empty() ? 0 : zorder_.front();
  windows_.erase(hwnd);
  gone.push_back(hwnd);
  return gone;
}

Window* WindowRegistry::Find(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

const Window* WindowRegistry::Find(uint32_t hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

uint32_t WindowRegistry::FindTopLevel(std::u16string_view text) const {
  for (uint32_t hwnd : zorder_)
    if (windows_.at(hwnd).text == text) return hwnd;
  return 0;
}

uint32_t WindowRegistry::FindChild(uint32_t parent, int id) const {
  const Window* p = Find(parent);
  if (p == nullptr) return 0;
  for (uint32_t child : p->children)
    if (windows_.at(child).id == id) return child;
  return 0;
}

void WindowRegistry::BringToTop(uint32_t hwnd) {
  auto it = std::find(zorder_.begin(), zorder_.end(), hwnd);
  if (it == zorder_.end()) return;
  std::rotate(zorder_.begin(), it, it + 1);
}

std::vector<uint32_t> WindowRegistry::OwnedBy(int pid) const {
  std::vector<uint32_t> owned;
  for (const auto& [hwnd, w] : windows_)
    if (w.pid == pid && w.parent == 0) owned.push_back(hwnd);
  return owned;
}
