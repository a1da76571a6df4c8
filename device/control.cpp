#include "control.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iterator>
#include <optional>
#include <string_view>

#include "control_commands.h"
#include "controls.h"
#include "parts.h"
#include "platform_defs.h"
#include "screen_text.h"
#include "utf16.h"

namespace {

// What a long output (the journal) sends at a time, and how much of it an asker
// may leave unread before the next piece goes.
constexpr std::size_t kOutputPiece = 256 * 1024;

// A ctl client's answers: output frames, then one ControlDone. `unfinished`
// counts the connection's commands that have not ended yet, `inAll` those of
// every control connection.
class ConnectionReplies : public ControlReplies {
 public:
  ConnectionReplies(std::shared_ptr<Connection> connection, std::shared_ptr<int> unfinished,
                    std::shared_ptr<int> inAll)
      : connection_(std::move(connection)), unfinished_(std::move(unfinished)), inAll_(std::move(inAll)) {
    ++*unfinished_;
    ++*inAll_;
  }
  ~ConnectionReplies() override { End(); }
  void Output(std::string_view text) override {
    while (!text.empty()) {
      std::size_t n = std::min<std::size_t>(text.size(), proto::kMaxDeviceFrame - 64);
      connection_->Send(proto::ControlOutput{}, text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  void Done(int status, std::string_view error) override {
    connection_->Send(proto::ControlDone{status}, error);
    End();
  }
  bool Gone() const override { return connection_->closed(); }
  void WhenReady(std::function<void()> next) override {
    connection_->WhenUnsentBelow(kOutputPiece, std::move(next));
  }

 private:
  void End() {
    if (done_) return;
    done_ = true;
    --*unfinished_;
    --*inAll_;
  }

  std::shared_ptr<Connection> connection_;
  std::shared_ptr<int> unfinished_;
  std::shared_ptr<int> inAll_;
  bool done_ = false;
};

struct ControlCall {
  Parts& parts;
  ControlInterface& control;
  std::shared_ptr<ControlReplies> replies;
  std::vector<std::string> args;  // the words after the command's name

  void Output(std::string_view text) const { replies->Output(text); }
  void Done(int status, std::string_view error = {}) const { replies->Done(status, error); }
  // The command could not be carried out (exit status 1).
  void Fail(const std::string& error) const { Done(1, error); }
  // The words do not fit the command: a wrong command line (exit status 2).
  void Refuse(const std::string& error) const { Done(2, error); }
};

// The usage line of a command, from the table of commands.
std::string Usage(std::string_view name) {
  const ControlCommand* command = FindControlCommand(name);
  return command ? std::string("usage: tavro-device ctl ") + command->usage : "see tavro-device ctl --help";
}

// Reads decimal or 0x hex with an optional minus: "-0x10" gives -16. A lone "0x" is too short to
// count as hex and fails at the x; "--5" fails because from_chars takes no sign for an unsigned
// type. `value` is written only on success.
bool ParseNumber(const std::string& s, int64_t& value) {
  std::string_view v = s;
  bool negative = !v.empty() && v.front() == '-';
  if (negative) v.remove_prefix(1);
  int base = 10;
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
    base = 16;
  }
  uint64_t u = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), u, base);
  // from_chars stops at the first character it cannot use, so without the comparison of `end`
  // "12x" would pass as 12.
  if (ec != std::errc() || end != v.data() + v.size() || v.empty()) return false;
  // Within 64 bits with a sign: -2^63 is the lowest, 2^63 - 1 the highest.
  constexpr uint64_t kLowest = uint64_t{1} << 63;
  if (negative ? u > kLowest : u >= kLowest) return false;
  // 2^63 does not fit in int64_t, so it cannot be converted and then negated like the other
  // magnitudes; it maps straight to INT64_MIN.
  value = !negative ? static_cast<int64_t>(u) : u == kLowest ? INT64_MIN : -static_cast<int64_t>(u);
  return true;
}

// A number of 0 or more within 64 bits, decimal or 0x hex.
bool ParseUnsigned(const std::string& s, uint64_t& value) {
  std::string_view v = s;
  int base = 10;
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    v.remove_prefix(2);
    base = 16;
  }
  // Parses straight into `value`, so a refused "12x" leaves 12 there: callers must not use it
  // after false. A minus sign is refused, as the type is unsigned.
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, base);
  return ec == std::errc() && end == v.data() + v.size() && !v.empty();
}

std::string QueueFullMessage(const std::string& window) {
  return "the program of window " + window + " has " + std::to_string(Router::kMaxPosted) +
         " posted messages waiting, the most its queue holds; try again once it has taken some";
}

// A person's input meets a full queue only at a program that takes nothing.
std::string InputFullMessage(const std::string& window) {
  return "the program of window " + window + " has " + std::to_string(Router::kMaxInput) +
         " input messages waiting, the most its input queue holds: it takes no input now";
}

// Ends the call when a post or a person's input did not reach the window's
// program; `full` is what the call says of a full queue.
bool ReachedOrFail(const ControlCall& c, Router::Posted posted, const std::string& full, const char* nobody) {
  switch (posted) {
    case Router::Posted::Yes: return true;
    case Router::Posted::QueueFull: c.Fail(full); return false;
    case Router::Posted::NoReceiver: break;
  }
  c.Fail("window " + c.args[0] + " has no program to take " + nobody);
  return false;
}

// A window argument names a window by its number or, as text:TEXT, by its whole
// text: the topmost top-level window that has it, as FindWindowW finds it.
constexpr std::string_view kByText = "text:";

// The number a window argument names; fails the call and gives 0 when it is no
// number or no window has the text.
uint32_t WindowNumberArg(const ControlCall& c, const std::string& arg) {
  if (arg.starts_with(kByText)) {
    std::string text = arg.substr(kByText.size());
    uint32_t found = c.parts.windows().FindTopLevel(ToUtf16(text));
    if (found == 0)
      c.Fail("no top-level window has the text \"" + text + "\" (see `show` for the windows there are)");
    return found;
  }
  int64_t n = 0;
  if (!ParseNumber(arg, n) || n <= 0 || n > UINT32_MAX) {
    c.Refuse("\"" + arg + "\" is not a window: give its number (decimal or 0x hex, as `show` and `state` "
             "show it) or text:TEXT");
    return 0;
  }
  return static_cast<uint32_t>(n);
}

// Reads a window argument; fails the call when it names no window.
const Window* WindowArg(const ControlCall& c, const std::string& arg) {
  uint32_t hwnd = WindowNumberArg(c, arg);
  if (hwnd == 0) return nullptr;
  const Window* w = c.parts.windows().Find(hwnd);
  if (w == nullptr) c.Fail("there is no window " + arg + " (see `show` for the windows there are)");
  return w;
}

// What a modal window is called, for a refusal that names it.
std::string ModalName(const Window& modal) {
  const char* kind = modal.kind == proto::WindowKind::MessageBox ? "message box "
                     : modal.kind == proto::WindowKind::Picker   ? "file picker "
                                                                 : "dialog ";
  return kind + std::to_string(modal.hwnd) + " (\"" + ToUtf8(modal.text) + "\")";
}

// Whether a person's input may reach window `w`: it and every window it is in are
// enabled. Fails the call, saying why, when not; a window kept disabled by a modal
// window over it names that window.
bool TakesInput(const ControlCall& c, const Window& w, const std::string& name) {
  const WindowRegistry& windows = c.parts.windows();
  for (const Window* at = &w; at != nullptr; at = windows.Find(at->parent)) {
    if (at->enabled) continue;
    std::string which = at == &w ? "window " + name : "the window " + std::to_string(at->hwnd) + " it is in";
    const Window* modal = windows.Find(c.parts.modals().OpenOver(at->hwnd));
    c.Fail(which + " is disabled and takes no input" +
           (modal ? ": the " + ModalName(*modal) + " over it is open; answer or close that first" : ""));
    return false;
  }
  return true;
}

// A window argument that a person's input goes to; fails the call when it names no
// window or one that takes no input.
const Window* InputWindowArg(const ControlCall& c, const std::string& arg) {
  const Window* w = WindowArg(c, arg);
  return w != nullptr && TakesInput(c, *w, arg) ? w : nullptr;
}

void State(ControlCall& c) {
  if (!c.args.empty() && c.args[0] != "--pretty") return c.Refuse(Usage("state"));
  // Made in steps, so the object is gone before its text is sent.
  std::string text = c.parts.ScreenState().dump(c.args.empty() ? -1 : 2);
  text += '\n';
  // A state larger than a client may be sent at once is the device's failure to
  // say, not the client's for not reading it.
  if (text.size() > kMaxControlUnsent - 64 * 1024)
    return c.Fail("the state is " + std::to_string(text.size() >> 20) + " MiB, more than a client is sent at once (" +
                  std::to_string(kMaxControlUnsent >> 20) + " MiB)");
  c.Output(text);
  c.Done(0);
}

void Show(ControlCall& c) {
  c.Output(ScreenText(c.parts.ScreenState()));
  c.Done(0);
}

void Close(ControlCall& c) {
  const Window* w = InputWindowArg(c, c.args[0]);
  if (w == nullptr) return;
  if (c.parts.CloseDeviceWindow(w->hwnd)) return c.Done(0);
  if (w->pid == 0 || !c.parts.router().SendFromDevice(w->hwnd, WM_CLOSE, 0, 0, nullptr))
    return c.Fail("window " + c.args[0] + " has no program to close it");
  c.Done(0);
}

void Key(ControlCall& c) {
  const std::string& key = c.args[1];
  int vk = key == "esc" ? VK_ESCAPE : key == "enter" ? VK_RETURN : 0;
  if (vk == 0) return c.Refuse("unknown key \"" + key + "\": use esc or enter");
  const Window* w = InputWindowArg(c, c.args[0]);
  if (w == nullptr) return;
  // Esc closes what the device draws; Enter takes a box's default button.
  if (vk == VK_ESCAPE && c.parts.CloseDeviceWindow(w->hwnd)) return c.Done(0);
  if (const BoxState* box = c.parts.boxes().Find(w->hwnd)) {
    c.parts.boxes().Answer(w->hwnd, MessageBoxes::Buttons(box->type).front());
    return c.Done(0);
  }
  if (ReachedOrFail(c, c.parts.router().Input(w->hwnd, WM_KEYDOWN, vk, 0), InputFullMessage(c.args[0]), "the key"))
    c.Done(0);
}

// A number argument within [lowest, highest]; refuses the call otherwise.
bool NumberArg(const ControlCall& c, const std::string& arg, int64_t& n, const char* what,
               int64_t lowest = INT32_MIN, int64_t highest = INT32_MAX) {
  // `n` is written before the range is tested, so after false it may hold a number outside the
  // range. The default range is that of an int, which lets callers cast the result to int without
  // loss.
  if (ParseNumber(arg, n) && n >= lowest && n <= highest) return true;
  c.Refuse("\"" + arg + "\" is not " + what + " (decimal or 0x hex, " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ")");
  return false;
}

void TapCommand(ControlCall& c, bool doubleTap) {
  // dbltap's --second: only the second tap, after a tap given on its own.
  bool second = doubleTap && c.args.size() == 3;
  if (second && c.args[2] != "--second") return c.Refuse(Usage("dbltap"));
  int64_t uid;
  if (!NumberArg(c, c.args[1], uid, "an icon's uID", 0, UINT32_MAX)) return;
  uint32_t hwnd = WindowNumberArg(c, c.args[0]);
  if (hwnd == 0) return;
  if (c.parts.router().InputFull(hwnd, 2)) return c.Fail(InputFullMessage(c.args[0]));
  Taskbar& taskbar = c.parts.taskbar();
  bool found = second ? taskbar.SecondTap(hwnd, static_cast<uint32_t>(uid))
                      : taskbar.Tap(hwnd, static_cast<uint32_t>(uid), doubleTap);
  if (!found) return c.Fail("there is no taskbar icon " + c.args[0] + " " + c.args[1] + " (see `show` for the icons)");
  c.Done(0);
}
void Tap(ControlCall& c) { TapCommand(c, false); }
void DoubleTap(ControlCall& c) { TapCommand(c, true); }

void Menu(ControlCall& c) {
  PopupMenus& menus = c.parts.menus();
  bool dismiss = c.args[0] == "dismiss";
  int64_t id = 0;
  if (!dismiss && !NumberArg(c, c.args[0], id, "a menu item's ID", 0, UINT32_MAX)) return;
  if (!menus.Current()) return c.Fail("no popup menu is open");
  if (dismiss) {
    menus.End(0);
    return c.Done(0);
  }
  if (menus.CanPick(id)) {
    menus.End(id);
    return c.Done(0);
  }
  c.Fail("the open menu has no item " + c.args[0] + " that can be picked (see `state`)");
}

// The control of a dialog that a person acts on; fails the call when there is none
// or it takes no input.
const Window* ControlArg(const ControlCall& c, const Window& dialog, const std::string& arg) {
  int64_t id;
  if (!NumberArg(c, arg, id, "a control ID")) return nullptr;
  const WindowRegistry& windows = c.parts.windows();
  const Window* control = windows.Find(windows.FindChild(dialog.hwnd, static_cast<int>(id)));
  if (control == nullptr) {
    c.Fail("window " + c.args[0] + " has no control " + arg);
  } else if (!control->enabled || !control->visible || !dialog.enabled) {
    c.Fail("control " + arg + " of window " + c.args[0] + " is disabled or hidden and takes no input");
    return nullptr;
  }
  return control;
}

// What a control tells its dialog of a person's input goes to the input queue:
// it takes its turn behind what the person did before. A program's own changes
// (BM_SETCHECK, LB_SETCURSEL) notify nothing.
void Notify(ControlCall& c, const Window& dialog, const Window& control, const Notifications& codes) {
  for (uint16_t code : codes)
    c.parts.router().Input(dialog.hwnd, WM_COMMAND, (static_cast<int64_t>(code) << 16) | (control.id & 0xFFFF),
                           control.hwnd);
}

// Whether the dialog's program has room for `count` more input messages; fails the
// call, before the control changes, when it has not.
bool RoomForInput(const ControlCall& c, const Window& dialog, std::size_t count) {
  if (!c.parts.router().InputFull(dialog.hwnd, count)) return true;
  c.Fail(InputFullMessage(c.args[0]));
  return false;
}

void Button(ControlCall& c) {
  const Window* w = InputWindowArg(c, c.args[0]);
  if (w == nullptr) return;
  if (const BoxState* box = c.parts.boxes().Find(w->hwnd)) {
    int64_t id;
    if (!NumberArg(c, c.args[1], id, "a button ID")) return;
    std::vector<int> buttons = MessageBoxes::Buttons(box->type);
    if (std::find(buttons.begin(), buttons.end(), id) == buttons.end())
      return c.Fail("message box " + c.args[0] + " has no button " + c.args[1]);
    c.parts.boxes().Answer(w->hwnd, static_cast<int>(id));
    return c.Done(0);
  }
  const Window* control = ControlArg(c, *w, c.args[1]);
  if (control == nullptr) return;
  if (!control->Kind().clicks) return c.Fail("control " + c.args[1] + " is no button");
  if (!RoomForInput(c, *w, 1)) return;
  c.parts.windows().Click(control->hwnd);
  Notify(c, *w, *control, {BN_CLICKED});
  c.Done(0);
}

// The control named by the call's first two words, when it is of `kind`.
const Window* ControlOfKind(const ControlCall& c, const Window*& dialog, proto::WindowKind kind,
                            const char* what) {
  dialog = InputWindowArg(c, c.args[0]);
  if (dialog == nullptr) return nullptr;
  const Window* control = ControlArg(c, *dialog, c.args[1]);
  if (control != nullptr && control->kind != kind) {
    c.Fail("control " + c.args[1] + " is no " + what);
    return nullptr;
  }
  return control;
}

void Type(ControlCall& c) {
  const Window* dialog;
  const Window* control = ControlOfKind(c, dialog, proto::WindowKind::Edit, "edit box");
  if (control == nullptr) return;
  if (control->style & ES_READONLY) return c.Fail("edit box " + c.args[1] + " is read-only");
  Notifications codes = TextChanged(*control, true);
  if (!RoomForInput(c, *dialog, codes.size())) return;
  c.parts.windows().Type(control->hwnd, ToUtf16(c.args[2]));
  Notify(c, *dialog, *control, codes);
  c.Done(0);
}

void Select(ControlCall& c) {
  const Window* dialog;
  const Window* control = ControlOfKind(c, dialog, proto::WindowKind::ListBox, "list box");
  if (control == nullptr) return;
  int64_t row;
  if (!NumberArg(c, c.args[2], row, "a row")) return;
  auto rows = static_cast<int64_t>(c.parts.windows().Control(control->hwnd)->items.size());
  if (row < -1 || row >= rows) {
    std::string some = rows == 0 ? "no rows" : "rows 0 to " + std::to_string(rows - 1);
    return c.Fail("list box " + c.args[1] + " has " + some + "; -1 selects none");
  }
  if (!RoomForInput(c, *dialog, 1)) return;
  c.parts.windows().Select(control->hwnd, static_cast<int>(row));
  if (control->style & LBS_NOTIFY) Notify(c, *dialog, *control, {LBN_SELCHANGE});
  c.Done(0);
}

void Pick(ControlCall& c) {
  FilePickers& pickers = c.parts.pickers();
  uint32_t picker = pickers.Topmost();
  if (picker == 0) return c.Fail("no file picker is open");
  if (!TakesInput(c, *c.parts.windows().Find(picker), std::to_string(picker))) return;
  if (c.args[0] == "cancel") {
    pickers.Cancel(picker);
    return c.Done(0);
  }
  std::string error;
  if (!pickers.Pick(picker, ToUtf16(c.args[0]), error)) return c.Fail(error + "; the picker stays open");
  c.Done(0);
}

void Sip(ControlCall& c) {
  InputPanel& panel = c.parts.inputPanel();
  if (c.args[0] != "on" && c.args[0] != "off") return c.Refuse(Usage("sip"));
  if (!panel.present()) return c.Fail("this device has no input panel (it was started with --no-sip)");
  if (panel.flags() & SIPF_LOCKED)
    return c.Fail("the input panel is locked: a program set SIPF_LOCKED, and only a program can clear it");
  panel.Switch(c.args[0] == "on");
  c.Done(0);
}

void Open(ControlCall& c) {
  if (c.args[0].empty()) return c.Refuse("open needs a device path, such as '\\windows\\calc.exe'");
  std::string cmdline;
  for (std::size_t i = 1; i < c.args.size(); ++i) cmdline += (i > 1 ? " " : "") + c.args[i];
  std::string error;
  int pid = c.parts.Open(ToUtf16(c.args[0]), ToUtf16(cmdline), "ctl", error);
  if (pid == 0) return c.Fail(error);
  c.Output(std::to_string(pid) + "\n");
  c.Done(0);
}

void End(ControlCall& c) {
  int64_t pid;
  if (!NumberArg(c, c.args[0], pid, "a process id", 1)) return;
  if (!c.parts.processes().End(static_cast<int>(pid)))
    return c.Fail("process " + c.args[0] + " is no program the device runs (see `show` for the processes)");
  c.Done(0);
}

// Reads window, message, wParam and lParam for Send and Post, the last three into `n` in that
// order. The numbers are checked before the window is looked up, so a wrong word gives status 2
// even for a window that does not exist.
bool MessageArgs(const ControlCall& c, const Window*& w, int64_t (&n)[3]) {
  for (int i = 0; i < 3; ++i) {
    if (!ParseNumber(c.args[i + 1], n[i])) {
      c.Refuse("\"" + c.args[i + 1] + "\" is not a number (decimal or 0x hex)");
      return false;
    }
  }
  if (n[0] < 0 || n[0] > proto::kLastWindowMessage) {
    c.Refuse("\"" + c.args[1] + "\" is no window message: they are 0 to 0xFFFF");
    return false;
  }
  w = WindowArg(c, c.args[0]);
  return w != nullptr;
}

void Send(ControlCall& c) {
  const Window* w;
  int64_t n[3];
  if (!MessageArgs(c, w, n)) return;
  uint32_t message = static_cast<uint32_t>(n[0]);
  std::u16string out;
  ControlCall call = c;
  if (std::optional<Parts::DeviceAnswer> answer = c.parts.AnswerInDevice(*w, message, n[1], u"", 0, out)) {
    // A control that tells its parent of the change answers once the parent has handled it.
    return c.parts.NotifyParent(w->hwnd, std::move(answer->notify), [call, result = answer->result] {
      call.Output(std::to_string(result) + "\n");
      call.Done(0);
    });
  }
  if (!c.parts.router().SendFromDevice(w->hwnd, message, n[1], n[2], [call](int64_t result) {
        call.Output(std::to_string(result) + "\n");
        call.Done(0);
      }))
    return c.Fail("window " + c.args[0] + " has no program to take the message");
}

void Post(ControlCall& c) {
  const Window* w;
  int64_t n[3];
  if (!MessageArgs(c, w, n)) return;
  if (ReachedOrFail(c, c.parts.router().Post(w->hwnd, static_cast<uint32_t>(n[0]), n[1], n[2], 0),
                    QueueFullMessage(c.args[0]), "the message"))
    c.Done(0);
}

// The journal goes out in pieces, each once the asker has taken most of the one
// before: a journal of any size prints, and one that is not read holds no more
// than a piece or two of it. It ends with the entry that was newest when asked.
struct JournalStream : std::enable_shared_from_this<JournalStream> {
  JournalStream(Journal& j, std::shared_ptr<ControlReplies> r, uint64_t since)
      : journal(j), replies(std::move(r)), next(since), last(j.LastSeq()) {}

  void Step() {
    if (replies->Full()) return replies->Done(0, {});  // cut: the rest is never made
    std::string out;
    bool more = false;
    journal.ForEachSince(next, [&](const JournalEntry& e) {
      if (e.seq > last) return false;
      if (out.size() >= kOutputPiece) return !(more = true);
      out += Journal::ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      out += '\n';
      next = e.seq;
      return true;
    });
    if (!out.empty()) replies->Output(out);
    if (!more) return replies->Done(0, {});
    replies->WhenReady([self = shared_from_this()] { self->Step(); });
  }

  Journal& journal;
  std::shared_ptr<ControlReplies> replies;
  uint64_t next;
  uint64_t last;
};

void JournalCommand(ControlCall& c) {
  uint64_t since = 0;
  if (!c.args.empty() && (c.args[0] != "--since" || c.args.size() != 2 || !ParseUnsigned(c.args[1], since)))
    return c.Refuse(Usage("journal") + " (N: an entry's seq, decimal or 0x hex, 0 or more)");
  std::make_shared<JournalStream>(c.parts.journal(), c.replies, since)->Step();
}

// Why `wait exit` for that process would never end, or "" when it can: only what
// the device started gets an exit code here.
std::string NoExitToWaitFor(const ProcessTable& processes, int64_t pid) {
  // The range is tested before the cast: 4294967297 cut down to an int would be taken for process
  // 1.
  if (pid > 0 && pid <= INT32_MAX && processes.Started(static_cast<int>(pid))) return "";
  std::string number = std::to_string(pid);
  if (const Process* p = pid > 0 && pid <= INT32_MAX ? processes.Find(static_cast<int>(pid)) : nullptr)
    return "process " + number + " (" + p->program +
           ") was started on the host, not by the device, so the device learns no exit code of it";
  return "the device never started a process " + number + ", or it ended before the last " +
         std::to_string(ProcessTable::kExitsKept) + " exits, whose codes are all it keeps";
}

void Programs(ControlCall& c) {
  std::string out;
  for (const std::string& path : c.parts.shell().Programs()) out += path + "\n";
  c.Output(out);
  c.Done(0);
}

// The window text a wait names: TEXT or, as every other command takes it,
// text:TEXT. (A number is text here too: a wait names windows that may not exist
// yet, which have no number.)
std::u16string WaitedText(const std::string& word) {
  return ToUtf16(word.starts_with(kByText) ? word.substr(kByText.size()) : word);
}

// The condition of `wait window`: a top-level window with that text exists and its
// program has handled what came with its creation, which is so once the program
// asks for its next message (a dialog's WM_INITDIALOG has returned, and what it
// did meanwhile, such as filling a list, is done). So the condition holds when the
// window's program waits for input now, or has asked for a message since the
// window was first seen; a window no program answers (the help viewer's, or one
// whose program has left) is ready as it appears.
std::function<bool()> WindowReady(Parts& d, std::u16string text) {
  struct Seen {
    uint32_t hwnd = 0;
    uint64_t waits = 0;  // its program's message waits when it was first seen
  };
  auto seen = std::make_shared<Seen>();
  return [&d, text = std::move(text), seen] {
    uint32_t hwnd = d.windows().FindTopLevel(text);
    const Window* w = d.windows().Find(hwnd);
    if (w == nullptr) return false;
    const Router& router = d.router();
    if (!router.Connected(w->pid) || router.WaitsForInput(w->pid)) return true;
    if (seen->hwnd != hwnd) *seen = {hwnd, router.MessageWaits(w->pid)};
    return router.MessageWaits(w->pid) > seen->waits;
  };
}

// The longest a wait may be given: a year, far inside what the timer can hold.
constexpr double kLongestWait = 365.0 * 24 * 3600;

void WaitCommand(ControlCall& c) {
  std::vector<std::string> words = c.args;
  double seconds = 10;
  if (words[0] == "--timeout") {
    std::size_t used = 0;
    try {
      // Seconds in decimal only: stod would take hex and exponents too.
      bool decimal = words.size() > 1 && !words[1].empty() &&
                     words[1].find_first_not_of("0123456789.") == std::string::npos;
      seconds = decimal ? std::stod(words[1], &used) : -1;
    } catch (...) {
      seconds = -1;
    }
    if (!(seconds >= 0 && seconds <= kLongestWait) || used != words[1].size())
      return c.Refuse("wait --timeout takes a number of seconds from 0 to " + std::to_string(int(kLongestWait)));
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty()) return c.Refuse(Usage("wait"));
  const std::string what = words[0];
  Parts& d = c.parts;
  std::function<bool()> ready;
  std::function<void()> finish = [c] { c.Done(0); };
  if (what == "idle" && words.size() == 1) {
    ready = [&d] { return d.Idle(); };
  } else if (what == "menu" && words.size() == 1) {
    ready = [&d] { return d.menus().Current().has_value(); };
  } else if (what == "window" && words.size() == 2) {
    std::u16string text = WaitedText(words[1]);
    ready = WindowReady(d, text);
    // The window found is printed, for the next command to name.
    finish = [c, &d, text] {
      c.Output(std::to_string(d.windows().FindTopLevel(text)) + "\n");
      c.Done(0);
    };
  } else if (what == "gone" && words.size() == 2) {
    std::u16string text = WaitedText(words[1]);
    ready = [&d, text] { return d.windows().FindTopLevel(text) == 0; };
  } else if (what == "exit" && words.size() == 2) {
    int64_t pid = 0;
    if (!ParseNumber(words[1], pid) || pid <= 0 || pid > INT32_MAX)
      return c.Refuse("wait exit takes a process id (1 to " + std::to_string(INT32_MAX) + ")");
    if (std::string why = NoExitToWaitFor(d.processes(), pid); !why.empty()) return c.Fail(why);
    ready = [&d, pid] { return d.processes().ExitCode(static_cast<int>(pid)).has_value(); };
    finish = [c, &d, pid] {
      c.Output(std::to_string(d.processes().ExitCode(static_cast<int>(pid)).value_or(0)) + "\n");
      c.Done(0);
    };
  } else {
    return c.Refuse(Usage("wait"));
  }
  if (ready()) return finish();
  auto wait = std::make_shared<ControlInterface::PendingWait>();
  wait->replies = c.replies;
  wait->ready = ready;
  wait->finish = finish;
  wait->timer = std::make_shared<boost::asio::steady_timer>(c.control.io());
  wait->timer->expires_after(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds)));
  std::string description = "wait";
  std::string shownSeconds = c.args[0] == "--timeout" ? c.args[1] : "10";
  for (const std::string& w : words) description += " " + w;
  wait->condition = description;
  std::weak_ptr<ControlInterface::PendingWait> weak = wait;
  ControlInterface& control = c.control;
  wait->timer->async_wait([&control, weak, c, description, shownSeconds](const boost::system::error_code& ec) {
    auto w = weak.lock();
    if (ec || !w) return;
    control.DropWait(w);
    c.Fail("timed out after " + shownSeconds + " s: " + description);
  });
  control.AddWait(wait);
}

// The dispatch, made from the table of commands: row for row, the handler
// named in it.
using ControlHandler = void (*)(ControlCall&);
#define TAVRO_CONTROL_HANDLER(handler, ...) handler,
constexpr ControlHandler kHandlers[] = {TAVRO_CONTROL_COMMANDS(TAVRO_CONTROL_HANDLER)};
#undef TAVRO_CONTROL_HANDLER
static_assert(std::size(kHandlers) == std::size(kControlCommands));

}  // namespace

void ControlInterface::OnFrame(Connection& connection, const Frame& frame) {
  std::shared_ptr<int>& unfinished = unfinished_[connection.id()];
  if (!unfinished) {
    unfinished = std::make_shared<int>(0);
    connection.CountUnsentIn(unsentInAll_);
  }
  if (*unfinished >= kMaxCommandsAtOnce)
    return connection.Drop("sent a command while " + std::to_string(*unfinished) +
                           " of its commands were unfinished, the most one connection may have");
  auto replies = std::make_shared<ConnectionReplies>(connection.shared_from_this(), unfinished, unfinishedInAll_);
  proto::ControlRequest request;
  if (frame.kind != proto::Kind::ControlRequest || !wire::ReadFixed(frame, request))
    return connection.Drop("malformed control request");
  // A client of another build would read the answers by other rules: it is told
  // so, and let go once that has gone out.
  if (request.version != proto::kVersion) {
    std::string client = std::to_string(request.version), device = std::to_string(proto::kVersion);
    replies->Done(1, "this device speaks control protocol version " + device + ", the client " + client +
                         ": use the tavro-device ctl of the device's own build");
    return connection.WhenUnsentBelow(1, [c = connection.shared_from_this(), client, device] {
      c->Drop("speaks control protocol version " + client + ", not " + device);
    });
  }
  nlohmann::json words = nlohmann::json::parse(frame.Bytes().substr(sizeof request), nullptr, false);
  if (!words.is_array() || words.empty() ||
      !std::all_of(words.begin(), words.end(), [](const auto& w) { return w.is_string(); }))
    return replies->Done(1, "malformed control request");
  // Past a bound of all the clients together, the command is refused, not run:
  // one client's many waits, or many clients' unread answers, never stall the device.
  if (*unfinishedInAll_ > kMaxCommandsInAll && *unfinished > 1)
    return replies->Done(1, "the device has " + std::to_string(kMaxCommandsInAll) +
                                " unfinished commands from its control clients, the most it takes from a "
                                "client with some of them; try again once yours have ended");
  if (*unsentInAll_ > kMaxUnsentInAll && connection.unsent() > 0)
    return replies->Done(1, "the device's control clients leave " + std::to_string(*unsentInAll_ >> 20) +
                                " MiB of answers unread, the most it holds for them; read yours, then try again");
  // The command's answers go once what it told programs has reached them.
  NewsBehind::Handling handling(parts_.news(), connection);
  Run(replies, words.get<std::vector<std::string>>());
}

void ControlInterface::Run(std::shared_ptr<ControlReplies> replies, const std::vector<std::string>& words) {
  ControlCall call{parts_, *this, std::move(replies), {}};
  if (words.empty()) return call.Refuse("no command given; see `tavro-device ctl --help`");
  const std::string& name = words[0];
  call.args.assign(words.begin() + 1, words.end());
  const ControlCommand* row = FindControlCommand(name);
  if (row == nullptr) return call.Refuse("unknown command \"" + name + "\"; see `tavro-device ctl --help`");
  int n = static_cast<int>(call.args.size());
  if (n < row->minArgs || (row->maxArgs >= 0 && n > row->maxArgs)) return call.Refuse(Usage(name));
  kHandlers[row - std::begin(kControlCommands)](call);
}

namespace {

// Whether the wait's condition holds, looked at once per settle when it is named.
bool Holds(const ControlInterface::PendingWait& w, std::unordered_map<std::string, bool>& holds) {
  if (w.condition.empty()) return w.ready();
  auto [known, fresh] = holds.try_emplace(w.condition);
  if (fresh) known->second = w.ready();
  return known->second;
}

}  // namespace

void ControlInterface::Settled() {
  if (checking_) return;
  checking_ = true;
  // Each condition is looked at once, however many wait for it; what a wait
  // does when it finishes (its answer) changes no condition.
  std::unordered_map<std::string, bool> holds;
  for (std::size_t i = 0; i < waits_.size();) {
    std::shared_ptr<PendingWait> w = waits_[i];
    if (w->replies->Gone()) {
      waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (Holds(*w, holds)) {
      waits_.erase(waits_.begin() + static_cast<std::ptrdiff_t>(i));
      w->timer->cancel();
      w->finish();
    } else {
      ++i;
    }
  }
  checking_ = false;
}

void ControlInterface::AddWait(std::shared_ptr<PendingWait> wait) {
  if (waits_.size() >= static_cast<std::size_t>(kMaxWaitsInAll)) {
    wait->timer->cancel();
    return wait->replies->Done(1, "the device has " + std::to_string(kMaxWaitsInAll) +
                                      " waits pending from its control clients, the most it keeps; try again "
                                      "once some have ended");
  }
  waits_.push_back(std::move(wait));
}

void ControlInterface::Forget(const Connection& connection) {
  // Relies on the connection being closed already, as it is when its close handler runs: a wait
  // counts as gone by that flag, not by comparing connections.
  std::erase_if(waits_, [](const auto& w) { return w->replies->Gone(); });
  unfinished_.erase(connection.id());
}
