/*
 * Carries out the operations that touch several parts, and ties the parts together with callbacks
 * set in the constructor. Destroying a window runs one of them, which drops what the parts keep
 * for it and may enable a modal window's owner again, so a program's end has only to destroy its
 * windows. Opening a path resolves it in the shell, then opens a viewer or spawns a process, which
 * joins the router once it connects.
 */
#include "parts.h"

#include "default_paths.h"
#include "platform_defs.h"
#include "program_budgets.h"
#include "utf16.h"

// `o` is moved from first, so the other initialisers read options_, which has to stay declared
// ahead of the parts that use it. Menus may cover the full screen height; boxes, pickers and
// viewers get the height less the taskbar.
Parts::Parts(DeviceOptions o)
    : options_(std::move(o)),
      menus_(router_, journal_, options_.screenWidth, options_.screenHeight),
      taskbar_(windows_, router_, journal_, menus_, steps_),
      boxes_(windows_, router_, journal_, options_.screenWidth, options_.screenHeight - kTaskbarHeight),
      pickers_(windows_, router_, journal_, shell_, options_.screenWidth, options_.screenHeight - kTaskbarHeight),
      viewers_(windows_, shell_, options_.screenWidth, options_.screenHeight - kTaskbarHeight) {
  shell_.SetRoot(options_.rootPath);
  inputPanel_.Setup(options_.sip, options_.screenWidth, options_.screenHeight, kTaskbarHeight);
  // What each part keeps for a window goes with it, in this order: its icons, a
  // menu it owns, the messages waiting for it, its box, picker or viewer; last, a
  // modal window's owner is enabled again.
  windows_.OnDestroyed([this](uint32_t hwnd) {
    taskbar_.WindowGone(hwnd);
    menus_.WindowGone(hwnd);
    router_.WindowGone(hwnd);
    boxes_.WindowGone(hwnd);
    pickers_.WindowGone(hwnd);
    viewers_.WindowGone(hwnd);
    EndModal(hwnd);
  });
  windows_.OnLookupChanged([this](const std::u16string& text) { lookups_.Changed(text); });
  windows_.OnControlChanged(
      [this](const Window& control, const Readings* readings) { controlCopies_.Changed(control, readings); });
}

// The process table decides first: when it refuses the pid, the router is left as it was and the
// new connection is not attached.
bool Parts::ProgramConnected(int pid, const std::u16string& cmdline, std::shared_ptr<Connection> connection) {
  if (!processes_.Connected(pid, cmdline)) return false;
  router_.Attach(pid, std::move(connection));
  return true;
}

// The router is closed for the program before its windows go, since destroying them can send
// messages, such as WM_ENABLE to an owner. The process table hears of the end last, after the
// copies kept for the pid are forgotten.
void Parts::ProgramGone(int pid) {
  router_.Close(pid);
  for (uint32_t hwnd : windows_.OwnedBy(pid)) windows_.Destroy(hwnd);
  router_.Release(pid);
  for (const std::u16string& path : leftovers_.Ended(pid)) {
    uint32_t ignored = 0;
    shell_.DeleteFile(path, ignored);
  }
  lookups_.Forget(pid);
  controlCopies_.Forget(pid);
  processes_.Disconnected(pid);
}

// Each refusal leaves `pid` at 0, which is what the console line at the end depends on. The viewer
// budget is checked before Start, because Start itself opens a viewer without asking. `code` may
// be null, so each write to it is guarded.
int Parts::Open(std::u16string_view devicePath, std::u16string_view cmdline, std::string_view asker,
                std::string& error, uint32_t* code, bool programOnly, int opener) {
  Shell::Launch launch;
  int pid = 0;
  if (shell_.ResolveOpen(devicePath, cmdline, launch, error, code)) {
    if (programOnly && launch.document) {
      error = ToUtf8(devicePath) + " is a document, not a program";
      if (code != nullptr) *code = ERROR_BAD_EXE_FORMAT;
    } else if (launch.helpViewer && !windows_.HasRoom(opener, proto::WindowKind::Viewer, false, 0)) {
      error = "the program has the most help viewers open that a program may (" +
              std::to_string(Most(Held::Viewers)) + ")";
      if (code != nullptr) *code = ERROR_NOT_ENOUGH_QUOTA;
    } else if ((pid = Start(launch, error, opener)) == 0 && code != nullptr) {
      *code = ERROR_FILE_NOT_FOUND;
    }
  }
  if (pid == 0) console_.CannotOpen(asker, devicePath, error);
  return pid;
}

// A viewer has no process to journal its start, so that is recorded here, with result 0. A spawned
// program finds the device through the two environment variables, which carry the socket and root
// this device runs with.
int Parts::Start(const Shell::Launch& launch, std::string& error, int opener) {
  if (launch.helpViewer) {
    uint32_t hwnd = viewers_.Open(opener, launch.cmdline);
    journal_.Record(0, "start", {{"program", JournalValue::Text(launch.devicePath)},
                                 {"cmdline", JournalValue::Text(launch.cmdline)}},
                    JournalValue::Int(0));
    return static_cast<int>(hwnd);
  }
  return processes_.Spawn(launch.hostPath, launch.devicePath, launch.cmdline,
                          {std::string(kSocketVariable) + "=" + options_.socketPath,
                           std::string(kRootVariable) + "=" + options_.rootPath},
                          error);
}

void Parts::StartStartupPrograms() {
  std::vector<std::string> problems;
  // One failure does not stop the rest: spawn errors join the shell's own problems and are all
  // said after the last start.
  for (const Shell::Launch& l : shell_.StartupPrograms(problems)) {
    std::string spawnError;
    if (Start(l, spawnError) == 0) problems.push_back(spawnError);
  }
  for (const std::string& p : problems) console_.Say("startup: " + p);
}

bool Parts::CloseDeviceWindow(uint32_t hwnd) {
  if (boxes_.Find(hwnd) != nullptr) boxes_.Close(hwnd);
  else if (pickers_.Find(hwnd) != nullptr) pickers_.Cancel(hwnd);
  else if (viewers_.Find(hwnd) != nullptr) viewers_.Close(hwnd);
  else return false;
  return true;
}

std::optional<Parts::DeviceAnswer> Parts::AnswerInDevice(const Window& window, uint32_t message, int64_t wParam,
                                                         const std::u16string& textIn, uint32_t textMax,
                                                         std::u16string& textOut) {
  if (!DeviceAnswers(window, message)) return std::nullopt;
  // CloseDeviceWindow is tried first and has no result of its own, so the answer is 0 with no
  // notifications. A WM_CLOSE it does not take goes on to the registry like other messages.
  if (message == WM_CLOSE && CloseDeviceWindow(window.hwnd)) return DeviceAnswer{};
  DeviceAnswer answer;
  answer.result = windows_.Answer(window.hwnd, message, wParam, textIn, textMax, textOut, answer.notify);
  return answer;
}

// On the platform the control's window procedure sends these to its parent before
// it returns, so whoever changed the control (its own program, another, the
// device) has its answer only once the parent has handled them all. Each goes
// through the router as a send of the device's, which the parent's program takes
// also while it waits for an answer of its own (its SetDlgItemTextW).
void Parts::NotifyParent(uint32_t control, Notifications codes, std::function<void()> done) {
  // Looked up afresh at each step, since the control can go while its parent handles the code
  // before; the codes left are then dropped and `done` still runs.
  const Window* w = windows_.Find(control);
  if (codes.empty() || w == nullptr) return done();
  uint16_t code = codes.front();
  codes.erase(codes.begin());
  auto next = [this, control, codes = std::move(codes), done](int64_t) mutable {
    NotifyParent(control, std::move(codes), std::move(done));
  };
  // WM_COMMAND's layout, code in the high word and ID in the low: code 0x300 from control 1001
  // (0x3E9) gives 0x030003E9. The mask keeps a wider ID out of the code.
  int64_t wParam = (static_cast<int64_t>(code) << 16) | (w->id & 0xFFFF);
  // A send that cannot be made counts as handled, so the chain moves on to the next code and
  // reaches `done`.
  if (!router_.SendFromDevice(w->parent, WM_COMMAND, wParam, control, next)) next(0);
}

bool Parts::EnableWindow(int pid, uint32_t hwnd, bool enable, uint32_t modal) {
  const Window* w = windows_.Find(hwnd);
  bool wasDisabled = windows_.Enable(hwnd, enable);
  std::vector<std::pair<const char*, JournalValue>> args = {{"hwnd", JournalValue::Int(hwnd)},
                                                            {"enable", JournalValue::Bool(enable)}};
  if (modal != 0) args.push_back({"modal", JournalValue::Int(modal)});
  journal_.Record(pid, "EnableWindow", std::move(args), JournalValue::Bool(wasDisabled));
  // The two flags are equal exactly when the state changed: a disabled window (true) being enabled
  // (true), or an enabled one (false) being disabled (false). The journal has the call either way.
  bool changed = w != nullptr && wasDisabled == enable;
  if (changed && !DeviceAnswers(*w, WM_ENABLE)) router_.SendFromDevice(hwnd, WM_ENABLE, enable ? 1 : 0, 0, nullptr);
  return wasDisabled;
}

void Parts::BeginModal(int pid, uint32_t modal, uint32_t owner) {
  const Window* top = windows_.Find(owner);
  while (top != nullptr && top->parent != 0) top = windows_.Find(top->parent);
  if (top == nullptr || top->hwnd == modal) return;
  // Read before the disabling below, as it decides what the end does. With a second modal window
  // over the same owner it is false; if the first one ends earlier, ModalOwners::End hands the
  // duty to the second.
  bool enabled = top->enabled;
  modals_.Begin(modal, {top->hwnd, pid, enabled});
  if (enabled) EnableWindow(pid, top->hwnd, false, modal);
}

// Runs for each destroyed window, modal or not. The last step drops the records of modal windows
// whose owner is this one, so their own ends find nothing to enable.
void Parts::EndModal(uint32_t hwnd) {
  std::optional<ModalOwners::Modal> m = modals_.End(hwnd);
  if (m && m->enableAtEnd && windows_.Find(m->owner) != nullptr)
    EnableWindow(m->pid, m->owner, true, hwnd);
  modals_.WindowGone(hwnd);
}

bool Parts::Idle() const {
  return steps_.empty() && !processes_.AnyStarting() && router_.Settled();
}
