#include "web_screen.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "control.h"
#include "control_commands.h"
#include "page_replies.h"
#include "parts.h"
#include "web_token.h"

WebScreen::WebScreen(boost::asio::io_context& io, Parts& parts, ControlInterface& control,
                     std::function<void()> settle)
    : io_(io), parts_(parts), control_(control), settle_(std::move(settle)) {}

WebScreen::~WebScreen() = default;

bool WebScreen::MakeToken(std::string& error) { return NewWebToken(token_, error); }

std::string WebScreen::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + token_;
}

std::shared_ptr<const void> WebScreen::Admit() {
  // Every live ticket is a copy of tickets_.
  if (tickets_.use_count() - 1 >= kMaxConnections) return nullptr;
  return tickets_;
}

void WebScreen::Join(const std::shared_ptr<WebClient>& client) {
  clients_.push_back(client);
  // While no page watched, the device's settles were not followed.
  stale_ = true;
  client->StateChanged();
}

void WebScreen::Command(const std::shared_ptr<WebClient>& client, std::string_view message) {
  nlohmann::json m = nlohmann::json::parse(message, nullptr, false);
  nlohmann::json id = m.is_object() && m.contains("id") ? m["id"] : nlohmann::json();
  const nlohmann::json* words = m.is_object() && m.contains("command") ? &m["command"] : nullptr;
  if (words == nullptr || !words->is_array() || words->empty() ||
      !std::all_of(words->begin(), words->end(), [](const auto& w) { return w.is_string(); }))
    return client->Reply(PageReplies::Refusal(id, "not a command: send {\"id\": ID, \"command\": [WORD, ...]}"));
  auto command = words->get<std::vector<std::string>>();
  const ControlCommand* row = FindControlCommand(command[0]);
  if (row == nullptr || !row->page)
    return client->Reply(PageReplies::Refusal(
        id, "the web screen does not give \"" + command[0] + "\"; use tavro-device ctl for it"));
  control_.Run(std::make_shared<PageReplies>(client, id), command);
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

std::shared_ptr<const std::string> WebScreen::Latest(uint64_t& revision) {
  if (stale_) {
    stale_ = false;
    nlohmann::json message = {
        {"type", "state"}, {"journal", parts_.journal().LastSeq()}, {"state", parts_.ScreenState()}};
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!state_ || *state_ != text) {
      state_ = std::make_shared<const std::string>(std::move(text));
      ++revision_;
    }
  }
  revision = revision_;
  return state_;
}
