#include "web_screen.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "control.h"
#include "control_commands.h"
#include "page_message.h"
#include "page_replies.h"
#include "parts.h"
#include "web_token.h"

WebScreen::WebScreen(boost::asio::io_context& io, Parts& parts, ControlInterface& control,
                     std::function<void()> settle)
    : io_(io), parts_(parts), control_(control), settle_(std::move(settle)), remake_(io), retell_(io) {}

WebScreen::~WebScreen() = default;

bool WebScreen::MakeToken(const std::string& path, bool renew, std::string& error) {
  return KeptWebToken(path, renew, token_, error);
}

std::string WebScreen::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

void WebScreen::Join(const std::shared_ptr<WebClient>& client) {
  clients_.push_back(client);
  // While no page watched, the device's settles were not followed.
  stale_ = true;
  client->StateChanged();
}

void WebScreen::Command(const std::shared_ptr<WebClient>& client, std::string_view message) {
  PageCommand command = ReadPageCommand(message);
  if (!command.refusal.empty()) return client->Reply(PageReplies::Refusal(command.id, command.refusal));
  const std::string& name = command.words[0];
  const ControlCommand* row = FindControlCommand(name);
  if (row == nullptr || !row->page)
    return client->Reply(PageReplies::Refusal(
        command.id, "the web screen does not give \"" + name + "\"; use tavro-device ctl for it"));
  if (*unreadReplies_ > kMaxUnreadReplies)
    return client->Reply(PageReplies::Refusal(
        command.id, "the pages leave " + std::to_string(*unreadReplies_ >> 20) +
                        " MiB of answers unread, the most the device holds for them; try again once they have "
                        "been read"));
  control_.Run(std::make_shared<PageReplies>(client, std::move(command.id)), command.words);
  settle_();
}

void WebScreen::Publish() {
  std::erase_if(clients_, [](const std::weak_ptr<WebClient>& c) {
    auto client = c.lock();
    return !client || client->closed();
  });
  if (clients_.empty()) return;
  stale_ = true;
  // A client may leave while it is told; the list is walked as it was.
  std::vector<std::weak_ptr<WebClient>> told = clients_;
  for (const auto& c : told)
    if (auto client = c.lock()) client->StateChanged();
}

WebScreen::Now WebScreen::Latest() {
  if (stale_ && Clock::now() < nextMaking_) {
    // Made a moment ago: the pages are told again once the screen's share of the
    // device's time allows, and have the journal's number meanwhile.
    if (!remaking_) {
      remaking_ = true;
      remake_.expires_at(nextMaking_);
      remake_.async_wait([this](const boost::system::error_code& ec) {
        if (ec) return;  // the screen is going: `this` may be gone
        remaking_ = false;
        Publish();
      });
    }
  } else if (stale_) {
    stale_ = false;
    Clock::time_point start = Clock::now();
    // Most settles change nothing on the screen (a journal entry, a message
    // handed over): the parts' counts of changes say so for nothing; when one
    // moved, the digests say whether the screen did, and only the windows whose
    // digest moved are written out again.
    uint64_t changes = parts_.ScreenChanges();
    if (!state_ || changes != shownChanges_ || parts_.pickers().AnyOpen()) {
      parts_.ScreenDigests(digest_);
      shownChanges_ = changes;
      if (!state_ || digest_ != shownDigest_) {
        shownDigest_ = digest_;
        stateJournal_ = parts_.journal().LastSeq();
        state_ = std::make_shared<const std::string>(StateMessage());
        ++revision_;
        journalTold_ = stateJournal_;
      }
    }
#ifdef TAVRO_CHECK_SCREEN_CHANGES
    // The sanitizer build checks the counts against the digests at every settle:
    // a verb that changes the screen without counting it would leave the pages
    // showing what is gone.
    else {
      parts_.ScreenDigests(digest_);
      if (digest_ != shownDigest_) {
        std::fputs("tavro-device: the screen changed and no part counted the change\n", stderr);
        std::abort();
      }
    }
#endif
    Clock::time_point end = Clock::now();
    nextMaking_ = end + kRestPerMaking * (end - start);
  }
  return {state_, revision_, stateJournal_, JournalToTell(), parts_.console().LastSeq()};
}

std::string WebScreen::NoticeMessage(uint64_t seq, bool recent) const {
  nlohmann::json notices = nlohmann::json::array();
  for (const Console::Line& line : parts_.console().Recent())
    if (line.seq > seq) notices.push_back({{"seq", line.seq}, {"text", line.text}});
  nlohmann::json message = {{"type", "notice"}, {"recent", recent}, {"notices", std::move(notices)}};
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WebScreen::JournalMessage(uint64_t seq) {
  return "{\"type\":\"journal\",\"journal\":" + std::to_string(seq) + "}";
}

std::string WebScreen::StateMessage() {
  auto dump = [](const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
  std::unordered_map<uint32_t, Piece> kept;
  std::string windows = "[";
  for (const auto& [hwnd, digest] : digest_.windows) {
    auto it = pieces_.find(hwnd);
    Piece piece = it != pieces_.end() && it->second.digest == digest
                      ? std::move(it->second)
                      : Piece{digest, dump(parts_.WindowState(hwnd))};
    if (windows.size() > 1) windows += ',';
    windows += piece.text;
    kept.emplace(hwnd, std::move(piece));
  }
  windows += ']';
  pieces_ = std::move(kept);  // the windows that went are forgotten
  // The rest of the state, and the windows put in as its last member.
  std::string state = dump(parts_.ScreenState(false));
  state.pop_back();
  state += ",\"windows\":" + windows + "}";
  return "{\"type\":\"state\",\"journal\":" + std::to_string(stateJournal_) + ",\"state\":" + state + "}";
}

uint64_t WebScreen::JournalToTell() {
  uint64_t last = parts_.journal().LastSeq();
  if (last == journalTold_) return journalTold_;
  Clock::time_point now = Clock::now();
  if (now >= nextJournal_) {
    journalTold_ = last;
    nextJournal_ = now + kJournalEvery;
  } else if (!retelling_) {
    // A burst of entries (a tap journals eight): the pages hear of them once the
    // time is up, not once each.
    retelling_ = true;
    retell_.expires_at(nextJournal_);
    retell_.async_wait([this](const boost::system::error_code& ec) {
      if (ec) return;  // the screen is going: `this` may be gone
      retelling_ = false;
      Publish();
    });
  }
  return journalTold_;
}
