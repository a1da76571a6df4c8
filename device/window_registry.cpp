#include "window_registry.h"

#include <algorithm>

#include "controls.h"
#include "platform_defs.h"
#include "program_budgets.h"
#include "window_frame.h"

namespace {

// A range test, so it depends on the order of the enumeration: a control kind has to stand between
// Button and Custom.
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
  ++changes_;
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
  Charge(made, +1);
  Index(made);
  if (const ControlState* c = Control(hwnd)) {
    Readings readings = ReadingsOf(made, *c);
    TellControl(made, &readings);
  }
  return made;
}

std::size_t* WindowRegistry::CountOf(Holding& h, const Window& w) {
  switch (w.kind) {
    case proto::WindowKind::MessageBox: return &h.boxes;
    case proto::WindowKind::Picker: return &h.pickers;
    case proto::WindowKind::Viewer: return &h.viewers;
    default: return w.parent == 0 ? &h.windows : &h.controls;
  }
}

void WindowRegistry::Charge(const Window& w, int sign) {
  if (w.pid == 0) return;
  Holding& h = held_[w.pid];
  // An icon static's picture and a custom control's class count as text: they
  // come with the window's creation, as large as a frame carries.
  std::size_t rows = 0, chars = w.text.size() + (w.picture.size() + w.className.size() + 1) / 2;
  if (const ControlState* c = Control(w.hwnd)) {
    rows = c->items.size();
    for (const std::u16string& row : c->items) chars += row.size();
  }
  std::size_t* count = CountOf(h, w);
  if (sign > 0) {
    ++*count;
    h.rows += rows;
    h.textBytes += chars * 2;
  } else {
    --*count;
    h.rows -= rows;
    h.textBytes -= chars * 2;
  }
  if (h.windows + h.controls + h.boxes + h.pickers + h.viewers == 0) held_.erase(w.pid);
}

bool WindowRegistry::HasRoom(int pid, proto::WindowKind kind, bool child, std::size_t textChars) const {
  if (pid == 0) return true;
  Holding h = HeldBy(pid);
  Window probe;
  probe.kind = kind;
  probe.parent = child ? 1 : 0;
  std::size_t count = *CountOf(h, probe);
  Held what = kind == proto::WindowKind::MessageBox ? Held::Boxes
              : kind == proto::WindowKind::Picker   ? Held::Pickers
              : kind == proto::WindowKind::Viewer   ? Held::Viewers
              : child                               ? Held::Controls
                                                    : Held::Windows;
  return count < Most(what) && TextFits(pid, 0, textChars);
}

WindowRegistry::Holding WindowRegistry::HeldBy(int pid) const {
  auto it = held_.find(pid);
  return it == held_.end() ? Holding{} : it->second;
}

bool WindowRegistry::TextFits(int pid, std::size_t oldChars, std::size_t newChars) const {
  if (pid == 0 || newChars <= oldChars) return true;
  return HeldBy(pid).textBytes + (newChars - oldChars) * 2 <= Most(Held::TextBytes);
}

uint32_t WindowRegistry::CreateDeviceWindow(int pid, proto::WindowKind kind, std::u16string text, Rect rect) {
  ++changes_;
  Window w;
  w.pid = pid;
  w.kind = kind;
  w.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  w.text = std::move(text);
  w.rect = ClientWithin(FrameEdgesOf(w), rect);  // `rect` is its frame
  w.visible = true;
  return Create(std::move(w), true).hwnd;
}

// Lists children before their parent: for A with children B and C, and D inside B, gone becomes D,
// B, C, A. An unknown number adds nothing, which Destroy takes as its sign to stop.
void WindowRegistry::Collect(uint32_t hwnd, std::vector<uint32_t>& gone) const {
  const Window* w = Find(hwnd);
  if (w == nullptr) return;
  for (uint32_t child : w->children) Collect(child, gone);
  gone.push_back(hwnd);
}

void WindowRegistry::Destroy(uint32_t hwnd) {
  ++changes_;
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
  for (uint32_t g : gone)
    if (Control(g) != nullptr) TellControl(windows_.at(g), nullptr);
  for (uint32_t g : gone) {
    Charge(windows_.at(g), -1);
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

void WindowRegistry::OnControlChanged(ControlListener listener) { onControlChanged_ = std::move(listener); }

void WindowRegistry::TellControl(const Window& w, const Readings* readings) const {
  if (onControlChanged_) onControlChanged_(w, readings);
}

WindowRegistry::Before WindowRegistry::Watch(const std::vector<uint32_t>& hwnds) const {
  Before before;
  if (!onControlChanged_) return before;
  for (uint32_t hwnd : hwnds)
    if (const ControlState* c = Control(hwnd)) before.emplace_back(hwnd, ReadingsOf(windows_.at(hwnd), *c));
  return before;
}

void WindowRegistry::Told(const Before& before) const {
  for (const auto& [hwnd, was] : before) {
    const Window& w = windows_.at(hwnd);
    Readings now = ReadingsOf(w, *Control(hwnd));
    if (!(now == was)) TellControl(w, &now);
  }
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

// Returns a list of its own, so a caller can destroy the windows while walking it. The order is
// the map's, not the z-order.
std::vector<uint32_t> WindowRegistry::OwnedBy(int pid) const {
  std::vector<uint32_t> owned;
  for (const auto& [hwnd, w] : windows_)
    if (w.pid == pid && w.parent == 0) owned.push_back(hwnd);
  return owned;
}

bool WindowRegistry::ShownOnScreen(uint32_t hwnd) const {
  const Window* w = Find(hwnd);
  bool shown = w != nullptr;
  // Climbs until a hidden window or the top: a top-level window's parent is 0, which no window
  // has, so Find gives null. A visible button in a hidden dialog gives false.
  for (const Window* at = w; at != nullptr && shown; at = Find(at->parent)) shown = at->visible;
  return shown;
}

bool WindowRegistry::SetText(uint32_t hwnd, std::u16string text) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w == nullptr || !TextFits(w->pid, w->text.size(), text.size())) return false;
  Before before = Watch({hwnd});
  Retext(*w, std::move(text));
  Told(before);
  return true;
}

void WindowRegistry::Retext(Window& w, std::u16string text) {
  if (w.pid != 0) {
    std::size_t& bytes = held_[w.pid].textBytes;
    bytes = bytes - w.text.size() * 2 + text.size() * 2;
  }
  Unindex(w);
  w.text = std::move(text);
  Index(w);
}

bool WindowRegistry::SetVisible(uint32_t hwnd, bool visible, bool activate) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w == nullptr) return false;
  bool was = w->visible;
  w->visible = visible;
  if (visible && activate && w->parent == 0) active_ = hwnd;
  return was;
}

bool WindowRegistry::Move(uint32_t hwnd, Rect rect) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w != nullptr) w->rect = rect;
  return w != nullptr;
}

bool WindowRegistry::Enable(uint32_t hwnd, bool enable) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w == nullptr) return false;
  bool wasDisabled = !w->enabled;
  w->enabled = enable;
  return wasDisabled;
}

void WindowRegistry::Activate(uint32_t hwnd) {
  ++changes_;
  const Window* w = Find(hwnd);
  if (w == nullptr || w->parent != 0) return;
  active_ = hwnd;
  BringToTop(hwnd);
}

// Of several windows with one text the topmost is found, so raising one of them
// may change what a lookup of that text finds.
void WindowRegistry::BringToTop(uint32_t hwnd) {
  ++changes_;
  auto it = std::find(zorder_.begin(), zorder_.end(), hwnd);
  if (it == zorder_.end()) return;
  std::rotate(zorder_.begin(), it, it + 1);
  const std::u16string& text = windows_.at(hwnd).text;
  if (onLookupChanged_ && byText_.at(text).size() > 1) onLookupChanged_(text);
}

int64_t WindowRegistry::Answer(uint32_t hwnd, uint32_t message, int64_t wParam, const std::u16string& textIn,
                               uint32_t textMax, std::u16string& textOut, Notifications& notify) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w == nullptr) return 0;
  auto control = controls_.find(hwnd);
  ControlState none;
  ControlState& state = control == controls_.end() ? none : control->second;
  // What the message would add to the program's holding, refused past its budget.
  bool addsRow = w->kind == proto::WindowKind::ListBox && message == LB_ADDSTRING;
  if (message == WM_SETTEXT && !TextFits(w->pid, w->text.size(), textIn.size())) return 0;
  if (addsRow && w->pid != 0 && (HeldBy(w->pid).rows >= Most(Held::ListRows) || !TextFits(w->pid, 0, textIn.size())))
    return LB_ERRSPACE;
  int64_t read = 0;
  if (ReadMessage(*w, state, message, wParam, textMax, textOut, read)) return read;
  Before before = Watch({hwnd});
  bool changes = message == WM_SETTEXT || addsRow || (w->kind == proto::WindowKind::ListBox && message == LB_RESETCONTENT);
  if (!changes) {
    int64_t result = AnswerMessage(*w, state, message, wParam, textIn, textMax, textOut, notify);
    Told(before);
    return result;
  }
  // A WM_SETTEXT gives the window a new text, which the index follows.
  bool retitles = message == WM_SETTEXT;
  Charge(*w, -1);
  if (retitles) Unindex(*w);
  int64_t result = AnswerMessage(*w, state, message, wParam, textIn, textMax, textOut, notify);
  if (retitles) Index(*w);
  Charge(*w, +1);
  Told(before);
  return result;
}

void WindowRegistry::Click(uint32_t hwnd) {
  ++changes_;
  const Window* w = Find(hwnd);
  auto control = controls_.find(hwnd);
  if (w == nullptr || control == controls_.end()) return;
  // An auto radio button changes its siblings too.
  const bool autoRadio = w->Kind().check == ButtonCheck::Radio && w->Kind().autoCheck;
  const Window* parent = autoRadio ? Find(w->parent) : nullptr;
  Before before = Watch(parent != nullptr ? parent->children : std::vector<uint32_t>{hwnd});
  control->second.checked = ClickedState(*w, control->second.checked);
  if (autoRadio) ClearOtherRadios(*w);
  Told(before);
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

// What a person types is taken whatever the program's budget: it is no more than a
// command carries.
void WindowRegistry::Type(uint32_t hwnd, std::u16string text) {
  ++changes_;
  Window* w = Mutable(hwnd);
  if (w == nullptr) return;
  Before before = Watch({hwnd});
  Retext(*w, std::move(text));
  Told(before);
}

void WindowRegistry::Select(uint32_t hwnd, int row) {
  ++changes_;
  auto control = controls_.find(hwnd);
  if (control == controls_.end()) return;
  Before before = Watch({hwnd});
  control->second.selected = row;
  Told(before);
}

// For a program's ordinary window just the three text tests can hold: WM_GETTEXT gives true,
// WM_CLOSE false.
bool DeviceAnswers(const Window& w, uint32_t message) {
  return IsControl(w.kind) || DeviceDrawn(w.kind) || w.pid == 0 || message == WM_SETTEXT || message == WM_GETTEXT ||
         message == WM_GETTEXTLENGTH;
}
