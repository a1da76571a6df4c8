// The journal: every call that reaches the device and every message it hands to a
// window, in order and numbered. It keeps the newest entries up to a bound in
// entries and one in bytes of memory, the texts counted as allocated (the oldest go
// first), and a text longer than kMaxText is recorded cut, with its length, and
// keeps only the memory of what is kept, so a device that runs for weeks, or a
// program that calls with long texts, does not grow. It is a record only: nothing
// reads it to decide what a program gets.
//
// Owns: the entries, their numbers, and the clock they are timed by (started when
// the journal is made, with the device).
// Changed by: Add and Record, and SetResult for a call whose result comes later (a
// box, a menu, a sent message's delivery).
#ifndef TAVRO_DEVICE_JOURNAL_H
#define TAVRO_DEVICE_JOURNAL_H

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// One argument or result: a number, a text, a flag, or nothing (a result not known yet).
struct JournalValue {
  enum class Type : uint8_t { Null, Int, Bool, Text };
  Type type = Type::Null;
  int64_t number = 0;
  std::string text;

  static JournalValue Int(int64_t n) { return {Type::Int, n, {}}; }
  static JournalValue Bool(bool b) { return {Type::Bool, b ? 1 : 0, {}}; }
  static JournalValue Text(std::string s) { return {Type::Text, 0, std::move(s)}; }
  static JournalValue Text(std::u16string_view s);
};

struct JournalEntry {
  uint64_t seq = 0;
  int64_t time = -1;      // microseconds since the device started; -1: when added
  int pid = 0;            // the caller, or for "deliver" the receiver; 0 is the device
  const char* call = "";  // a platform call's name, "deliver", "start" or "exit"
  std::vector<std::pair<const char*, JournalValue>> args;
  JournalValue result;
};

class Journal {
 public:
  // The longest text an entry keeps, in UTF-8 bytes; a longer one is cut there
  // (at a character's start) and ends with "…[N bytes]", N its whole length.
  static constexpr std::size_t kMaxText = 4096;

  explicit Journal(std::size_t maxEntries = 100000, std::size_t maxBytes = 64 * 1024 * 1024);

  // Records an entry and returns its number.
  uint64_t Add(JournalEntry entry);
  uint64_t Record(int pid, const char* call, std::vector<std::pair<const char*, JournalValue>> args,
                  JournalValue result);
  // Sets the result of an entry recorded earlier, if it is still kept.
  void SetResult(uint64_t seq, JournalValue result);
  // Every kept entry with a number above `since`, oldest first, while `f`
  // returns true (or returns nothing).
  template <class F>
  void ForEachSince(uint64_t since, F&& f) const {
    if (entries_.empty() || since >= entries_.back().seq) return;
    // Numbers are consecutive: the first entry wanted is found by its place.
    std::size_t first = since < entries_.front().seq ? 0 : static_cast<std::size_t>(since - entries_.front().seq + 1);
    for (std::size_t i = first; i < entries_.size(); ++i) {
      if constexpr (std::is_same_v<decltype(f(entries_[i])), bool>) {
        if (!f(entries_[i])) return;
      } else {
        f(entries_[i]);
      }
    }
  }
  uint64_t LastSeq() const { return next_ - 1; }
  // What the kept entries take, as the bound in bytes counts it.
  std::size_t Bytes() const { return bytes_; }
  // Microseconds since the device started.
  int64_t Now() const;

  static nlohmann::json ToJson(const JournalEntry& entry);

 private:
  static std::size_t SizeOf(const JournalEntry& entry);

  std::size_t maxEntries_;
  std::size_t maxBytes_;
  std::size_t bytes_ = 0;
  std::chrono::steady_clock::time_point start_;
  uint64_t next_ = 1;
  std::deque<JournalEntry> entries_;
};

#endif
