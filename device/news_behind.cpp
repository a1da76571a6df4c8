#include "news_behind.h"

#include <algorithm>

namespace {

// Holds the caller while it lives; the caller's answers go when the last one
// goes, which is when its keeper has been sent its news, or has gone and dropped
// what waited on it.
class Hold {
 public:
  explicit Hold(Connection& caller) : caller_(caller.weak_from_this()) { caller.Hold(); }
  ~Hold() {
    if (auto caller = caller_.lock()) caller->Release();
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  std::weak_ptr<Connection> caller_;
};

}  // namespace

void NewsBehind::Told(Connection& keeper) {
  if (keeper.newsUnsent() == 0) return;
  auto same = [&](const std::weak_ptr<Connection>& k) { return k.lock().get() == &keeper; };
  if (std::none_of(behind_.begin(), behind_.end(), same)) behind_.push_back(keeper.weak_from_this());
}

void NewsBehind::HoldUntilTold(Connection& caller) {
  for (const std::weak_ptr<Connection>& weak : behind_) {
    std::shared_ptr<Connection> keeper = weak.lock();
    if (!keeper || keeper.get() == &caller || keeper->closed() || keeper->newsUnsent() == 0) continue;
    keeper->WhenNewsSent([hold = std::make_shared<Hold>(caller)] {});
  }
  behind_.clear();
}
