// A page's messages, as the web screen takes them: each input is one message from
// a page to a web screen of its own, on parts booted once on a root with the
// device's image laid in and no programs (so that `open` shows the help viewer
// and starts nothing). Whatever the message holds, it is answered with one reply,
// a JSON object that carries the message's id when it had one that fits (a
// string or a number) and null otherwise, and the state the page is then sent
// reads back as JSON: no crash, however deep the message nests.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "control.h"
#include "parts.h"
#include "web/web_client.h"
#include "web/web_screen.h"

namespace {

struct Harness {
  Harness() {
    char folder[] = "/tmp/tavro-fuzz-web-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    options.rootPath = std::string(folder) + "/root";
    options.autostart = false;
    std::filesystem::create_directories(std::string(folder) + "/no-programs");
    Parts parts(options);
    std::string error;
    if (!parts.shell().Prepare(std::string(folder) + "/no-programs", error)) std::abort();
  }
  DeviceOptions options;
  boost::asio::io_context io{1};
};

// A page as the screen sees it: what it is sent, kept.
struct Page : WebClient {
  explicit Page(WebScreen& s) : screen(&s) {}
  void StateChanged() override {
    state = screen->Latest().state;
  }
  void Reply(std::string text) override { replies.push_back(std::move(text)); }
  bool closed() const override { return false; }
  WebScreen* screen;  // only while it lasts
  std::vector<std::string> replies;
  std::shared_ptr<const std::string> state;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static Harness harness;
  // Parts of their own for each message, so that no input leaves anything to the
  // next; what they left in the loop runs out before the next input.
  std::shared_ptr<Page> page;
  {
    Parts parts(harness.options);
    ControlInterface control(parts, harness.io);
    WebScreen screen(harness.io, parts, control, [&] { control.Settled(); });
    page = std::make_shared<Page>(screen);
    screen.Join(page);
    screen.Command(page, std::string_view(reinterpret_cast<const char*>(data), size));
    screen.Publish();
    harness.io.poll();
    harness.io.restart();
  }
  harness.io.poll();
  harness.io.restart();
  if (page->replies.size() != 1) std::abort();
  nlohmann::json reply = nlohmann::json::parse(page->replies[0], nullptr, false);
  if (!reply.is_object() || reply["type"] != "reply" || !reply["status"].is_number()) std::abort();
  if (!(reply["id"].is_null() || reply["id"].is_string() || reply["id"].is_number())) std::abort();
  if (!page->state || nlohmann::json::parse(*page->state, nullptr, false).is_discarded()) std::abort();
  return 0;
}
