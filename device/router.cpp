// The router of messages. Each program has two queues, sent and posted, and a
// stack of what it is blocked in (Wait). A program that waits for a message gets
// the first sent one, else the first posted one; a program that waits for the
// result of its own send gets only sent ones, so two programs that send to each
// other never deadlock and posted messages keep for later.
#include "device.h"
#include "platform_defs.h"

Process* Device::ReceiverOf(uint32_t hwnd) {
  Window* w = windows.Find(hwnd);
  Process* p = w ? FindProcess(w->pid) : nullptr;
  return p != nullptr && p->connection != nullptr ? p : nullptr;
}

bool Device::Post(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam, int fromPid) {
  Process* p = ReceiverOf(hwnd);
  return p != nullptr && PostToProcess(p->pid, hwnd, message, wParam, lParam, fromPid);
}

bool Device::PostToProcess(int pid, uint32_t window, uint32_t message, int64_t wParam, int64_t lParam,
                           int fromPid) {
  Process* p = FindProcess(pid);
  if (p == nullptr || p->connection == nullptr) return false;
  p->posted.push_back({0, window, message, wParam, lParam, fromPid});
  TryDeliver(*p);
  Changed();
  return true;
}

void Device::QueueSend(Process& target, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                       SentMessage sent, Process* sender) {
  uint32_t token = nextToken++;
  // The sender waits before anything is handed over: it may be the target itself.
  if (sender != nullptr) sender->waits.push_back({Wait::Kind::Send, token});
  sent.token = token;
  sent.targetPid = target.pid;
  int fromPid = sent.senderPid;
  inFlight[token] = std::move(sent);
  target.sent.push_back({token, hwnd, message, wParam, lParam, fromPid});
  TryDeliver(target);
  Changed();
}

bool Device::SendFromDevice(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                            std::function<void(int64_t)> done) {
  Process* p = ReceiverOf(hwnd);
  if (p == nullptr) return false;
  SentMessage s;
  s.done = std::move(done);
  QueueSend(*p, hwnd, message, wParam, lParam, std::move(s));
  return true;
}

void Device::TryDeliver(Process& p) {
  while (!p.waits.empty() && p.waits.back().kind != Wait::Kind::Handle && p.connection) {
    bool waitingForAny = p.waits.back().kind == Wait::Kind::Get;
    std::deque<QueuedMessage>* queue =
        !p.sent.empty() ? &p.sent : (waitingForAny && !p.posted.empty()) ? &p.posted : nullptr;
    if (queue == nullptr) return;
    QueuedMessage m = queue->front();
    queue->pop_front();
    // The end of a box or menu names no window that still is.
    if (m.message != proto::kDoneMessage && windows.Find(m.hwnd) == nullptr) {
      // The window went while the message waited: a sent one returns 0.
      if (m.token != 0) CompleteSend(m.token, 0);
      continue;
    }
    if (waitingForAny && m.token == 0) p.waits.pop_back();  // a posted message ends the wait
    uint64_t seq = Record(p.pid, "deliver",
                          {{"hwnd", JournalValue::Int(m.hwnd)},
                           {"msg", JournalValue::Int(m.message)},
                           {"wParam", JournalValue::Int(m.wParam)},
                           {"lParam", JournalValue::Int(m.lParam)},
                           {"sent", JournalValue::Bool(m.token != 0)},
                           {"from", JournalValue::Int(m.fromPid)}},
                          {});
    if (m.token != 0) {
      p.waits.push_back({Wait::Kind::Handle, m.token});
      auto it = inFlight.find(m.token);
      if (it != inFlight.end()) it->second.deliverSeq = seq;
    }
    proto::Deliver d{m.token, m.hwnd, m.message, 0, m.wParam, m.lParam};
    p.connection->Send(d);
    return;
  }
}

namespace {

bool HasSendWait(const Process& p, uint32_t token) {
  for (const Wait& w : p.waits)
    if (w.kind == Wait::Kind::Send && w.token == token) return true;
  return false;
}

}  // namespace

// The result goes to the sender at once when its wait for it is innermost. When the
// sender is deeper in, handling a message sent to it meanwhile (its receiver sent
// to it, and it went away), the result is held until that handling ends: the
// sender takes answers innermost first.
void Device::CompleteSend(uint32_t token, int64_t result) {
  auto it = inFlight.find(token);
  if (it == inFlight.end()) return;
  SentMessage s = std::move(it->second);
  inFlight.erase(it);
  if (s.deliverSeq != 0) journal.SetResult(s.deliverSeq, JournalValue::Int(result));
  if (s.done) s.done(result);
  Process* sender = s.senderPid != 0 ? FindProcess(s.senderPid) : nullptr;
  if (sender != nullptr && sender->connection && HasSendWait(*sender, token)) {
    s.call.result = JournalValue::Int(result);
    heldAnswers[token] = std::move(s.call);
    ReleaseHeldAnswers(*sender);
  }
  Changed();
}

void Device::ReleaseHeldAnswers(Process& p) {
  while (p.connection && !p.waits.empty() && p.waits.back().kind == Wait::Kind::Send) {
    auto held = heldAnswers.find(p.waits.back().token);
    if (held == heldAnswers.end()) return;
    JournalEntry call = std::move(held->second);
    heldAnswers.erase(held);
    p.waits.pop_back();
    int64_t result = call.result.number;
    journal.Add(std::move(call));
    proto::Reply r{result, 0, 0};
    p.connection->Send(r);
  }
}

// Idle: no message in flight or queued, no started program still connecting, and
// every program blocked waiting for its next message.
bool Device::Idle() const {
  if (!inFlight.empty() || !deferred.empty()) return false;
  for (const auto& [pid, p] : processes) {
    if (!p.running && p.connection == nullptr) continue;
    if (p.connection == nullptr) return false;  // started, not connected yet (or leaving)
    if (!Waiting(p)) return false;
  }
  return true;
}
