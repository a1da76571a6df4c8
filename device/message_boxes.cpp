#include "message_boxes.h"

#include <algorithm>

#include "platform_defs.h"

namespace {

// The buttons of each box type, left to right; the first is the default.
struct BoxType {
  uint32_t type;
  std::vector<int> buttons;
};
const BoxType kBoxTypes[] = {
    {MB_OK, {IDOK}},
    {MB_OKCANCEL, {IDOK, IDCANCEL}},
    {2 /* MB_ABORTRETRYIGNORE */, {IDABORT, IDRETRY, IDIGNORE}},
    {3 /* MB_YESNOCANCEL */, {IDYES, IDNO, IDCANCEL}},
    {MB_YESNO, {IDYES, IDNO}},
    {5 /* MB_RETRYCANCEL */, {IDRETRY, IDCANCEL}},
};

constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;
constexpr int kButtonWidth = 48;

Rect BoxRect(const std::u16string& caption, const std::u16string& text, std::size_t buttons,
             int screenWidth, int workHeight) {
  // Lengths are in UTF-16 units and lines break only at \n; a \r adds no width.
  std::size_t longest = caption.size() + 4, lines = 1, column = 0;
  for (char16_t c : text) {
    if (c == u'\n') {
      ++lines;
      column = 0;
    } else if (c != u'\r') {
      longest = std::max(longest, ++column);
    }
  }
  int width = std::clamp(static_cast<int>(longest) * kCharWidth + 24,
                         static_cast<int>(buttons) * (kButtonWidth + 8) + 16, screenWidth);
  // Two lines take 2 * 13 + 60 = 86 pixels, unless the work area is lower.
  int height = std::min(static_cast<int>(lines) * kLineHeight + 60, workHeight);
  return {(screenWidth - width) / 2, (workHeight - height) / 2, width, height};
}

}  // namespace

std::vector<int> MessageBoxes::Buttons(uint32_t type) {
  // The mask drops the other flags, such as an icon's, which would keep the type from matching.
  for (const BoxType& t : kBoxTypes)
    if (t.type == (type & MB_TYPEMASK)) return t.buttons;
  return {IDOK};
}

uint32_t MessageBoxes::Open(int pid, uint32_t type, std::u16string caption, std::u16string text,
                            uint64_t journalSeq) {
  ++changes_;
  Rect rect = BoxRect(caption, text, Buttons(type).size(), screenWidth_, workHeight_);
  uint32_t hwnd = windows_.CreateDeviceWindow(pid, proto::WindowKind::MessageBox, std::move(caption), rect);
  boxes_[hwnd] = {type, std::move(text), journalSeq};
  return hwnd;
}

const BoxState* MessageBoxes::Find(uint32_t hwnd) const {
  auto it = boxes_.find(hwnd);
  return it == boxes_.end() ? nullptr : &it->second;
}

void MessageBoxes::Answer(uint32_t box, int answer) {
  ++changes_;
  const BoxState* b = Find(box);
  const Window* w = windows_.Find(box);
  if (b == nullptr || w == nullptr) return;
  int pid = w->pid;
  journal_.SetResult(b->journalSeq, JournalValue::Int(answer));
  windows_.Destroy(box);
  router_.PostToProgram(pid, box, proto::kDoneMessage, answer, 0);
}

void MessageBoxes::Close(uint32_t box) {
  ++changes_;
  const BoxState* b = Find(box);
  if (b == nullptr) return;
  std::vector<int> buttons = Buttons(b->type);
  if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return Answer(box, IDCANCEL);
  if (buttons.size() == 1 && buttons[0] == IDOK) return Answer(box, IDOK);
}
