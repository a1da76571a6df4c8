#include "page_replies.h"

namespace {

// Texts from programs may hold anything; what is no UTF-8 goes out as U+FFFD
// rather than failing the reply.
std::string Dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string PageReplies::Refusal(const nlohmann::json& id, std::string_view error) {
  return Dump({{"type", "reply"}, {"id", id}, {"status", 1}, {"output", ""}, {"error", error}});
}

void PageReplies::Output(std::string_view text) {
  std::size_t room = kMaxOutput - output_.size();
  if (text.size() > room) cut_ = true;
  output_.append(text.substr(0, room));
}

void PageReplies::Done(int status, std::string_view error) {
  auto client = client_.lock();
  if (!client || client->closed()) return;
  nlohmann::json reply = {{"type", "reply"}, {"id", id_},       {"status", status},
                          {"output", output_}, {"error", error}};
  if (cut_) reply["cut"] = true;
  client->Reply(Dump(reply));
}

bool PageReplies::Gone() const {
  auto client = client_.lock();
  return !client || client->closed();
}
