// The lookups programs keep copies of. A program that asked FindWindowW for a
// text may answer the same lookup itself afterwards, and the device tells it
// (LookupChanged) as soon as the answer may differ: from within the registry's
// verb that changed it, so before the call or event behind the change is answered
// and before anything that follows it can reach the program. A program therefore
// never answers from a copy older than what a lookup sent to the device at the
// same point would have found (news that cannot go at once holds the change's
// caller: news_behind.h). A copy is told of once and then forgotten; the
// program's next lookup asks the device again, and may keep that answer.
//
// Owns: for each program, the texts whose lookup it keeps, and the connection to
// tell it by.
// Changed by: Keep (a lookup answered by the device), Changed (the answer for a
// text may differ), Forget (a program gone).
#ifndef TAVRO_DEVICE_LOOKUP_COPIES_H
#define TAVRO_DEVICE_LOOKUP_COPIES_H

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "connection.h"
#include "news_behind.h"

class LookupCopies {
 public:
  explicit LookupCopies(NewsBehind& news) : news_(news) {}

  // A program keeps at most this many lookups, each of a text of at most
  // kMaxTextUnits UTF-16 units; others it asks the device every time.
  static constexpr std::size_t kMaxTexts = 64;
  static constexpr std::size_t kMaxTextUnits = 256;

  // Whether the program may keep its answer for `text`; if so it is told, on
  // `connection`, when the answer may differ.
  bool Keep(int pid, const std::u16string& text, Connection& connection);
  // The answer for `text` may differ: every program keeping it is told, and
  // forgets it.
  void Changed(const std::u16string& text);
  void Forget(int pid);

  std::size_t Kept(int pid) const;

 private:
  struct Keeper {
    std::weak_ptr<Connection> connection;
    std::unordered_set<std::u16string> texts;
  };
  NewsBehind& news_;
  std::unordered_map<int, Keeper> keepers_;
  std::unordered_map<std::u16string, std::vector<int>> byText_;
};

#endif
