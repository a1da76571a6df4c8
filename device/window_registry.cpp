#include "window_registry.h"

#include <algorithm>

#include "controls.h"
#include "platform_defs.h"

namespace {

bool IsControl(proto::WindowKind kind) {
  return kind >= proto::WindowKind::Button && kind <= proto::WindowKind::Custom;
}

// Windows the device draws and answers itself: boxes, pickers, the help viewer.
bool DeviceDrawn(proto::WindowKind kind) {
  return kind == proto::WindowKind::MessageBox || kind == proto::WindowKind::Picker ||
         kind == proto::WindowKind::Viewer;
}

}  // namespace

const Window& WindowRegistry::Create(Window w, bool activate) {
  w.hwnd = next_;
  next_ += 2;  // window numbers are even and never reused
  uint32_t hwnd = w.hwnd;
  if (w.parent == 0) {
    zorder_.insert(zorder_.begin(), hwnd);
    if (activate && w.visible) active_ = hwnd;
  } else if (Window* parent = Mutable(w.parent)) {
    parent->children.push_back(hwnd);
  }
  if (IsControl(w.kind)) controls_[hwnd] = {};
  const Window& made = windows_.emplace(hwnd, std::move(w)).first->second;
  Index(made);
  return made;
}

uint32_t WindowRegistry::CreateDeviceWindow(int pid, proto::WindowKind kind, std::u16string text, Rect rect) {
  Window w;
  w.pid = pid;
  w.kind = kind;
  w.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  w.text = std::move(text);
  w.rect = rect;
  w.visible = true;
  return Create(std::move(w), true).hwnd;
}

void WindowRegistry::Collect(uint32_t hwnd, std::vector<uint32_t>& gone) const {
  const Window* w = Find(hwnd);
  if (w == nullptr) return;
  for (uint32_t child : w->children) Collect(child, gone);
  gone.push_back(hwnd);
}

void WindowRegistry::Destroy(uint32_t hwnd) {
  std::vector<uint32_t> gone;
  Collect(hwnd, gone);
  if (gone.empty()) return;
  const Window& top = windows_.at(hwnd);
  if (top.parent != 0) {
    if (Window* parent = Mutable(top.parent)) std::erase(parent->children, hwnd);
  } else {
    std::erase(zorder_, hwnd);
  }
  Unindex(top);
  for (uint32_t g : gone) {
    windows_.erase(g);
    controls_.erase(g);
  }
  if (std::find(gone.begin(), gone.end(), active_) != gone.end()) active_ = zorder_.empty() ? 0 : zorder_.front();
  for (uint32_t g : gone)
    for (const auto& listener : onDestroyed_) listener(g);
}

void WindowRegistry::OnDestroyed(std::function<void(uint32_t)> listener) {
  onDestroyed_.push_back(std::move(listener));
}

void WindowRegistry::OnLookupChanged(std::function<void(const std::u16string&)> listener) {
  onLookupChanged_ = std::move(listener);
}

const Window* WindowRegistry::Find(uint32_t hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

Window* WindowRegistry::Mutable(uint32_t hwnd) {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : &it->second;
}

const ControlState* WindowRegistry::Control(uint32_t hwnd) const {
  auto it = controls_.find(hwnd);
  return it == controls_.end() ? nullptr : &it->second;
}

// One window under the text is the answer; of several, the topmost, found by
// the z-order (windows sharing a text are few: a program's boxes, a start's
// dialog before it takes its name).
uint32_t WindowRegistry::FindTopLevel(std::u16string_view text) const {
  auto it = byText_.find(std::u16string(text));
  if (it == byText_.end()) return 0;
  const std::vector<uint32_t>& same = it->second;
  if (same.size() == 1) return same.front();
  for (uint32_t hwnd : zorder_)
    if (std::find(same.begin(), same.end(), hwnd) != same.end()) return hwnd;
  return 0;
}

void WindowRegistry::Index(const Window& w) {
  if (w.parent != 0) return;
  byText_[w.text].push_back(w.hwnd);
  if (onLookupChanged_) onLookupChanged_(w.text);
}

void WindowRegistry::Unindex(const Window& w) {
  if (w.parent != 0) return;
  auto it = byText_.find(w.text);
  if (it == byText_.end()) return;
  std::erase(it->second, w.hwnd);
  if (it->second.empty()) byText_.erase(it);
  if (onLookupChanged_) onLookupChanged_(w.text);
}

uint32_t WindowRegistry::FindChild(uint32_t parent, int id) const {
  const Window* p = Find(parent);
  if (p == nullptr) return 0;
  for (uint32_t child : p->children)
    if (windows_.at(child).id == id) return child;
  return 0;
}

std::vector<uint32_t> WindowRegistry::OwnedBy(int pid) const {
  std::vector<uint32_t> owned;
  for (const auto& [hwnd, w] : windows_)
    if (w.pid == pid && w.parent == 0) owned.push_back(hwnd);
  return owned;
}

bool WindowRegistry::ShownOnScreen(uint32_t hwnd) const {
  const Window* w = Find(hwnd);
  bool shown = w != nullptr;
  for (const Window* at = w; at != nullptr && shown; at = Find(at->parent)) shown = at->visible;
  return shown;
}

bool WindowRegistry::SetText(uint32_t hwnd, std::u16string text) {
  Window* w = Mutable(hwnd);
  if (w == nullptr) return false;
  Unindex(*w);
  w->text = std::move(text);
  Index(*w);
  return true;
}

bool WindowRegistry::SetVisible(uint32_t hwnd, bool visible, bool activate) {
  Window* w = Mutable(hwnd);
  if (w == nullptr) return false;
  bool was = w->visible;
  w->visible = visible;
  if (visible && activate && w->parent == 0) active_ = hwnd;
  return was;
}

bool WindowRegistry::Move(uint32_t hwnd, Rect rect) {
  Window* w = Mutable(hwnd);
  if (w != nullptr) w->rect = rect;
  return w != nullptr;
}

bool WindowRegistry::Enable(uint32_t hwnd, bool enable) {
  Window* w = Mutable(hwnd);
  if (w == nullptr) return false;
  bool wasDisabled = !w->enabled;
  w->enabled = enable;
  return wasDisabled;
}

void WindowRegistry::Activate(uint32_t hwnd) {
  const Window* w = Find(hwnd);
  if (w == nullptr || w->parent != 0) return;
  active_ = hwnd;
  BringToTop(hwnd);
}

// Of several windows with one text the topmost is found, so raising one of them
// may change what a lookup of that text finds.
void WindowRegistry::BringToTop(uint32_t hwnd) {
  auto it = std::find(zorder_.begin(), zorder_.end(), hwnd);
  if (it == zorder_.end()) return;
  std::rotate(zorder_.begin(), it, it + 1);
  const std::u16string& text = windows_.at(hwnd).text;
  if (onLookupChanged_ && byText_.at(text).size() > 1) onLookupChanged_(text);
}

int64_t WindowRegistry::Answer(uint32_t hwnd, uint32_t message, int64_t wParam, const std::u16string& textIn,
                               uint32_t textMax, std::u16string& textOut, Notifications& notify) {
  Window* w = Mutable(hwnd);
  if (w == nullptr) return 0;
  auto control = controls_.find(hwnd);
  ControlState none;
  // A WM_SETTEXT gives the window a new text, which the index follows.
  bool retitles = message == WM_SETTEXT;
  if (retitles) Unindex(*w);
  int64_t result = AnswerMessage(*w, control == controls_.end() ? none : control->second, message, wParam,
                                 textIn, textMax, textOut, notify);
  if (retitles) Index(*w);
  return result;
}

void WindowRegistry::Click(uint32_t hwnd) {
  const Window* w = Find(hwnd);
  auto control = controls_.find(hwnd);
  if (w == nullptr || control == controls_.end()) return;
  control->second.checked = ClickedState(*w, control->second.checked);
  if (w->Kind().check == ButtonCheck::Radio && w->Kind().autoCheck) ClearOtherRadios(*w);
}

// An auto radio button that is checked clears the other auto radio buttons of its
// group: the controls from the one before it that starts a group (WS_GROUP) up to
// the next that does.
void WindowRegistry::ClearOtherRadios(const Window& radio) {
  const Window* parent = Find(radio.parent);
  if (parent == nullptr) return;
  const std::vector<uint32_t>& siblings = parent->children;
  auto at = std::find(siblings.begin(), siblings.end(), radio.hwnd);
  auto first = at;
  while (first != siblings.begin() && !(windows_.at(*first).style & WS_GROUP)) --first;
  for (auto it = first; it != siblings.end(); ++it) {
    const Window& sibling = windows_.at(*it);
    if (it != first && (sibling.style & WS_GROUP)) break;
    if (*it != radio.hwnd && sibling.Kind().check == ButtonCheck::Radio && sibling.Kind().autoCheck)
      controls_[*it].checked = BST_UNCHECKED;
  }
}

void WindowRegistry::Type(uint32_t hwnd, std::u16string text) { SetText(hwnd, std::move(text)); }

void WindowRegistry::Select(uint32_t hwnd, int row) {
  auto control = controls_.find(hwnd);
  if (control != controls_.end()) control->second.selected = row;
}

bool DeviceAnswers(const Window& w, uint32_t message) {
  return IsControl(w.kind) || DeviceDrawn(w.kind) || w.pid == 0 || message == WM_SETTEXT || message == WM_GETTEXT ||
         message == WM_GETTEXTLENGTH;
}
