// The web screen: the device's screen in a browser, served on 127.0.0.1. Shaped
// as a chat server is: a listener (listener.*, which the loop makes with this
// state) accepts connections, an HTTP session (http_session.*) serves the page's
// files and hands a WebSocket upgrade to a WebSocket session
// (websocket_session.*), and this class is the state they share, which pages join
// and which sends to all of them.
//
// What crosses the WebSocket, one JSON object a message:
//   to the page    {"type": "state", "journal": LAST_SEQ, "state": STATE}
//                    STATE is `ctl state`'s object, LAST_SEQ the journal's last
//                    number when it was made; sent when the screen changed, and
//                    to a page that falls behind only the latest;
//                  {"type": "journal", "journal": LAST_SEQ}
//                    the journal grew and the screen did not: a few bytes, where
//                    the whole state would say nothing new; at most one every
//                    25 ms, so a burst of entries is one message (the page
//                    fetches the new entries with `journal --since N`);
//                  {"type": "notice", "recent": BOOL, "notices": [{"seq": N, "text": TEXT}, ...]}
//                    the console's lines (console.h) the page has not had, oldest
//                    first, --quiet or not: once to a page that joins, "recent"
//                    and with the lines kept (perhaps none), then the new ones as
//                    they are said;
//                  {"type": "reply", "id": ID, ...}  a command's answer (page_replies.h)
//   from the page  {"id": ID, "command": ["tap", "65552", "1"]}
//                    one of the ctl commands a person's input is (the rows
//                    marked Page in control_commands.h), run by the control
//                    interface as `ctl` runs it, so the page and ctl can never
//                    disagree, and the device settles after it. ID is a string
//                    or a number; page_message.h reads it, with a bound on
//                    how deep it nests.
//
// Owns: the token, the connections' slots (admissions.h), the joined pages, the state message last made, its
// revision, the screen's digests it was made from (and the parts' count of changes
// they were made at) and each window's
// part of it, the count of the pages' unread answers. Changed by: MakeToken, ListeningOn, Admit (a connection's ticket), Join (a page's
// WebSocket is up), Command (a page's message), Publish, which the device runs
// whenever it has settled, and Latest, which makes the state anew when a page is
// ready for it: while every page is still writing the last one, a settle costs
// nothing, and so does one soon after the state was made: making it takes at most
// a fifth of the device's time however often the device settles (a large screen
// under load), and the pages are told once that allows.
#ifndef TAVRO_DEVICE_WEB_WEB_SCREEN_H
#define TAVRO_DEVICE_WEB_WEB_SCREEN_H

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "admissions.h"
#include "parts.h"
#include "web_client.h"

class ControlInterface;

class WebScreen {
 public:
  // What the pages' answers that wait to be sent may hold in all; a command given
  // past it is refused with a message, and runs once they have read theirs.
  static constexpr std::size_t kMaxUnreadReplies = 32u << 20;

  // Shows the parts, gives a page's commands to `control`, and runs `settle`
  // after each, as the device does after every event of its own.
  WebScreen(boost::asio::io_context& io, Parts& parts, ControlInterface& control, std::function<void()> settle);
  ~WebScreen();
  WebScreen(const WebScreen&) = delete;
  WebScreen& operator=(const WebScreen&) = delete;

  // This boot's token: the one kept at `path`, or a new one kept there (with
  // `renew`, or when there is none); false with `error` (web_token.h).
  bool MakeToken(const std::string& path, bool renew, std::string& error);
  // The listener (listener.h, the loop's) has its port: the page is served there.
  void ListeningOn(int port) { port_ = port; }
  // http://127.0.0.1:PORT/?token=TOKEN
  std::string Address() const;
  int port() const { return port_; }
  const std::string& token() const { return token_; }
  boost::asio::io_context& io() { return io_; }

  // A ticket that a connection holds while it lasts (admissions.h); null when
  // the connections that showed the token fill their slots.
  std::shared_ptr<Admissions::Ticket> Admit() { return admissions_.Admit(); }
  // The bytes of answers that wait to be sent to the pages, which each page's
  // session keeps up to date.
  const std::shared_ptr<std::size_t>& unreadReplies() const { return unreadReplies_; }
  // A page's WebSocket is up: it is sent the state at once and every change after.
  void Join(const std::shared_ptr<WebClient>& client);
  // A message from a page.
  void Command(const std::shared_ptr<WebClient>& client, std::string_view message);
  // The state message as it is now, with its revision, which grows by one each
  // time the screen changes, the journal's last number, when it was made and now,
  // and the number of the console's last line.
  struct Now {
    std::shared_ptr<const std::string> state;
    uint64_t revision;
    uint64_t stateJournal;
    uint64_t journal;
    uint64_t notices;
  };
  Now Latest();
  // The message that tells a page the journal's last number is `seq`.
  static std::string JournalMessage(uint64_t seq);
  // The message of the console's recent lines numbered after `seq`; `recent`
  // for the first a page is sent.
  std::string NoticeMessage(uint64_t seq, bool recent) const;
  // The device has settled: the state may have changed, and every page is told.
  void Publish();

 private:
  boost::asio::io_context& io_;
  Parts& parts_;
  ControlInterface& control_;
  std::function<void()> settle_;
  std::string token_;
  int port_ = 0;
  using Clock = std::chrono::steady_clock;
  // After the state is made, the device does other work for this many times as
  // long before the pages' state is made again.
  static constexpr int kRestPerMaking = 4;
  static constexpr std::chrono::milliseconds kJournalEvery{25};

  Admissions admissions_;
  std::vector<std::weak_ptr<WebClient>> clients_;
  std::shared_ptr<std::size_t> unreadReplies_ = std::make_shared<std::size_t>(0);
  // The state message from the digests just made, each window's part written
  // out again only when its digest moved.
  std::string StateMessage();
  // The journal's last number as the pages are told it: at most once every
  // kJournalEvery when only the journal grew (a state carries it at once).
  uint64_t JournalToTell();
  struct Piece {
    uint64_t digest;
    std::string text;  // the window's JSON
  };
  Parts::ScreenDigest digest_;       // the latest digests
  Parts::ScreenDigest shownDigest_;  // the digests state_ was made from
  uint64_t shownChanges_ = 0;        // the parts' count of changes they were made at
  std::unordered_map<uint32_t, Piece> pieces_;  // by window, as state_ has them
  std::shared_ptr<const std::string> state_;
  uint64_t revision_ = 0;
  uint64_t stateJournal_ = 0;
  bool stale_ = true;  // the device has settled since state_ was made
  Clock::time_point nextMaking_{};  // the state is made again no sooner than this
  boost::asio::steady_timer remake_;
  bool remaking_ = false;  // remake_ will tell the pages
  uint64_t journalTold_ = 0;           // the journal's number the pages were last given
  Clock::time_point nextJournal_{};    // a new number is given no sooner than this
  boost::asio::steady_timer retell_;
  bool retelling_ = false;  // retell_ will tell the pages
};

#endif
