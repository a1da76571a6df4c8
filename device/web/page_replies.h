// The answer to a command a page gave, as the control interface makes it: the
// output gathered, then sent with the exit status as one reply message,
//   {"type": "reply", "id": ID, "status": 0|1, "output": TEXT, "error": TEXT}
// where ID is the one the page's command carried. Output past a bound is cut and
// the reply says so ("cut": true), so no command makes a page's answer unbounded;
// a long output (the journal) stops being made there.
#ifndef TAVRO_DEVICE_WEB_PAGE_REPLIES_H
#define TAVRO_DEVICE_WEB_PAGE_REPLIES_H

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "control.h"
#include "web_client.h"

class PageReplies : public ControlReplies {
 public:
  static constexpr std::size_t kMaxOutput = 8u << 20;

  PageReplies(std::weak_ptr<WebClient> client, nlohmann::json id)
      : client_(std::move(client)), id_(std::move(id)) {}
  // The reply to a message that was no command the page may give.
  static std::string Refusal(const nlohmann::json& id, std::string_view error);

  void Output(std::string_view text) override;
  void Done(int status, std::string_view error) override;
  bool Gone() const override;
  bool Full() const override { return cut_; }

 private:
  std::weak_ptr<WebClient> client_;
  nlohmann::json id_;
  std::string output_;
  bool cut_ = false;
};

#endif
