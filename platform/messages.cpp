// Messages: to a window of this program a direct call, to anyone else's through
// the device. Texts that messages carry by pointer (WM_SETTEXT, WM_GETTEXT,
// LB_ADDSTRING) cross as text.
#include <string>
#include <unordered_map>

#include "device_link.h"
#include "windowing.h"

namespace {

std::unordered_map<uint32_t, WindowProc> gLocal;
// Boxes, menus and pickers answered, by number: the answer, and the path a picker
// chose.
struct Answered {
  int64_t value;
  std::u16string text;
};
std::unordered_map<uint32_t, Answered> gAnswers;
uint64_t gLoopGeneration = 0;

WindowProc LocalProc(uint32_t hwnd) {
  auto it = gLocal.find(hwnd);
  return it == gLocal.end() ? nullptr : it->second;
}

LRESULT Dispatch(uint32_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowProc proc = LocalProc(hwnd);
  return proc ? proc(ToHwnd(hwnd), msg, wParam, lParam) : 0;
}

// Messages whose lParam points at a text going in.
bool CarriesTextIn(UINT msg) { return msg == WM_SETTEXT || msg == LB_ADDSTRING; }

}  // namespace

uint64_t device_link::LoopGeneration() { return gLoopGeneration; }
void WakeMessageLoops() { ++gLoopGeneration; }

void RegisterLocalWindow(uint32_t hwnd, WindowProc proc) { gLocal[hwnd] = proc; }
void UnregisterLocalWindow(uint32_t hwnd) { gLocal.erase(hwnd); }

int64_t device_link::HandleSentMessage(const proto::Deliver& m) {
  return Dispatch(m.window, m.message, static_cast<WPARAM>(m.wParam), static_cast<LPARAM>(m.lParam));
}

void PumpMessage() {
  proto::Deliver m;
  std::u16string text;
  if (!device_link::NextMessage(m, text)) return;  // a sent message, handled already
  if (m.message == proto::kDoneMessage) {
    // The answer may be for a box or menu further out than the loop that took it
    // (one opened while handling a message sent meanwhile): every loop looks again.
    gAnswers[m.window] = {m.wParam, std::move(text)};
    WakeMessageLoops();
    return;
  }
  if (TranslateDialogKey(m)) return;
  Dispatch(m.window, m.message, static_cast<WPARAM>(m.wParam), static_cast<LPARAM>(m.lParam));
}

int64_t RunUntilAnswered(uint32_t number, std::u16string* text) {
  while (gAnswers.find(number) == gAnswers.end()) PumpMessage();
  Answered answer = std::move(gAnswers[number]);
  gAnswers.erase(number);
  if (text != nullptr) *text = std::move(answer.text);
  return answer.value;
}

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  uint32_t hwnd = WindowNumber(hWnd);
  if (WindowProc proc = LocalProc(hwnd)) return proc(hWnd, Msg, wParam, lParam);
  proto::SendMessage m{hwnd, Msg, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam), 0, 0};
  std::u16string_view text;
  if (CarriesTextIn(Msg)) {
    auto* s = reinterpret_cast<LPCWSTR>(lParam);
    text = s ? std::u16string_view(s) : std::u16string_view();
    m.lParam = 0;  // a pointer means nothing in another process
  }
  if (Msg == WM_GETTEXT) {
    m.textMax = static_cast<uint32_t>(wParam > 0x7FFFFFFF ? 0x7FFFFFFF : wParam);
    m.lParam = 0;
  }
  // A read of one of the program's own controls is answered from its copy.
  device_link::Answer a;
  if (!device_link::ReadFromCopy(m, a)) a = device_link::CallWaiting(m, text);
  if (a.error != 0) SetLastErrorCode(a.error);
  if (Msg == WM_GETTEXT && lParam != 0 && wParam > 0) {
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    std::size_t n = a.text.size() < wParam - 1 ? a.text.size() : wParam - 1;
    for (std::size_t i = 0; i < n; ++i) buffer[i] = a.text[i];
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
  }
  return static_cast<LRESULT>(a.value);
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  proto::PostMessage m{WindowNumber(hWnd), Msg, static_cast<int64_t>(wParam),
                       static_cast<int64_t>(lParam)};
  device_link::Answer a = device_link::Call(m);
  if (a.error != 0) SetLastErrorCode(a.error);
  return a.value != 0;
}
