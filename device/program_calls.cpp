// One handler for each request a program can make, named after it, in the order
// of protocol.h. Each looks up what it names; a request that breaks the protocol
// gets the program dropped rather than guessed at.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <iterator>

#include "controls.h"
#include "device.h"
#include "platform_defs.h"
#include "utf16.h"

namespace {

using JV = JournalValue;

// The request being handled, and the means to answer it.
struct Call {
  Device& device;
  Process& process;
  Connection& connection;

  void Reply(int64_t value, uint32_t error = 0, std::u16string_view text = {}, int fd = -1) {
    proto::Reply r{value, error, 0};
    connection.Send(r, std::string_view(reinterpret_cast<const char*>(text.data()),
                                        text.size() * sizeof(char16_t)),
                    fd);
  }
  uint64_t Record(const char* name, std::vector<std::pair<const char*, JV>> args, JV result) {
    return device.Record(process.pid, name, std::move(args), std::move(result));
  }
  Window* OwnWindow(uint32_t hwnd) {
    Window* w = device.windows.Find(hwnd);
    return w != nullptr && w->pid == process.pid ? w : nullptr;
  }
};

bool TailText(std::string_view tail, std::u16string& text) {
  if (tail.size() % 2 != 0) return false;
  text.resize(tail.size() / 2);
  if (!tail.empty()) std::memcpy(text.data(), tail.data(), tail.size());
  return true;
}

JV Hwnd(uint32_t h) { return JV::Int(h); }

void OnFindWindow(Call& c, const proto::FindWindow&, const std::u16string& text) {
  uint32_t found = c.device.windows.FindTopLevel(text);
  c.Record("FindWindowW", {{"text", JV::Text(text)}}, Hwnd(found));
  c.Reply(found);
}

void OnCreateWindow(Call& c, const proto::CreateWindow& m, const std::u16string& text) {
  Window w;
  w.pid = c.process.pid;
  w.parent = m.parent;
  w.kind = static_cast<proto::WindowKind>(m.windowKind);
  w.style = m.style;
  w.exStyle = m.exStyle;
  w.id = m.id;
  w.text = text;
  w.rect = {m.x, m.y, m.width, m.height};
  w.visible = (m.style & WS_VISIBLE) != 0;
  w.enabled = (m.style & WS_DISABLED) == 0;
  uint32_t result = 0;
  if (m.parent != 0 && c.OwnWindow(m.parent) == nullptr) {
    result = 0;  // children only go into the caller's own windows
  } else if (m.windowKind > static_cast<uint32_t>(proto::WindowKind::Custom)) {
    result = 0;
  } else {
    if (m.parent == 0 && w.kind == proto::WindowKind::Dialog && (m.style & DS_CENTER)) {
      const DeviceOptions& o = c.device.options;
      w.rect.x = (o.screenWidth - w.rect.width) / 2;
      w.rect.y = (o.screenHeight - kTaskbarHeight - w.rect.height) / 2;
      if (w.rect.x < 0) w.rect.x = 0;
      if (w.rect.y < 0) w.rect.y = 0;
    }
    bool activate = m.parent == 0 && w.visible;  // a hidden window is not activated
    result = c.device.windows.Create(std::move(w)).hwnd;
    if (activate) c.device.windows.active = result;
  }
  c.Record("CreateWindowExW",
           {{"parent", Hwnd(m.parent)}, {"kind", JV::Int(m.windowKind)},
            {"style", JV::Int(m.style)}, {"id", JV::Int(m.id)}, {"text", JV::Text(text)},
            {"x", JV::Int(m.x)}, {"y", JV::Int(m.y)}, {"width", JV::Int(m.width)},
            {"height", JV::Int(m.height)}},
           Hwnd(result));
  c.Reply(result, result ? 0 : ERROR_INVALID_PARAMETER);
  c.device.Changed();
}

void OnDestroyWindow(Call& c, const proto::DestroyWindow& m, const std::u16string&) {
  bool ok = c.OwnWindow(m.window) != nullptr;
  if (ok) c.device.DestroyWindowTree(m.window);
  c.Record("DestroyWindow", {{"hwnd", Hwnd(m.window)}}, JV::Bool(ok));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnSetWindowText(Call& c, const proto::SetWindowText& m, const std::u16string& text) {
  Window* w = c.device.windows.Find(m.window);
  if (w != nullptr) w->text = text;
  c.Record("SetWindowTextW", {{"hwnd", Hwnd(m.window)}, {"text", JV::Text(text)}},
           JV::Bool(w != nullptr));
  c.Reply(w != nullptr, w ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnGetWindowText(Call& c, const proto::GetWindowText& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  std::u16string text = w ? w->text : std::u16string();
  c.Record("GetWindowTextW", {{"hwnd", Hwnd(m.window)}}, JV::Text(text));
  c.Reply(static_cast<int64_t>(text.size()), w ? 0 : ERROR_INVALID_WINDOW_HANDLE, text);
}

void OnShowWindow(Call& c, const proto::ShowWindow& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  bool was = w != nullptr && w->visible;
  if (w != nullptr) {
    w->visible = m.command != SW_HIDE;
    if (w->visible && w->parent == 0 && m.command != SW_SHOWNA && m.command != SW_SHOWNOACTIVATE)
      c.device.windows.active = w->hwnd;
  }
  c.Record("ShowWindow", {{"hwnd", Hwnd(m.window)}, {"cmd", JV::Int(m.command)}}, JV::Bool(was));
  c.Reply(was, w ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnIsWindowVisible(Call& c, const proto::IsWindowVisible& m, const std::u16string&) {
  const Window* w = c.device.windows.Find(m.window);
  // Visible means the window and every parent of it are shown.
  bool visible = w != nullptr;
  for (const Window* at = w; at != nullptr && visible; at = c.device.windows.Find(at->parent))
    visible = at->visible;
  c.Record("IsWindowVisible", {{"hwnd", Hwnd(m.window)}}, JV::Bool(visible));
  c.Reply(visible);
}

void OnMoveWindow(Call& c, const proto::MoveWindow& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  if (w != nullptr) w->rect = {m.x, m.y, m.width, m.height};
  c.Record("MoveWindow",
           {{"hwnd", Hwnd(m.window)}, {"x", JV::Int(m.x)}, {"y", JV::Int(m.y)},
            {"width", JV::Int(m.width)}, {"height", JV::Int(m.height)},
            {"repaint", JV::Bool(m.repaint)}},
           JV::Bool(w != nullptr));
  c.Reply(w != nullptr, w ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnEnableWindow(Call& c, const proto::EnableWindow& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  bool wasDisabled = w != nullptr && !w->enabled;
  if (w != nullptr) w->enabled = m.enable != 0;
  c.Record("EnableWindow", {{"hwnd", Hwnd(m.window)}, {"enable", JV::Bool(m.enable)}},
           JV::Bool(wasDisabled));
  c.Reply(wasDisabled);
  c.device.Changed();
}

void OnGetDlgItem(Call& c, const proto::GetDlgItem& m, const std::u16string&) {
  uint32_t child = c.device.windows.FindChild(m.window, m.id);
  c.Record("GetDlgItem", {{"hwnd", Hwnd(m.window)}, {"id", JV::Int(m.id)}}, Hwnd(child));
  c.Reply(child, child ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnGetSystemMetrics(Call& c, const proto::GetSystemMetrics& m, const std::u16string&) {
  int value = m.index == SM_CXSCREEN   ? c.device.options.screenWidth
              : m.index == SM_CYSCREEN ? c.device.options.screenHeight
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
    c.device.journal.SetResult(seq, JV::Bool(false));
    return c.Reply(0, ERROR_INVALID_PARAMETER);
  }
  bool ok = c.device.Post(m.window, m.message, m.wParam, m.lParam, c.process.pid);
  c.device.journal.SetResult(seq, JV::Bool(ok));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_WINDOW_HANDLE);
}

void OnSendMessage(Call& c, const proto::SendMessage& m, const std::u16string& text) {
  JournalEntry call;
  call.pid = c.process.pid;
  call.call = "SendMessageW";
  call.args = {{"hwnd", Hwnd(m.window)}, {"msg", JV::Int(m.message)},
               {"wParam", JV::Int(m.wParam)}, {"lParam", JV::Int(m.lParam)}};
  if (!text.empty()) call.args.push_back({"text", JV::Text(text)});
  if (m.message > proto::kLastWindowMessage) {
    call.result = JV::Int(0);
    c.device.journal.Add(std::move(call));
    return c.Reply(0, ERROR_INVALID_PARAMETER);
  }
  Window* w = c.device.windows.Find(m.window);
  if (w == nullptr || DeviceAnswers(*w, m.message)) {
    std::u16string out;
    int64_t result = w ? c.device.AnswerDeviceWindow(*w, m.message, m.wParam, m.lParam, text, m.textMax, out) : 0;
    call.result = JV::Int(result);
    c.device.journal.Add(std::move(call));
    c.Reply(result, w ? 0 : ERROR_INVALID_WINDOW_HANDLE, out);
    c.device.Changed();
    return;
  }
  Process* target = c.device.ReceiverOf(m.window);
  if (target == nullptr) {
    call.result = JV::Int(0);
    c.device.journal.Add(std::move(call));
    c.Reply(0);
    return;
  }
  SentMessage s;
  s.senderPid = c.process.pid;
  s.call = std::move(call);
  c.device.QueueSend(*target, m.window, m.message, m.wParam, m.lParam, std::move(s), &c.process);
}

void OnGetMessage(Call& c, const proto::GetMessage&, const std::u16string&) {
  c.process.waits.push_back({Wait::Kind::Get, 0});
  c.device.TryDeliver(c.process);
  c.device.Changed();
}

void OnDeliverReply(Call& c, const proto::DeliverReply& m, const std::u16string&) {
  std::vector<Wait>& waits = c.process.waits;
  waits.pop_back();  // the Handle the ordering check found on top
  if (!(m.flags & proto::kKeepWaiting) && !waits.empty() && waits.back().kind == Wait::Kind::Get)
    waits.pop_back();
  c.device.CompleteSend(m.token, m.result);
  c.device.ReleaseHeldAnswers(c.process);
  c.device.TryDeliver(c.process);
  c.device.Changed();
}

void OnOpenFile(Call& c, const proto::OpenFile& m, const std::u16string& path) {
  uint32_t error = 0;
  int fd = c.device.shell.OpenFile(path, m.access, m.disposition, error);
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
  bool ok = nul != std::u16string::npos && c.device.shell.MoveFile(from, to, m.flags, error);
  if (nul == std::u16string::npos) error = ERROR_INVALID_PARAMETER;
  c.Record("MoveFileExW", {{"from", JV::Text(from)}, {"to", JV::Text(to)}, {"flags", JV::Int(m.flags)}},
           JV::Bool(ok));
  c.Reply(ok, error);
}

void OnDeleteFile(Call& c, const proto::DeleteFile&, const std::u16string& path) {
  uint32_t error = 0;
  bool ok = c.device.shell.DeleteFile(path, error);
  c.Record("DeleteFileW", {{"path", JV::Text(path)}}, JV::Bool(ok));
  c.Reply(ok, error);
}

void OnWindowInfo(Call& c, const proto::WindowInfo& m, const std::u16string&) {
  const Window* w = c.device.windows.Find(m.window);
  int64_t info = w == nullptr ? 0 : 1 | (w->enabled ? 2 : 0) | (w->visible ? 4 : 0);
  c.Reply(info);
}

void OnNotifyIcon(Call& c, const proto::NotifyIcon& m, std::string_view tail) {
  std::size_t tipBytes = std::size_t{m.tipLength} * 2;
  if (tipBytes + m.iconSize != tail.size()) return c.device.Misbehaved(c.connection, "malformed NotifyIcon");
  TrayIcon icon;
  icon.hwnd = m.window;
  icon.uid = m.uid;
  icon.message = m.callbackMessage;
  icon.tip.resize(m.tipLength);
  if (tipBytes) std::memcpy(icon.tip.data(), tail.data(), tipBytes);
  bool ok = c.device.NotifyIcon(c.process.pid, m.action, icon, m.flags, tail.substr(tipBytes));
  c.Record("Shell_NotifyIcon",
           {{"action", JV::Int(m.action)}, {"hwnd", Hwnd(m.window)}, {"uid", JV::Int(m.uid)},
            {"flags", JV::Int(m.flags)}, {"message", JV::Int(m.callbackMessage)},
            {"icon", JV::Bool(m.iconSize > 0)}},
           JV::Bool(ok));
  c.Reply(ok, ok ? 0 : ERROR_INVALID_PARAMETER);
}

void OnTrackPopupMenu(Call& c, const proto::TrackPopupMenu& m, std::string_view tail) {
  std::vector<PopupMenu::Item> items;
  for (uint32_t i = 0; i < m.itemCount; ++i) {
    proto::MenuItemHeader h;
    if (tail.size() < sizeof h) return c.device.Misbehaved(c.connection, "malformed TrackPopupMenu");
    std::memcpy(&h, tail.data(), sizeof h);
    tail.remove_prefix(sizeof h);
    if (tail.size() < std::size_t{h.textLength} * 2)
      return c.device.Misbehaved(c.connection, "malformed TrackPopupMenu");
    PopupMenu::Item item{h.flags, h.id, std::u16string(h.textLength, u'\0')};
    if (h.textLength) std::memcpy(item.text.data(), tail.data(), std::size_t{h.textLength} * 2);
    tail.remove_prefix(std::size_t{h.textLength} * 2);
    items.push_back(std::move(item));
  }
  if (!tail.empty()) return c.device.Misbehaved(c.connection, "malformed TrackPopupMenu");
  if (c.OwnWindow(m.owner) == nullptr) {
    c.Record("TrackPopupMenuEx", {{"hwnd", Hwnd(m.owner)}}, JV::Int(0));
    return c.Reply(0, ERROR_INVALID_WINDOW_HANDLE);
  }
  uint64_t seq = c.Record("TrackPopupMenuEx",
                          {{"hwnd", Hwnd(m.owner)}, {"flags", JV::Int(m.flags)}, {"x", JV::Int(m.x)},
                           {"y", JV::Int(m.y)}, {"items", JV::Int(m.itemCount)}},
                          {});
  c.Reply(c.device.OpenMenu(c.process.pid, m.owner, m.x, m.y, std::move(items), seq));
}

void OnMessageBox(Call& c, const proto::MessageBox& m, const std::u16string& tail) {
  std::size_t nul = tail.find(u'\0');
  if (nul == std::u16string::npos) return c.device.Misbehaved(c.connection, "malformed MessageBox");
  std::u16string caption = tail.substr(0, nul), text = tail.substr(nul + 1);
  uint64_t seq = c.Record("MessageBoxW",
                          {{"hwnd", Hwnd(m.owner)}, {"text", JV::Text(text)}, {"caption", JV::Text(caption)},
                           {"type", JV::Int(m.type)}},
                          {});
  c.Reply(c.device.OpenMessageBox(c.process.pid, m.owner, m.type, caption, text, seq));
}

void OnShellExecute(Call& c, const proto::ShellExecute& m, const std::u16string& tail) {
  std::size_t nul = tail.find(u'\0');
  std::u16string file = tail.substr(0, nul);
  std::u16string parameters = nul == std::u16string::npos ? u"" : tail.substr(nul + 1);
  Shell::Launch launch;
  std::string error;
  uint32_t code = 0;
  int pid = 0;
  if (c.device.shell.ResolveOpen(file, parameters, launch, error, &code)) {
    pid = c.device.Spawn(launch.hostPath, launch.devicePath, launch.cmdline, error);
    if (pid == 0) code = ERROR_FILE_NOT_FOUND;
  }
  c.Record("ShellExecuteEx",
           {{"file", JV::Text(file)}, {"parameters", JV::Text(parameters)}, {"show", JV::Int(m.show)}},
           JV::Int(pid));
  c.Reply(pid, pid ? 0 : code);
}

void OnBringWindowToTop(Call& c, const proto::BringWindowToTop& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  if (w != nullptr && w->parent == 0) {
    c.device.windows.BringToTop(m.window);
    c.device.windows.active = m.window;
  }
  c.Record("BringWindowToTop", {{"hwnd", Hwnd(m.window)}}, JV::Bool(w != nullptr));
  c.Reply(w != nullptr, w ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnSetActiveWindow(Call& c, const proto::SetActiveWindow& m, const std::u16string&) {
  Window* w = c.device.windows.Find(m.window);
  uint32_t before = c.device.windows.active;
  const Window* previous = c.device.windows.Find(before);
  uint32_t result = previous != nullptr && previous->pid == c.process.pid ? before : 0;
  if (w != nullptr && w->parent == 0) {
    c.device.windows.active = m.window;
    c.device.windows.BringToTop(m.window);
  }
  c.Record("SetActiveWindow", {{"hwnd", Hwnd(m.window)}}, Hwnd(result));
  c.Reply(result, w ? 0 : ERROR_INVALID_WINDOW_HANDLE);
  c.device.Changed();
}

void OnGetActiveWindow(Call& c, const proto::GetActiveWindow&, const std::u16string&) {
  const Window* w = c.device.windows.Find(c.device.windows.active);
  uint32_t result = w != nullptr && w->pid == c.process.pid ? w->hwnd : 0;
  c.Record("GetActiveWindow", {}, Hwnd(result));
  c.Reply(result);
}

void OnSipInfo(Call& c, const proto::SipInfo& m, const std::u16string&) {
  // A record of another size than the platform's is refused.
  InputPanel& panel = c.device.inputPanel;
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
  if (ok && m.action == SPI_SETSIPINFO) c.device.Changed();
}

// The table of requests: kind, handler (through a decoder that checks the size).
using Handler = bool (*)(Call&, const Frame&);

template <class M, void (*F)(Call&, const M&, const std::u16string&)>
bool Decode(Call& c, const Frame& f) {
  constexpr uint32_t fixed = proto::kFixedSize<M>;
  if (f.size < fixed) return false;
  M m{};
  if constexpr (fixed > 0) std::memcpy(&m, f.body, fixed);
  std::u16string text;
  if (!TailText({reinterpret_cast<const char*>(f.body) + fixed, f.size - fixed}, text)) return false;
  F(c, m, text);
  return true;
}

template <class M, void (*F)(Call&, const M&, std::string_view)>
bool DecodeBytes(Call& c, const Frame& f) {
  constexpr uint32_t fixed = proto::kFixedSize<M>;
  if (f.size < fixed) return false;
  M m{};
  if constexpr (fixed > 0) std::memcpy(&m, f.body, fixed);
  F(c, m, {reinterpret_cast<const char*>(f.body) + fixed, f.size - fixed});
  return true;
}

struct Request {
  proto::Kind kind;
  Handler handler;
};

#define REQUEST(name) {proto::Kind::name, Decode<proto::name, On##name>}
#define BYTES_REQUEST(name) {proto::Kind::name, DecodeBytes<proto::name, On##name>}
constexpr Request kRequests[] = {
    REQUEST(FindWindow),      REQUEST(CreateWindow),     REQUEST(DestroyWindow),
    REQUEST(SetWindowText),   REQUEST(GetWindowText),    REQUEST(ShowWindow),
    REQUEST(IsWindowVisible), REQUEST(MoveWindow),       REQUEST(EnableWindow),
    REQUEST(GetDlgItem),      REQUEST(GetSystemMetrics), REQUEST(PostMessage),
    REQUEST(SendMessage),     REQUEST(GetMessage),       REQUEST(DeliverReply),
    REQUEST(OpenFile),        REQUEST(MoveFile),         REQUEST(DeleteFile),
    REQUEST(WindowInfo),      BYTES_REQUEST(NotifyIcon), BYTES_REQUEST(TrackPopupMenu),
    REQUEST(MessageBox),      REQUEST(ShellExecute),     REQUEST(BringWindowToTop),
    REQUEST(SetActiveWindow), REQUEST(GetActiveWindow),  REQUEST(SipInfo),
};
#undef REQUEST
#undef BYTES_REQUEST

// A program may make a request only while it is not blocked; it may answer only the
// sent message it is handling.
bool InOrder(const Process& p, const Frame& f) {
  const Wait* top = p.waits.empty() ? nullptr : &p.waits.back();
  if (f.kind == proto::Kind::DeliverReply) {
    if (top == nullptr || top->kind != Wait::Kind::Handle || f.size < sizeof(proto::DeliverReply))
      return false;
    proto::DeliverReply r;
    std::memcpy(&r, f.body, sizeof r);
    return r.token == top->token;
  }
  return top == nullptr || top->kind == Wait::Kind::Handle;
}

}  // namespace

void Device::OnProgramFrame(Connection& connection, const Frame& frame) {
  Process* p = ProcessOf(connection);
  if (p == nullptr) return;
  auto request = std::find_if(std::begin(kRequests), std::end(kRequests),
                              [&](const Request& r) { return r.kind == frame.kind; });
  if (request == std::end(kRequests))
    return Misbehaved(connection, "unknown request kind " + std::to_string(static_cast<int>(frame.kind)));
  if (!InOrder(*p, frame))
    return Misbehaved(connection, "request kind " + std::to_string(static_cast<int>(frame.kind)) +
                                      " out of order");
  Call call{*this, *p, connection};
  if (!request->handler(call, frame))
    return Misbehaved(connection, "malformed request kind " + std::to_string(static_cast<int>(frame.kind)));
}

void Device::Misbehaved(Connection& connection, const std::string& why) { connection.Drop(why); }

void Device::DestroyWindowTree(uint32_t hwnd) {
  for (uint32_t gone : windows.Destroy(hwnd)) {
    std::erase_if(icons, [gone](const TrayIcon& i) { return i.hwnd == gone; });
    if (menu && menu->owner == gone) EndMenu(0);
    // Messages sent to a window that is gone return 0 to their senders.
    for (auto& [pid, p] : processes) {
      for (auto it = p.sent.begin(); it != p.sent.end();) {
        if (it->hwnd == gone) {
          uint32_t token = it->token;
          it = p.sent.erase(it);
          CompleteSend(token, 0);
        } else {
          ++it;
        }
      }
      std::erase_if(p.posted, [gone](const QueuedMessage& m) { return m.hwnd == gone; });
    }
  }
}
