#include "lookup_copies.h"

#include <algorithm>
#include <string_view>

bool LookupCopies::Keep(int pid, const std::u16string& text, Connection& connection) {
  if (text.size() > kMaxTextUnits) return false;
  Keeper& keeper = keepers_[pid];
  keeper.connection = connection.weak_from_this();
  if (keeper.texts.count(text) != 0) return true;
  if (keeper.texts.size() >= kMaxTexts) return false;
  keeper.texts.insert(text);
  byText_[text].push_back(pid);
  return true;
}

void LookupCopies::Changed(const std::u16string& text) {
  auto it = byText_.find(text);
  if (it == byText_.end()) return;
  std::vector<int> told = std::move(it->second);
  byText_.erase(it);
  std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  for (int pid : told) {
    Keeper& keeper = keepers_.at(pid);
    keeper.texts.erase(text);
    std::shared_ptr<Connection> connection = keeper.connection.lock();
    if (!connection || connection->closed()) continue;
    connection->SendNews(proto::LookupChanged{}, bytes);
    news_.Told(*connection);
  }
}

void LookupCopies::Forget(int pid) {
  auto it = keepers_.find(pid);
  if (it == keepers_.end()) return;
  for (const std::u16string& text : it->second.texts) {
    auto kept = byText_.find(text);
    if (kept == byText_.end()) continue;
    std::erase(kept->second, pid);
    if (kept->second.empty()) byText_.erase(kept);
  }
  keepers_.erase(it);
}

std::size_t LookupCopies::Kept(int pid) const {
  auto it = keepers_.find(pid);
  return it == keepers_.end() ? 0 : it->second.texts.size();
}
