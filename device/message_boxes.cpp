// Message boxes: top-level windows of the device's own drawing whose text is their
// caption. The program that opened one waits in a nested loop until it is answered.
#include <algorithm>

#include "controls.h"
#include "device.h"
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
  int height = std::min(static_cast<int>(lines) * kLineHeight + 60, workHeight);
  return {(screenWidth - width) / 2, (workHeight - height) / 2, width, height};
}

}  // namespace

std::vector<int> Device::BoxButtons(uint32_t type) {
  for (const BoxType& t : kBoxTypes)
    if (t.type == (type & MB_TYPEMASK)) return t.buttons;
  return {IDOK};
}

uint32_t Device::OpenMessageBox(int pid, uint32_t /*owner*/, uint32_t type, std::u16string caption,
                                std::u16string text, uint64_t journalSeq) {
  Window w;
  w.pid = pid;
  w.kind = proto::WindowKind::MessageBox;
  w.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  w.rect = BoxRect(caption, text, BoxButtons(type).size(), options.screenWidth,
                   options.screenHeight - kTaskbarHeight);
  w.text = std::move(caption);
  w.body = std::move(text);
  w.boxType = type;
  w.visible = true;
  w.journalSeq = journalSeq;
  uint32_t hwnd = windows.Create(std::move(w)).hwnd;
  windows.active = hwnd;
  Changed();
  return hwnd;
}

void Device::AnswerBox(uint32_t box, int answer) {
  Window* w = windows.Find(box);
  if (w == nullptr || w->kind != proto::WindowKind::MessageBox) return;
  int pid = w->pid;
  journal.SetResult(w->journalSeq, JournalValue::Int(answer));
  DestroyWindowTree(box);
  PostToProcess(pid, box, proto::kDoneMessage, answer, 0);
  Changed();
}

void Device::CloseBox(uint32_t box) {
  Window* w = windows.Find(box);
  if (w == nullptr) return;
  std::vector<int> buttons = BoxButtons(w->boxType);
  if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()) return AnswerBox(box, IDCANCEL);
  if (buttons.size() == 1 && buttons[0] == IDOK) return AnswerBox(box, IDOK);
}

int64_t Device::AnswerDeviceWindow(Window& w, uint32_t message, int64_t wParam, int64_t lParam,
                                   const std::u16string& textIn, uint32_t textMax, std::u16string& textOut) {
  if (w.kind == proto::WindowKind::MessageBox && message == WM_CLOSE) {
    CloseBox(w.hwnd);
    return 0;
  }
  int64_t result = AnswerMessage(w, message, wParam, lParam, textIn, textMax, textOut);
  Changed();
  return result;
}
