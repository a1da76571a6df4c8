// The router of messages between programs. Each connected program has a mailbox:
// three queues, sent, posted and input, and a stack of what it is blocked in. A
// program that waits for a message takes them as the platform's GetMessage does:
// the first sent one, else the first posted one, else the first of a person's
// input (taps, keys, what a control tells its dialog of a person's input), so what
// a tap makes a program post to itself is handled before the next tap; the ends of
// boxes, menus and pickers are input too. Posts of
// other programs may go before a waiting input message only kPostsBeforeInput
// times: however they flood a program, a person's input waits behind a few of
// them, never behind a full posted queue. A program that waits for the result of
// its own send gets only sent ones, so two programs that send to each other never
// deadlock, and posted messages and input keep for later. A cross-program send is
// three steps: queued for the receiver (Send), handed over when the receiver waits
// (a "deliver" in the journal), answered (Answered), which hands the result back
// to the sender.
//
// Owns: the mailboxes (each program's connection, queues and waits), the sends in
// flight, the results held for a sender that is deeper in, the send tokens.
// Changed by: Attach, Close, Release, Post, PostToProgram, Input, Send,
// SendFromDevice, Hold, Finish, WaitForMessage, Answered, WindowGone.
#ifndef TAVRO_DEVICE_ROUTER_H
#define TAVRO_DEVICE_ROUTER_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "connection.h"
#include "journal.h"
#include "window_registry.h"

class Router {
 public:
  Router(const WindowRegistry& windows, Journal& journal) : windows_(windows), journal_(journal) {}

  // A program's connection opens its mailbox. When it leaves, Close stops all
  // traffic to it at once (its windows go next, and what waits for them is
  // answered), and Release then answers 0 to whoever still waits on it (senders of
  // messages it holds or handles) and forgets it.
  void Attach(int pid, std::shared_ptr<Connection> connection);
  void Close(int pid);
  void Release(int pid);
  bool Connected(int pid) const;
  // The connected program that owns a window; 0 if none.
  int ReceiverOf(uint32_t hwnd) const;

  // A program's posted queue holds at most this many messages; a post to a full
  // queue fails (PostMessageW's ERROR_NOT_ENOUGH_QUOTA). The device's own ends of
  // boxes, menus and pickers always go.
  static constexpr std::size_t kMaxPosted = 10000;
  enum class Posted { Yes, NoReceiver, QueueFull };
  Posted Post(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam, int fromPid);

  // A person's input to a window (a tap on its icon, a key, a control's news of a
  // click, typing or a selection): queued apart from posted messages, so that no
  // program's posts can refuse it. The input queue holds at most kMaxInput
  // messages; more is refused (Posted::QueueFull), which only a program that takes
  // nothing at all meets.
  static constexpr std::size_t kMaxInput = 1000;
  static constexpr std::size_t kPostsBeforeInput = 16;
  Posted Input(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam);
  // Whether the input queue of the window's program lacks room for `count` more
  // (a tap is two).
  bool InputFull(uint32_t hwnd, std::size_t count = 1) const;
  // The end of a program's box, menu or picker (which may carry a text: the path
  // picked); `window` need not be one any more. It is the person's answer, or the
  // device's, and goes to the input queue whatever its bound, so that the nested
  // loop waiting for it is not held back by other programs' posts.
  bool PostToProgram(int pid, uint32_t window, uint32_t message, int64_t wParam, int64_t lParam,
                     int fromPid = 0, std::u16string text = {});
  // A program's SendMessageW to a window of `targetPid`; the sender waits for the
  // result, and `call`, its journal entry, is recorded with the result when the
  // send returns.
  void Send(int senderPid, int targetPid, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
            JournalEntry call);
  // A message the device sends to a program's window; `done` gets the result (0
  // when the receiver goes away). False when no program owns the window.
  bool SendFromDevice(uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                      std::function<void(int64_t)> done);

  // A program's call that the device answers once more has happened (a control's
  // notifications handled by its parent): the program waits as for a send, taking
  // what is sent to it meanwhile, until Finish gives the result; `call`, its
  // journal entry, is recorded then (with that result, unless it has one).
  // Returns the token for Finish.
  uint32_t Hold(int pid, JournalEntry call);
  void Finish(uint32_t token, int64_t result);

  // GetMessage: the program waits for its next message.
  void WaitForMessage(int pid);
  // Whether a program may send this frame now: a request only while it is not
  // blocked, an answer only to the sent message it is handling.
  bool InOrder(int pid, const Frame& frame) const;
  // DeliverReply: the program's result for the sent message it handled.
  void Answered(int pid, const proto::DeliverReply& reply);
  // Messages for a window that went are dropped; sent ones return 0.
  void WindowGone(uint32_t hwnd);

  // Whether the program waits for its next message with nothing queued for it.
  bool Waiting(int pid) const;
  // Whether the program's innermost wait is for its next message, with nothing
  // queued for it: it waits for input, also in a nested loop (a box's) inside the
  // handling of a message sent to it.
  bool WaitsForInput(int pid) const;
  // How often the program has asked for its next message (GetMessage) so far.
  uint64_t MessageWaits(int pid) const;
  // No message in flight, and every connected program waits for its next one.
  bool Settled() const;

 private:
  struct Queued {
    uint32_t token = 0;  // 0: posted
    uint32_t hwnd = 0;
    uint32_t message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    int fromPid = 0;     // 0: the device itself
    std::u16string text; // carried along (the end of a picker)
  };
  // What a program is blocked in, innermost last: waiting for a message (Get), for
  // the result of a message it sent (Send), or handling a message sent to it (Handle).
  struct Wait {
    enum class Kind : uint8_t { Get, Send, Handle };
    Kind kind;
    uint32_t token;
  };
  struct Mailbox {
    int pid = 0;
    std::shared_ptr<Connection> connection;  // null once closed
    std::deque<Queued> sent;
    std::deque<Queued> posted;
    std::deque<Queued> input;
    // Posts of other programs taken while the oldest input message waited.
    std::size_t postsPassedInput = 0;
    std::vector<Wait> waits;
    uint64_t messageWaits = 0;  // GetMessage requests so far
  };
  // A sent message that has not returned to its sender yet.
  struct SentMessage {
    int senderPid = 0;          // 0: the device (control interface, input)
    uint64_t deliverSeq = 0;    // its "deliver" entry in the journal, once handed over
    JournalEntry call;          // the sender's SendMessageW, journaled when it returns
    std::function<void(int64_t)> done;  // for a message the device sent
    int64_t result = 0;         // once answered
  };

  // The mailbox of a connected program (not closed); null if none.
  Mailbox* Find(int pid);
  const Mailbox* Find(int pid) const;
  static bool Waiting(const Mailbox& m);
  // The queue a program waiting in `m.waits.back()` takes from next; null for none.
  static std::deque<Queued>* NextQueue(Mailbox& m);
  uint32_t Queue(Mailbox& target, uint32_t hwnd, uint32_t message, int64_t wParam, int64_t lParam,
                 SentMessage sent);
  void TryDeliver(Mailbox& m);
  void Complete(uint32_t token, int64_t result);
  void ReturnHeld(Mailbox& m);

  const WindowRegistry& windows_;
  Journal& journal_;
  std::map<int, Mailbox> mailboxes_;
  std::unordered_map<uint32_t, SentMessage> inFlight_;
  // Sends whose result came while their sender was handling a message sent to it
  // in the meantime, by token, given back once the sender's wait for each is
  // innermost again: a sender takes its answers innermost first.
  std::unordered_map<uint32_t, SentMessage> held_;
  uint32_t nextToken_ = 1;
};

#endif
