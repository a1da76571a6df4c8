#include "journal.h"

#include "utf16.h"

JournalValue JournalValue::Text(std::u16string_view s) { return Text(ToUtf8(s)); }

Journal::Journal(std::size_t bound) : bound_(bound), start_(std::chrono::steady_clock::now()) {}

uint64_t Journal::Add(JournalEntry entry) {
  entry.seq = next_++;
  if (entry.time < 0) entry.time = Now();
  if (entries_.size() >= bound_) entries_.pop_front();
  entries_.push_back(std::move(entry));
  return entries_.back().seq;
}

uint64_t Journal::Record(int pid, const char* call, std::vector<std::pair<const char*, JournalValue>> args,
                         JournalValue result) {
  JournalEntry e;
  e.pid = pid;
  e.call = call;
  e.args = std::move(args);
  e.result = std::move(result);
  return Add(std::move(e));
}

int64_t Journal::Now() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
      .count();
}

void Journal::SetResult(uint64_t seq, JournalValue result) {
  if (entries_.empty() || seq < entries_.front().seq || seq > entries_.back().seq) return;
  // Numbers are consecutive, so the entry's place follows from the first one kept.
  entries_[seq - entries_.front().seq].result = std::move(result);
}

namespace {

nlohmann::json ValueJson(const JournalValue& v) {
  switch (v.type) {
    case JournalValue::Type::Int: return v.number;
    case JournalValue::Type::Bool: return v.number != 0;
    case JournalValue::Type::Text: return v.text;
    case JournalValue::Type::Null: break;
  }
  return nullptr;
}

}  // namespace

nlohmann::json Journal::ToJson(const JournalEntry& e) {
  nlohmann::json args = nlohmann::json::object();
  for (const auto& [name, value] : e.args) args[name] = ValueJson(value);
  return {{"seq", e.seq}, {"time", e.time}, {"pid", e.pid}, {"call", e.call}, {"args", args},
          {"result", ValueJson(e.result)}};
}
