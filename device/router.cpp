/*
 * Moves messages between mailboxes by pairing what is queued for a program with what it is blocked
 * in. Calls that queue a message or push a wait end in TryDeliver, which picks through NextQueue
 * and hands over at most one message. A sent message is tracked in inFlight_ by token until
 * Complete takes it out; its result then passes through held_ and ReturnHeld to the sender. The
 * caller checks a frame with InOrder before acting on it, since Answered pops the wait stack on
 * that assurance. Close comes before Release, so that lookups already miss the program while its
 * debts are settled.
 */
#include "router.h"

#include <cstring>

#include "platform_defs.h"

using JV = JournalValue;

void Router::Attach(int pid, std::shared_ptr<Connection> connection) {
  Mailbox& m = mailboxes_[pid];
  m.pid = pid;
  m.connection = std::move(connection);
}

void Router::Close(int pid) {
  // Only the connection goes: Find then reports the program as absent, while its queues and waits
  // stay for Release to answer.
  if (Mailbox* m = Find(pid)) m->connection = nullptr;
}

void Router::Release(int pid) {
  // Looks in the map directly, because Find hides a mailbox that has been closed.
  auto it = mailboxes_.find(pid);
  if (it == mailboxes_.end()) return;
  // What it holds or handles returns 0 to the senders; its own sends find no one
  // waiting when they complete.
  std::vector<uint32_t> owed;
  for (const Queued& q : it->second.sent) owed.push_back(q.token);
  for (const Wait& w : it->second.waits) {
    if (w.kind == Wait::Kind::Handle) owed.push_back(w.token);
    // A result parked for this program can no longer be handed over, so it is dropped here.
    if (w.kind == Wait::Kind::Send) held_.erase(w.token);
  }
  mailboxes_.erase(it);
  // Runs after the erase, so that a message the program sent to itself finds no sender to reply
  // to. The tokens were copied out because the mailbox that held them is gone.
  for (uint32_t token : owed) Complete(token, 0);
}

bool Router::Connected(int pid) const { return Find(pid) != nullptr; }

int Router::ReceiverOf(uint32_t hwnd) const {
  const Window* w = windows_.Find(hwnd);
  return w != nullptr && Connected(w->pid) ? w->pid : 0;
}

Router::Posted Router::Post(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam, int fromPid) {
  int pid = ReceiverOf(hwnd);
  if (pid == 0) return Posted::NoReceiver;
  Mailbox* m = Find(pid);
  // Checked before the push: with 9999 queued one more fits, with 10000 it is refused.
  if (m->posted.size() >= kMaxPosted) return Posted::QueueFull;
  m->posted.push_back({0, hwnd, message, wParam, lParam, fromPid, {}});
  TryDeliver(*m);
  return Posted::Yes;
}

Router::Posted Router::Input(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam) {
  Mailbox* m = Find(ReceiverOf(hwnd));
  if (m == nullptr) return Posted::NoReceiver;
  if (m->input.size() >= kMaxInput) return Posted::QueueFull;
  m->input.push_back({0, hwnd, message, wParam, lParam, 0, {}});
  TryDeliver(*m);
  return Posted::Yes;
}

bool Router::InputFull(uint32_t hwnd, std::size_t count) const {
  const Mailbox* m = Find(ReceiverOf(hwnd));
  // With 998 queued a tap of two fits exactly (1000); with 999 it does not. Without a receiver the
  // answer is false, and Input itself then reports NoReceiver.
  return m != nullptr && m->input.size() + count > kMaxInput;
}

bool Router::PostToProgram(int pid, uint32_t window, uint32_t message, int64_t wParam, int64_t lParam,
                           int fromPid, std::u16string text) {
  Mailbox* m = Find(pid);
  if (m == nullptr) return false;
  m->input.push_back({0, window, message, wParam, lParam, fromPid, std::move(text)});
  TryDeliver(*m);
  return true;
}

uint32_t Router::Queue(Mailbox& target, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                       SentMessage sent) {
  uint32_t token = nextToken_++;
  // Read before the move on the next line empties `sent` into inFlight_.
  int fromPid = sent.senderPid;
  inFlight_[token] = std::move(sent);
  target.sent.push_back({token, hwnd, message, wParam, lParam, fromPid, {}});
  return token;
}

void Router::Send(int senderPid, int targetPid, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                  JournalEntry call) {
  Mailbox* sender = Find(senderPid);
  Mailbox* target = Find(targetPid);
  if (sender == nullptr || target == nullptr) return;
  SentMessage s;
  s.senderPid = senderPid;
  s.call = std::move(call);
  uint32_t token = Queue(*target, hwnd, message, wParam, lParam, std::move(s));
  // The sender waits before anything is handed over: it may be the target itself.
  sender->waits.push_back({Wait::Kind::Send, token});
  TryDeliver(*target);
  // While it waits it takes what was sent to it before it began to: a send that
  // reached it just before would otherwise wait behind its own.
  if (sender != target) TryDeliver(*sender);
}

bool Router::SendFromDevice(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                            std::function<void(int64_t)> done) {
  Mailbox* target = Find(ReceiverOf(hwnd));
  if (target == nullptr) return false;
  SentMessage s;
  // senderPid stays 0, so Complete runs `done` and looks for no mailbox to reply to.
  s.done = std::move(done);
  Queue(*target, hwnd, message, wParam, lParam, std::move(s));
  TryDeliver(*target);
  return true;
}

uint32_t Router::Hold(int pid, JournalEntry call) {
  Mailbox* m = Find(pid);
  if (m == nullptr) return 0;
  uint32_t token = nextToken_++;
  SentMessage s;
  s.senderPid = pid;
  s.call = std::move(call);
  inFlight_[token] = std::move(s);
  // Nothing is queued under this token. The Send wait alone blocks the program, and Finish ends it
  // by the same path as an answered send.
  m->waits.push_back({Wait::Kind::Send, token});
  TryDeliver(*m);
  return token;
}

void Router::Finish(uint32_t token, int64_t result) { Complete(token, result); }

void Router::WaitForMessage(int pid) {
  Mailbox* m = Find(pid);
  if (m == nullptr) return;
  ++m->messageWaits;
  m->waits.push_back({Wait::Kind::Get, 0});
  TryDeliver(*m);
}

bool Router::InOrder(int pid, const Frame& f) const {
  const Mailbox* m = Find(pid);
  if (m == nullptr) return false;
  const Wait* top = m->waits.empty() ? nullptr : &m->waits.back();
  if (f.kind == proto::Kind::DeliverReply) {
    proto::DeliverReply r;
    if (top == nullptr || top->kind != Wait::Kind::Handle || !wire::ReadFixed(f, r)) return false;
    // Only the innermost handled message may be answered: with waits Handle 5, Send 8, Handle 9, a
    // reply for 5 is refused until 9 and 8 are done.
    return r.token == top->token;
  }
  return top == nullptr || top->kind == Wait::Kind::Handle;
}

void Router::Answered(int pid, const proto::DeliverReply& reply) {
  Mailbox* m = Find(pid);
  if (m == nullptr) return;
  m->waits.pop_back();  // the Handle that InOrder found on top
  // A Get stays on the stack beneath a sent message. With Get, Handle 7, a plain reply leaves the
  // stack empty and the program must ask again; with kKeepWaiting the Get remains and TryDeliver
  // can serve it.
  if (!(reply.flags & proto::kKeepWaiting) && !m->waits.empty() && m->waits.back().kind == Wait::Kind::Get)
    m->waits.pop_back();
  Complete(reply.token, reply.result);
  // Complete may have run a `done` callback, so the mailbox is looked up afresh rather than
  // trusted to be there still.
  if ((m = Find(pid)) == nullptr) return;
  // Popping the Handle may have made a Send innermost whose result already came; it is returned
  // before anything new is delivered.
  ReturnHeld(*m);
  TryDeliver(*m);
}

void Router::WindowGone(uint32_t hwnd) {
  for (auto& [pid, m] : mailboxes_) {
    for (auto it = m.sent.begin(); it != m.sent.end();) {
      if (it->hwnd == hwnd) {
        // Copied before the erase destroys the entry. Messages already handed over are not in this
        // queue and still complete through their answer.
        uint32_t token = it->token;
        it = m.sent.erase(it);
        Complete(token, 0);
      } else {
        ++it;
      }
    }
    std::erase_if(m.posted, [hwnd](const Queued& q) { return q.hwnd == hwnd; });
    std::erase_if(m.input, [hwnd](const Queued& q) { return q.hwnd == hwnd; });
  }
}

bool Router::Waiting(int pid) const {
  const Mailbox* m = Find(pid);
  return m != nullptr && Waiting(*m);
}

bool Router::Waiting(const Mailbox& m) {
  // Exactly one wait means the program is in its outermost loop; Get, Handle 9, Get is a nested
  // one and does not count.
  return m.sent.empty() && m.posted.empty() && m.input.empty() && m.waits.size() == 1 && m.waits.back().kind == Wait::Kind::Get;
}

bool Router::WaitsForInput(int pid) const {
  const Mailbox* m = Find(pid);
  // Tests only the innermost wait, so a nested loop such as Get, Handle 9, Get counts here, unlike
  // in Waiting.
  return m != nullptr && m->sent.empty() && m->posted.empty() && !m->waits.empty() &&
         m->waits.back().kind == Wait::Kind::Get;
}

uint64_t Router::MessageWaits(int pid) const {
  const Mailbox* m = Find(pid);
  return m != nullptr ? m->messageWaits : 0;
}

bool Router::Settled() const {
  if (!inFlight_.empty()) return false;
  for (const auto& [pid, m] : mailboxes_)
    if (m.connection == nullptr || !Waiting(m)) return false;
  return true;
}

Router::Mailbox* Router::Find(int pid) {
  auto it = mailboxes_.find(pid);
  return it == mailboxes_.end() || it->second.connection == nullptr ? nullptr : &it->second;
}

const Router::Mailbox* Router::Find(int pid) const {
  auto it = mailboxes_.find(pid);
  return it == mailboxes_.end() || it->second.connection == nullptr ? nullptr : &it->second;
}

// Sent messages first; then posted ones, but a post from anyone but the program
// itself lets a waiting input message go first once kPostsBeforeInput such posts
// have passed it.
std::deque<Router::Queued>* Router::NextQueue(Mailbox& m) {
  // Needs a non-empty wait stack, which the loop in TryDeliver ensures.
  if (!m.sent.empty()) return &m.sent;
  // A program blocked in its own send gets no posted message or input.
  if (m.waits.back().kind != Wait::Kind::Get) return nullptr;
  if (!m.posted.empty()) {
    bool others = m.posted.front().fromPid != m.pid;
    // With input waiting, 16 posts of others pass as the counter goes from 0 to 16; the next such
    // post lets one input message ahead, which resets the counter. The program's own posts pass
    // without being counted.
    if (m.input.empty() || !others || m.postsPassedInput < kPostsBeforeInput) {
      if (!m.input.empty() && others) ++m.postsPassedInput;
      return &m.posted;
    }
  }
  if (m.input.empty()) return nullptr;
  m.postsPassedInput = 0;
  return &m.input;
}

void Router::TryDeliver(Mailbox& m) {
  // Loops only to skip messages whose window is gone. A program handling a message gets nothing
  // until it answers or blocks again, and the condition is tested anew because Complete can pop a
  // wait of this same mailbox.
  while (!m.waits.empty() && m.waits.back().kind != Wait::Kind::Handle) {
    bool waitingForAny = m.waits.back().kind == Wait::Kind::Get;
    std::deque<Queued>* queue = NextQueue(m);
    if (queue == nullptr) return;
    Queued q = queue->front();
    queue->pop_front();
    // The end of a box or menu names no window that still is.
    if (q.message != proto::kDoneMessage && windows_.Find(q.hwnd) == nullptr) {
      // The window went while the message waited: a sent one returns 0.
      if (q.token != 0) Complete(q.token, 0);
      continue;
    }
    if (waitingForAny && q.token == 0) m.waits.pop_back();  // a posted message or input ends the wait
    std::vector<std::pair<const char*, JV>> args = {{"hwnd", JV::Int(q.hwnd)},     {"msg", JV::Int(q.message)},
                                                   {"wParam", JV::Int(q.wParam)}, {"lParam", JV::Int(q.lParam)},
                                                   {"sent", JV::Bool(q.token != 0)}, {"from", JV::Int(q.fromPid)}};
    if (!q.text.empty()) args.push_back({"text", JV::Text(q.text)});
    uint64_t seq = journal_.Record(m.pid, "deliver", std::move(args), {});
    if (q.token != 0) {
      m.waits.push_back({Wait::Kind::Handle, q.token});
      auto it = inFlight_.find(q.token);
      // Kept so that Complete can write the result into this journal entry later.
      if (it != inFlight_.end()) it->second.deliverSeq = seq;
    }
    // The text's length is given in bytes, two per UTF-16 unit: three units make 6.
    m.connection->Send(proto::Deliver{q.token, q.hwnd, q.message, 0, q.wParam, q.lParam},
                       std::string_view(reinterpret_cast<const char*>(q.text.data()), q.text.size() * 2));
    return;
  }
}

// The result goes to the sender at once when its wait for it is innermost. When the
// sender is deeper in, handling a message sent to it meanwhile (its receiver sent
// to it, and it went away), the result is held until that handling ends.
void Router::Complete(uint32_t token, int64_t result) {
  auto it = inFlight_.find(token);
  if (it == inFlight_.end()) return;
  SentMessage s = std::move(it->second);
  // Taken out before `done` runs, so a second completion of the same token finds nothing and is
  // ignored.
  inFlight_.erase(it);
  if (s.deliverSeq != 0) journal_.SetResult(s.deliverSeq, JV::Int(result));
  if (s.done) s.done(result);
  Mailbox* sender = s.senderPid != 0 ? Find(s.senderPid) : nullptr;
  if (sender == nullptr) return;
  bool waits = false;
  // The sender may have left, or no longer wait for this token; without this check the result
  // would stay in held_ unclaimed.
  for (const Wait& w : sender->waits) waits = waits || (w.kind == Wait::Kind::Send && w.token == token);
  if (!waits) return;
  s.result = result;
  // Parked even when it can go at once; ReturnHeld takes it straight back out if this wait is
  // innermost.
  held_[token] = std::move(s);
  ReturnHeld(*sender);
}

void Router::ReturnHeld(Mailbox& m) {
  while (!m.waits.empty() && m.waits.back().kind == Wait::Kind::Send) {
    auto held = held_.find(m.waits.back().token);
    // The innermost send is still unanswered, so results for outer ones stay held. With Send 5,
    // Handle 9, Send 12, a result for 5 waits until 12 has returned and 9 is answered.
    if (held == held_.end()) return;
    SentMessage s = std::move(held->second);
    held_.erase(held);
    m.waits.pop_back();
    // A call that came with its own result keeps it in the journal; the reply to the program
    // carries s.result either way.
    if (s.call.result.type == JV::Type::Null) s.call.result = JV::Int(s.result);
    journal_.Add(std::move(s.call));
    m.connection->Send(proto::Reply{s.result, 0, 0});
  }
}
