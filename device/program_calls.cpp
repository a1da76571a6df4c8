// One handler for each request a program can make, named after it, in the order
// of wire/protocol.h; the table of handlers is made from that list, so a request
// without its handler does not build. Each handler looks up what it names, asks
// the parts to act, journals the call and replies; a request that breaks the
// protocol gets the program dropped rather than guessed at.
#include "program_calls.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <type_traits>

#include "controls.h"
#include "dialog_units.h"
#include "icon_picture.h"
#include "parts.h"
#include "platform_defs.h"
#include "program_budgets.h"
#include "utf16.h"
#include "window_frame.h"

namespace {

using JV = JournalValue;

// The request being handled, and the means to answer it.
struct Call {
  Parts& parts;
  int pid;
  Connection& connection;

  void Reply(int64_t value, uint32_t error = 0, std::u16string_view text = {}, int fd = -1, uint32_t flags = 0) {
    connection.Send(proto::Reply{value, error, flags},
                    std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)),
                    fd);
  }
  uint64_t Record(const char* name, std::vector<std::pair<const char*, JV>> args, JV result) {
    return parts.journal().Record(pid, name, std::move(args), std::move(result));
  }
  const Window* OwnWindow(uint32_t hwnd) const {
    const Window* w = parts.windows().Find(hwnd);
    return w != nullptr && w->pid == pid ? w : nullptr;
  }
  void Misbehaved(const std::string& why) { connection.Drop(why); }
  // A control of another program's: the caller may send it messages (its program
  // or the device answers them), but not change it by a call of its own.
  bool ForeignControl(uint32_t hwnd) const {
    const Window* w = parts.windows().Find(hwnd);
    return w != nullptr && w->parent != 0 && w->pid != pid;
  }
  // Answers the call (`call` its journal entry) with `result` once the control's
  // parent has handled what the control tells it; the caller waits meanwhile.
  void AnswerAfterNotifying(uint32_t control, Notifications codes, JournalEntry call, int64_t result) {
    Router& router = parts.router();
    uint32_t token = router.Hold(pid, std::move(call));
    parts.NotifyParent(control, std::move(codes), [&router, token, result] { router.Finish(token, result); });
  }
  // Records a call refused as ForeignControl, and says so.
  void RefuseForeign(const char* name, uint32_t hwnd) {
    Record(name, {{"hwnd", JV::Int(hwnd)}}, JV::Bool(false));
    Reply(0, ERROR_ACCESS_DENIED);
  }
};

// Turns the bytes after a message's fixed part into UTF-16: 6 bytes make 3 units, 5 bytes are
// refused. The bytes are copied because they need not be aligned for char16_t, and an empty tail
// gives an empty text.
bool TailText(std::string_view tail, std::u16string& text) {
  if (tail.size() % 2 != 0) return false;
  text.resize(tail.size() / 2);
  if (!tail.empty()) std::memcpy(text.data(), tail.data(), tail.size());
  return true;
}

JV Hwnd(uint32_t h) { return JV::Int(h); }

// The answer may be kept by the program, which then answers the same lookup
// itself until told it may differ (lookup_copies.h), and says so with LookedUp.
void OnFindWindow(Call& c, const proto::FindWindow&, const std::u16string& text) {
  uint32_t found = c.parts.windows().FindTopLevel(text);
  c.Record("FindWindowW", {{"text", JV::Text(text)}}, Hwnd(found));
  bool kept = c.parts.lookups().Keep(c.pid, text, c.connection);
  c.Reply(found, 0, {}, -1, kept ? proto::kLookupKept : 0);
}

// A top-level window's rect is its client area; a dialog takes its font, and is
// placed with its frame: centred with DS_CENTER, and kept on the screen.
void PlaceDialog(Call& c, Window& w, const proto::CreateWindow& m, std::u16string_view face) {
  const DialogFont& font = c.parts.fonts().Resolve(ToUtf8(face), static_cast<int>(m.pointSize));
  w.font = font.face;
  w.fontPoints = font.pointSize;
  w.fontSize = font.pixelSize;
  const DeviceOptions& o = c.parts.options();
  const FrameEdges edges = FrameEdgesOf(w);
  Rect frame = PlaceOnScreen(FrameAround(edges, w.rect), (m.style & DS_CENTER) != 0, o.screenWidth,
                             o.screenHeight - kTaskbarHeight);
  w.rect = ClientWithin(edges, frame);
}

// What a control's creation carries after its text: a custom control's class, an
// icon static's image; and a drop-down combo box is one line tall, its template
// height being that of its open list.
void SetUpControl(Call& c, Window& w, std::u16string_view extra) {
  if (w.kind == proto::WindowKind::Custom) w.className = ToUtf8(extra);
  if (w.kind == proto::WindowKind::Static && (w.style & SS_TYPEMASK) == SS_ICON && !extra.empty())
    w.picture = IconPictureDataUrl(reinterpret_cast<const uint8_t*>(extra.data()), extra.size() * 2);
  if (w.kind == proto::WindowKind::ComboBox && (w.style & 0x3) != CBS_SIMPLE) {
    const Window* dialog = c.parts.windows().Find(w.parent);
    const DialogFont& font = c.parts.fonts().Resolve(dialog ? dialog->font : "", dialog ? dialog->fontPoints : 0);
    w.dropHeight = w.rect.height;
    w.rect.height = std::min(w.rect.height, ComboLineHeight(font.baseY));
  }
}

// A creation's rectangle in pixels: as sent, or for a dialog sent in dialog units,
// converted by the base units of its font (measured once; a face the device lacks
// journaled once, ahead of the creation). `units` gets those base units for the
// answer. False for flags the device does not know, or dialog units on a window
// that is no top-level dialog.
bool RectInPixels(Call& c, const proto::CreateWindow& m, std::u16string_view face, Rect& rect, BaseUnits& units) {
  rect = {m.x, m.y, m.width, m.height};
  if (m.flags == 0) return true;
  if (m.flags != proto::kInDialogUnits || m.parent != 0 ||
      m.windowKind != static_cast<uint32_t>(proto::WindowKind::Dialog))
    return false;
  const DialogFont& font = c.parts.fonts().Resolve(ToUtf8(face), static_cast<int>(m.pointSize));
  units = {font.baseX, font.baseY};
  const PixelRect r = DialogUnitsToPixels(units, m.x, m.y, m.width, m.height);
  rect = {r.x, r.y, r.width, r.height};
  return true;
}

void OnCreateWindow(Call& c, const proto::CreateWindow& m, const std::u16string& tail) {
  const std::size_t nul = tail.find(u'\0');
  const std::u16string text = tail.substr(0, nul);
  const std::u16string face = nul == std::u16string::npos ? std::u16string() : tail.substr(nul + 1);
  Rect asked;
  BaseUnits units;
  const bool known = RectInPixels(c, m, face, asked, units);
  Window w;
  w.pid = c.pid;
  w.parent = m.parent;
  w.kind = static_cast<proto::WindowKind>(m.windowKind);
  w.style = m.style;
  w.exStyle = m.exStyle;
  w.id = m.id;
  w.text = text;
  w.rect = asked;
  w.visible = (m.style & WS_VISIBLE) != 0;
  w.enabled = (m.style & WS_DISABLED) == 0;
  uint32_t result = 0, error = ERROR_INVALID_PARAMETER;
  if (!known) {
    result = 0;
  } else if (m.parent != 0 && c.OwnWindow(m.parent) == nullptr) {
    result = 0;  // children only go into the caller's own windows
  } else if (m.windowKind > static_cast<uint32_t>(proto::WindowKind::Custom)) {
    result = 0;
  } else if (!c.parts.windows().HasRoom(c.pid, w.kind, m.parent != 0, tail.size())) {
    error = ERROR_NOT_ENOUGH_QUOTA;
  } else {
    if (m.parent == 0 && w.kind == proto::WindowKind::Dialog) PlaceDialog(c, w, m, face);
    if (m.parent != 0) SetUpControl(c, w, face);
    result = c.parts.windows().Create(std::move(w), m.parent == 0).hwnd;  // a hidden one is not activated
  }
  std::vector<std::pair<const char*, JV>> args = {
      {"parent", Hwnd(m.parent)}, {"kind", JV::Int(m.windowKind)}, {"style", JV::Int(m.style)},
      {"id", JV::Int(m.id)},      {"text", JV::Text(text)},        {"x", JV::Int(asked.x)},
      {"y", JV::Int(asked.y)},    {"width", JV::Int(asked.width)}, {"height", JV::Int(asked.height)}};
  if (m.pointSize != 0 || !face.empty()) {
    args.push_back({"font", JV::Text(face)});
    args.push_back({"pointSize", JV::Int(m.pointSize)});
  }
  c.Record("CreateWindowExW", std::move(args), Hwnd(result));
  const bool inUnits = result != 0 && m.flags == proto::kInDialogUnits;
  c.Reply(inUnits ? DialogAnswer(result, units) : result, result ? 0 : error);
}

void OnDestroyWindow(Call& c, const proto::DestroyWindow& m, const std::u16string&) {
  bool ok = c.OwnWindow(m.window) != nullptr;
  if (ok) c.parts.windows().Destroy(m.window);
  c.Record("DestroyWindow", {{"hwnd", Hwnd(m.window)}}, JV::Bool(ok));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

// An edit box tells its parent of its new text, as a WM_SETTEXT to it would.
void OnSetWindowText(Call& c, const proto::SetWindowText& m, const std::u16string& text) {
  if (c.ForeignControl(m.window)) return c.RefuseForeign("SetWindowTextW", m.window);
  bool ok = c.parts.windows().SetText(m.window, text);
  std::vector<std::pair<const char*, JV>> args = {{"hwnd", Hwnd(m.window)}, {"text", JV::Text(text)}};
  const Window* w = c.parts.windows().Find(m.window);
  uint32_t error = w == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_NOT_ENOUGH_QUOTA;
  if (Notifications codes = ok ? TextChanged(*w, false) : Notifications{}; !codes.empty()) {
    JournalEntry call;
    call.pid = c.pid;
    call.call = "SetWindowTextW";
    call.args = std::move(args);
    call.result = JV::Bool(true);
    return c.AnswerAfterNotifying(m.window, std::move(codes), std::move(call), 1);
  }
  c.Record("SetWindowTextW", std::move(args), JV::Bool(ok));
  c.Reply(ok, ok ? 0 : error);
}

void OnGetWindowText(Call& c, const proto::GetWindowText& m, const std::u16string&) {
  const Window* w = c.parts.windows().Find(m.window);
  std::u16string text = w ? w->text : std::u16string();
  c.Record("GetWindowTextW", {{"hwnd", Hwnd(m.window)}}, JV::Text(text));
  c.Reply(static_cast<int64_t>(text.size()), w ? 0 : ERROR_INVALID_WINDOW_HANDLE, text);
}

void OnShowWindow(Call& c, const proto::ShowWindow& m, const std::u16string&) {
  if (c.ForeignControl(m.window)) return c.RefuseForeign("ShowWindow", m.window);
  bool exists = c.parts.windows().Find(m.window) != nullptr;
  bool activate = m.command != SW_SHOWNA && m.command != SW_SHOWNOACTIVATE;
  bool was = c.parts.windows().SetVisible(m.window, m.command != SW_HIDE, activate);
  c.Record("ShowWindow", {{"hwnd", Hwnd(m.window)}, {"cmd", JV::Int(m.command)}}, JV::Bool(was));
  c.Reply(was, exists ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnIsWindowVisible(Call& c, const proto::IsWindowVisible& m, const std::u16string&) {
  // Visible means the window and every parent of it are shown.
  bool visible = c.parts.windows().ShownOnScreen(m.window);
  c.Record("IsWindowVisible", {{"hwnd", Hwnd(m.window)}}, JV::Bool(visible));
  c.Reply(visible);
}

void OnMoveWindow(Call& c, const proto::MoveWindow& m, const std::u16string&) {
  if (c.ForeignControl(m.window)) return c.RefuseForeign("MoveWindow", m.window);
  bool ok = c.parts.windows().Move(m.window, {m.x, m.y, m.width, m.height});
  c.Record("MoveWindow",
           {{"hwnd", Hwnd(m.window)}, {"x", JV::Int(m.x)}, {"y", JV::Int(m.y)},
            {"width", JV::Int(m.width)}, {"height", JV::Int(m.height)},
            {"repaint", JV::Bool(m.repaint)}},
           JV::Bool(ok));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnEnableWindow(Call& c, const proto::EnableWindow& m, const std::u16string&) {
  if (c.ForeignControl(m.window)) return c.RefuseForeign("EnableWindow", m.window);
  c.Reply(c.parts.EnableWindow(c.pid, m.window, m.enable != 0));
}

void OnGetDlgItem(Call& c, const proto::GetDlgItem& m, const std::u16string&) {
  uint32_t child = c.parts.windows().FindChild(m.window, m.id);
  c.Record("GetDlgItem", {{"hwnd", Hwnd(m.window)}, {"id", JV::Int(m.id)}}, Hwnd(child));
  c.Reply(child, child ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnGetSystemMetrics(Call& c, const proto::GetSystemMetrics& m, const std::u16string&) {
  int value = m.index == SM_CXSCREEN   ? c.parts.options().screenWidth
              : m.index == SM_CYSCREEN ? c.parts.options().screenHeight
                                       : 0;
  c.Record("GetSystemMetrics", {{"index", JV::Int(m.index)}}, JV::Int(value));
  c.Reply(value);
}

void OnPostMessage(Call& c, const proto::PostMessage& m, const std::u16string&) {
  uint64_t seq = c.Record("PostMessageW",
                          {{"hwnd", Hwnd(m.window)}, {"msg", JV::Int(m.message)}, {"wParam", JV::Int(m.wParam)},
                           {"lParam", JV::Int(m.lParam)}},
                          {});
  if (m.message > proto::kLastWindowMessage) {
    c.parts.journal().SetResult(seq, JV::Bool(false));
    return c.Reply(0, ERROR_INVALID_PARAMETER);
  }
  Router::Posted posted = c.parts.router().Post(m.window, m.message, m.wParam, m.lParam, c.pid);
  bool ok = posted == Router::Posted::Yes;
  c.parts.journal().SetResult(seq, JV::Bool(ok));
  c.Reply(ok, ok ? 0 : posted == Router::Posted::QueueFull ? ERROR_NOT_ENOUGH_QUOTA : ERROR_INVALID_WINDOW_HANDLE);
}

// A SendMessageW's journal entry, its result still to come; the same whether the
// device answers it or the program did from its copy (OnSentHere).
JournalEntry SendEntry(int pid, uint32_t window, uint32_t message, int64_t wParam, int64_t lParam,
                       const std::u16string& text) {
  JournalEntry call;
  call.pid = pid;
  call.call = "SendMessageW";
  call.args = {{"hwnd", Hwnd(window)}, {"msg", JV::Int(message)}, {"wParam", JV::Int(wParam)},
               {"lParam", JV::Int(lParam)}};
  if (!text.empty()) call.args.push_back({"text", JV::Text(text)});
  return call;
}

void OnSendMessage(Call& c, const proto::SendMessage& m, const std::u16string& text) {
  JournalEntry call = SendEntry(c.pid, m.window, m.message, m.wParam, m.lParam, text);
  // A message above 16 bits could forge the end of a box or menu.
  if (m.message > proto::kLastWindowMessage) {
    call.result = JV::Int(0);
    c.parts.journal().Add(std::move(call));
    return c.Reply(0, ERROR_INVALID_PARAMETER);
  }
  const Window* w = c.parts.windows().Find(m.window);
  if (w == nullptr) {
    call.result = JV::Int(0);
    c.parts.journal().Add(std::move(call));
    return c.Reply(0, ERROR_INVALID_WINDOW_HANDLE);
  }
  std::u16string out;
  if (std::optional<Parts::DeviceAnswer> answer = c.parts.AnswerInDevice(*w, m.message, m.wParam, text, m.textMax, out)) {
    if (!answer->notify.empty()) return c.AnswerAfterNotifying(m.window, std::move(answer->notify), std::move(call), answer->result);
    call.result = JV::Int(answer->result);
    c.parts.journal().Add(std::move(call));
    return c.Reply(answer->result, 0, out);
  }
  int target = c.parts.router().ReceiverOf(m.window);
  if (target == 0) {
    call.result = JV::Int(0);
    c.parts.journal().Add(std::move(call));
    return c.Reply(0);
  }
  // Answered once the receiver has handled it.
  c.parts.router().Send(c.pid, target, m.window, m.message, m.wParam, m.lParam, std::move(call));
}

void OnGetMessage(Call& c, const proto::GetMessage&, const std::u16string&) {
  c.parts.router().WaitForMessage(c.pid);
}

void OnDeliverReply(Call& c, const proto::DeliverReply& m, const std::u16string&) {
  c.parts.router().Answered(c.pid, m);
}

void OnOpenFile(Call& c, const proto::OpenFile& m, const std::u16string& path) {
  uint32_t error = 0;
  int fd = c.parts.shell().OpenFile(path, m.access, m.disposition, error);
  if (fd >= 0 && m.disposition == CREATE_NEW) c.parts.leftovers().Opened(c.pid, path);
  c.Record("CreateFileW",
           {{"path", JV::Text(path)}, {"access", JV::Int(m.access)}, {"share", JV::Int(m.share)},
            {"disposition", JV::Int(m.disposition)}},
           JV::Bool(fd >= 0));
  c.Reply(fd >= 0 ? 1 : 0, error, {}, fd);
}

void OnMoveFile(Call& c, const proto::MoveFile& m, const std::u16string& paths) {
  std::size_t nul = paths.find(u'\0');
  std::u16string from = paths.substr(0, nul);
  std::u16string to = nul == std::u16string::npos ? std::u16string() : paths.substr(nul + 1);
  uint32_t error = 0;
  bool ok = nul != std::u16string::npos && c.parts.shell().MoveFile(from, to, m.flags, error);
  if (nul == std::u16string::npos) error = ERROR_INVALID_PARAMETER;
  if (ok) c.parts.leftovers().Gone(c.pid, from);
  c.Record("MoveFileExW", {{"from", JV::Text(from)}, {"to", JV::Text(to)}, {"flags", JV::Int(m.flags)}},
           JV::Bool(ok));
  c.Reply(ok, error);
}

void OnDeleteFile(Call& c, const proto::DeleteFile&, const std::u16string& path) {
  uint32_t error = 0;
  bool ok = c.parts.shell().DeleteFile(path, error);
  if (ok) c.parts.leftovers().Gone(c.pid, path);
  c.Record("DeleteFileW", {{"path", JV::Text(path)}}, JV::Bool(ok));
  c.Reply(ok, error);
}

void OnWindowInfo(Call& c, const proto::WindowInfo& m, const std::u16string&) {
  const Window* w = c.parts.windows().Find(m.window);
  int64_t info = w == nullptr ? 0 : 1 | (w->enabled ? 2 : 0) | (w->visible ? 4 : 0);
  c.Reply(info);
}

void OnNotifyIcon(Call& c, const proto::NotifyIcon& m, std::string_view tail) {
  std::size_t tipBytes = std::size_t{m.tipLength} * 2;
  if (tipBytes + m.iconSize != tail.size()) return c.Misbehaved("malformed NotifyIcon");
  TrayIcon icon;
  icon.hwnd = m.window;
  icon.uid = m.uid;
  icon.message = m.callbackMessage;
  icon.tip.resize(m.tipLength);
  if (tipBytes) std::memcpy(icon.tip.data(), tail.data(), tipBytes);
  // An icon past the program's budget is refused before anything else is looked at.
  bool full = m.action == NIM_ADD && c.parts.taskbar().HeldBy(c.pid) >= Most(Held::Icons);
  bool ok = !full && c.parts.taskbar().Notify(c.pid, m.action, icon, m.flags, tail.substr(tipBytes));
  c.Record("Shell_NotifyIcon",
           {{"action", JV::Int(m.action)}, {"hwnd", Hwnd(m.window)}, {"uid", JV::Int(m.uid)},
            {"flags", JV::Int(m.flags)}, {"message", JV::Int(m.callbackMessage)},
            {"icon", JV::Bool(m.iconSize > 0)}},
           JV::Bool(ok));
  c.Reply(ok, ok ? 0 : full ? ERROR_NOT_ENOUGH_QUOTA : ERROR_INVALID_PARAMETER);
}

void OnTrackPopupMenu(Call& c, const proto::TrackPopupMenu& m, std::string_view tail) {
  std::vector<PopupMenu::Item> items;
  for (uint32_t i = 0; i < m.itemCount; ++i) {
    proto::MenuItemHeader h;
    if (tail.size() < sizeof h) return c.Misbehaved("malformed TrackPopupMenu");
    std::memcpy(&h, tail.data(), sizeof h);
    tail.remove_prefix(sizeof h);
    if (tail.size() < std::size_t{h.textLength} * 2)
      return c.Misbehaved("malformed TrackPopupMenu");
    PopupMenu::Item item{h.flags, h.id, std::u16string(h.textLength, u'\0')};
    if (h.textLength) std::memcpy(item.text.data(), tail.data(), std::size_t{h.textLength} * 2);
    tail.remove_prefix(std::size_t{h.textLength} * 2);
    items.push_back(std::move(item));
  }
  if (!tail.empty()) return c.Misbehaved("malformed TrackPopupMenu");
  if (c.OwnWindow(m.owner) == nullptr) {
    c.Record("TrackPopupMenuEx", {{"hwnd", Hwnd(m.owner)}}, JV::Int(0));
    return c.Reply(0, ERROR_INVALID_WINDOW_HANDLE);
  }
  // Each menu's end goes to its program's input queue: one that opens menu after
  // menu and never reads it is refused once that queue is full.
  static_assert(Most(Held::MenuEnds) == Router::kMaxInput);
  if (c.parts.router().InputFull(m.owner)) {
    c.Record("TrackPopupMenuEx", {{"hwnd", Hwnd(m.owner)}}, JV::Int(0));
    return c.Reply(0, ERROR_NOT_ENOUGH_QUOTA);
  }
  uint64_t seq = c.Record("TrackPopupMenuEx",
                          {{"hwnd", Hwnd(m.owner)}, {"flags", JV::Int(m.flags)}, {"x", JV::Int(m.x)},
                           {"y", JV::Int(m.y)}, {"items", JV::Int(m.itemCount)}},
                          {});
  c.Reply(c.parts.menus().Open(c.pid, m.owner, m.x, m.y, std::move(items), seq));
}

void OnMessageBox(Call& c, const proto::MessageBox& m, const std::u16string& tail) {
  std::size_t nul = tail.find(u'\0');
  if (nul == std::u16string::npos) return c.Misbehaved("malformed MessageBox");
  std::u16string caption = tail.substr(0, nul), text = tail.substr(nul + 1);
  std::vector<std::pair<const char*, JV>> args = {
      {"hwnd", Hwnd(m.owner)}, {"text", JV::Text(text)}, {"caption", JV::Text(caption)}, {"type", JV::Int(m.type)}};
  if (!c.parts.windows().HasRoom(c.pid, proto::WindowKind::MessageBox, false, caption.size())) {
    c.Record("MessageBoxW", std::move(args), JV::Int(0));
    return c.Reply(0, ERROR_NOT_ENOUGH_QUOTA);
  }
  uint64_t seq = c.Record("MessageBoxW", std::move(args), {});
  uint32_t box = c.parts.boxes().Open(c.pid, m.type, caption, text, seq);
  c.parts.BeginModal(c.pid, box, m.owner);
  c.Reply(box);
}

void OnShellExecute(Call& c, const proto::ShellExecute& m, const std::u16string& tail) {
  std::size_t nul = tail.find(u'\0');
  std::u16string file = tail.substr(0, nul);
  std::u16string parameters = nul == std::u16string::npos ? u"" : tail.substr(nul + 1);
  std::string error;
  uint32_t code = 0;
  int pid = c.parts.Open(file, parameters, c.parts.processes().Name(c.pid), error, &code, false, c.pid);
  c.Record("ShellExecuteEx",
           {{"file", JV::Text(file)}, {"parameters", JV::Text(parameters)}, {"show", JV::Int(m.show)}},
           JV::Int(pid));
  c.Reply(pid, pid ? 0 : code);
}

void OnBringWindowToTop(Call& c, const proto::BringWindowToTop& m, const std::u16string&) {
  bool exists = c.parts.windows().Find(m.window) != nullptr;
  c.parts.windows().Activate(m.window);
  c.Record("BringWindowToTop", {{"hwnd", Hwnd(m.window)}}, JV::Bool(exists));
  c.Reply(exists, exists ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnSetActiveWindow(Call& c, const proto::SetActiveWindow& m, const std::u16string&) {
  bool exists = c.parts.windows().Find(m.window) != nullptr;
  uint32_t before = c.parts.windows().Active();
  uint32_t result = c.OwnWindow(before) != nullptr ? before : 0;
  c.parts.windows().Activate(m.window);
  c.Record("SetActiveWindow", {{"hwnd", Hwnd(m.window)}}, Hwnd(result));
  c.Reply(result, exists ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnGetActiveWindow(Call& c, const proto::GetActiveWindow&, const std::u16string&) {
  const Window* w = c.OwnWindow(c.parts.windows().Active());
  uint32_t result = w != nullptr ? w->hwnd : 0;
  c.Record("GetActiveWindow", {}, Hwnd(result));
  c.Reply(result);
}

void OnSipInfo(Call& c, const proto::SipInfo& m, const std::u16string&) {
  // A record of another size than the platform's is refused.
  InputPanel& panel = c.parts.inputPanel();
  bool ok = panel.present() && m.cbSize == SIPINFO_SIZE &&
            (m.action == SPI_GETSIPINFO || m.action == SPI_SETSIPINFO);
  std::vector<std::pair<const char*, JV>> args = {{"action", JV::Int(m.action)}, {"cbSize", JV::Int(m.cbSize)}};
  proto::SipState state{};
  if (ok && m.action == SPI_SETSIPINFO) {
    panel.Apply(m.record);
    state = m.record;
  } else if (ok) {
    state = panel.State();
  }
  if (ok) {
    args.push_back({"flags", JV::Int(state.flags)});
    const int32_t* v = state.visibleDesktop;
    const int32_t* r = state.sipRect;
    args.push_back({"visibleDesktop", JV::Text(std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
                                               std::to_string(v[2]) + "," + std::to_string(v[3]))});
    args.push_back({"sipRect", JV::Text(std::to_string(r[0]) + "," + std::to_string(r[1]) + "," +
                                        std::to_string(r[2]) + "," + std::to_string(r[3]))});
  }
  c.Record("SHSipInfo", std::move(args), JV::Bool(ok));
  std::u16string tail;
  if (ok && m.action == SPI_GETSIPINFO)
    tail.assign(reinterpret_cast<const char16_t*>(&state), sizeof state / sizeof(char16_t));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_PARAMETER, tail);
}

// Texts a tail carries one after another, each ended by a NUL (the last may not be).
std::vector<std::u16string> SplitAtNul(const std::u16string& tail) {
  std::vector<std::u16string> texts;
  // "a", NUL, NUL, "b" gives "a", "" and "b". A NUL at the very end adds no empty text after it,
  // since start then equals the size and the loop stops.
  for (std::size_t start = 0; start < tail.size();) {
    std::size_t nul = tail.find(u'\0', start);
    if (nul == std::u16string::npos) nul = tail.size();
    texts.push_back(tail.substr(start, nul - start));
    start = nul + 1;
  }
  return texts;
}

void OnCreateProcess(Call& c, const proto::CreateProcess&, const std::u16string& tail) {
  std::size_t nul = tail.find(u'\0');
  std::u16string program = tail.substr(0, nul);
  std::u16string cmdline = nul == std::u16string::npos ? u"" : tail.substr(nul + 1);
  std::string error;
  uint32_t code = 0;
  // A program is started, never a document through its association.
  int pid = c.parts.Open(program, cmdline, c.parts.processes().Name(c.pid), error, &code, true, c.pid);
  c.Record("CreateProcessW", {{"program", JV::Text(program)}, {"cmdline", JV::Text(cmdline)}}, JV::Int(pid));
  c.Reply(pid, pid ? 0 : code);
}

void OnOpenFilePicker(Call& c, const proto::OpenFilePicker& m, const std::u16string& tail) {
  std::vector<std::u16string> texts = SplitAtNul(tail);
  if (texts.size() < 3) return c.Misbehaved("malformed OpenFilePicker");
  PickerRequest request;
  request.initialFolder = texts[0];
  request.defaultExtension = texts[1];
  request.file = texts[2];
  for (std::size_t i = 3; i + 1 < texts.size(); i += 2) request.filters.push_back({texts[i], texts[i + 1]});
  request.filterIndex = m.filterIndex;
  request.flags = m.flags;
  std::vector<std::pair<const char*, JV>> args = {{"hwnd", Hwnd(m.owner)}, {"flags", JV::Int(m.flags)},
                                                  {"initialDir", JV::Text(texts[0])}};
  if (c.OwnWindow(m.owner) == nullptr && m.owner != 0) {
    c.Record("GetOpenFileNameW", std::move(args), JV::Bool(false));
    return c.Reply(0, ERROR_INVALID_WINDOW_HANDLE);
  }
  if (!c.parts.windows().HasRoom(c.pid, proto::WindowKind::Picker, false, 0)) {
    c.Record("GetOpenFileNameW", std::move(args), JV::Bool(false));
    return c.Reply(0, ERROR_NOT_ENOUGH_QUOTA);
  }
  uint64_t seq = c.Record("GetOpenFileNameW", std::move(args), {});
  uint32_t picker = c.parts.pickers().Open(c.pid, std::move(request), seq);
  c.parts.BeginModal(c.pid, picker, m.owner);
  c.Reply(picker);
}

void OnModalDialog(Call& c, const proto::ModalDialog& m, const std::u16string&) {
  const Window* dialog = c.OwnWindow(m.window);
  bool ok = dialog != nullptr && dialog->parent == 0 && c.parts.windows().Find(m.owner) != nullptr;
  c.Record("DialogBoxIndirectParamW", {{"hwnd", Hwnd(m.window)}, {"owner", Hwnd(m.owner)}}, JV::Bool(ok));
  if (ok) c.parts.BeginModal(c.pid, m.window, m.owner);
  c.Reply(ok, ok ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

// A lookup the program answered from a kept answer is journaled as the call.
void OnLookedUp(Call& c, const proto::LookedUp& m, const std::u16string& text) {
  c.Record("FindWindowW", {{"text", JV::Text(text)}}, Hwnd(m.window));
}

// The program keeps copies of its controls' reads from now on (control_copies.h).
void OnKeepControls(Call& c, const proto::KeepControls&, const std::u16string&) {
  c.parts.controlCopies().Keep(c.pid, c.connection);
}

// A GetDlgItem the program answered from its dialog's table is journaled as the call.
void OnGotDlgItem(Call& c, const proto::GotDlgItem& m, const std::u16string&) {
  c.Record("GetDlgItem", {{"hwnd", Hwnd(m.window)}, {"id", JV::Int(m.id)}}, Hwnd(m.child));
}

// A read the program answered from its copy is journaled as the SendMessageW it is.
void OnSentHere(Call& c, const proto::SentHere& m, const std::u16string&) {
  JournalEntry call = SendEntry(c.pid, m.window, m.message, m.wParam, m.lParam, {});
  call.result = JV::Int(m.result);
  c.parts.journal().Add(std::move(call));
}

// The table of requests, made from the message list: a decoder that checks the
// frame's size and hands the fixed part and the tail (UTF-16 text, or the raw bytes
// when the handler takes them so) to the handler named after the message.
using Handler = bool (*)(Call&, const Frame&);

// Tail is deduced from the handler's third parameter, so a handler picks raw bytes or text by its
// signature alone. False means that the frame did not fit and the handler did not run; true says
// only that it ran, even if it dropped the program.
template <class M, class Tail>
bool Decode(Call& c, const Frame& f, void (*handler)(Call&, const M&, Tail)) {
  M m;
  if (!wire::ReadFixed(f, m)) return false;
  std::string_view tail = f.Bytes().substr(proto::kFixedSize<M>);
  if constexpr (std::is_same_v<Tail, std::string_view>) {
    handler(c, m, tail);
  } else {
    std::u16string text;
    if (!TailText(tail, text)) return false;
    handler(c, m, text);
  }
  return true;
}

// Makes the handler a template argument, so handlers with different message types all get the one
// function type that the table holds.
template <auto F>
bool Handle(Call& c, const Frame& f) {
  return Decode(c, f, F);
}

struct Request {
  proto::Kind kind;
  Handler handler;
};

// Picks a row macro by the list's third column. Messages marked Program become table rows; Open,
// Device and Control expand to nothing, so such a kind sent by a program is refused as unknown.
#define TAVRO_REQUEST_ROW(name, number, from, answer) TAVRO_REQUEST_ROW_##from(name)
#define TAVRO_REQUEST_ROW_Program(name) {proto::Kind::name, Handle<&On##name>},
#define TAVRO_REQUEST_ROW_Open(name)
#define TAVRO_REQUEST_ROW_Device(name)
#define TAVRO_REQUEST_ROW_Control(name)
constexpr Request kRequests[] = {TAVRO_MESSAGES(TAVRO_REQUEST_ROW)};
#undef TAVRO_REQUEST_ROW
#undef TAVRO_REQUEST_ROW_Program
#undef TAVRO_REQUEST_ROW_Open
#undef TAVRO_REQUEST_ROW_Device
#undef TAVRO_REQUEST_ROW_Control

}  // namespace

void OnProgramFrame(Parts& parts, Connection& connection, int pid, const Frame& frame) {
  auto request = std::find_if(std::begin(kRequests), std::end(kRequests),
                              [&](const Request& r) { return r.kind == frame.kind; });
  if (request == std::end(kRequests))
    return connection.Drop("unknown request kind " + std::to_string(static_cast<int>(frame.kind)));
  if (!parts.router().InOrder(pid, frame))
    return connection.Drop("request kind " + std::to_string(static_cast<int>(frame.kind)) + " out of order");
  bool wellFormed = false;
  {
    // The call's answers go once what it told others has reached them.
    NewsBehind::Handling handling(parts.news(), connection);
    Call call{parts, pid, connection};
    wellFormed = request->handler(call, frame);
  }
  if (!wellFormed) return connection.Drop("malformed request kind " + std::to_string(static_cast<int>(frame.kind)));
}
