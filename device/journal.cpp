#include "journal.h"

#include "utf16.h"

JournalValue JournalValue::Text(std::u16string_view s) { return Text(ToUtf8(s)); }

namespace {

// Cuts a text longer than the journal keeps, at the start of a UTF-8 character.
// What is kept is copied out, so the whole text's memory goes; a text kept whole
// gives back what its making left spare.
void Cut(JournalValue& v) {
  if (v.type != JournalValue::Type::Text) return;
  if (v.text.size() <= Journal::kMaxText) {
    if (v.text.capacity() > v.text.size() + 64) v.text.shrink_to_fit();
    return;
  }
  std::size_t whole = v.text.size();
  std::size_t at = Journal::kMaxText;
  while (at > 0 && (static_cast<unsigned char>(v.text[at]) & 0xC0) == 0x80) --at;
  std::string kept;
  kept.reserve(at + 32);
  kept.append(v.text, 0, at);
  kept += "\u2026[";
  kept += std::to_string(whole);
  kept += " bytes]";
  v.text = std::move(kept);
}

}  // namespace

Journal::Journal(std::size_t maxEntries, std::size_t maxBytes)
    : maxEntries_(maxEntries), maxBytes_(maxBytes), start_(std::chrono::steady_clock::now()) {}

// What an entry's memory is: its texts as allocated, not only as long as they read.
std::size_t Journal::SizeOf(const JournalEntry& e) {
  std::size_t size = sizeof e + e.result.text.capacity() + e.args.capacity() * sizeof(e.args[0]);
  for (const auto& [name, value] : e.args) size += value.text.capacity();
  return size;
}

uint64_t Journal::Add(JournalEntry entry) {
  entry.seq = next_++;
  if (entry.time < 0) entry.time = Now();
  entry.args.shrink_to_fit();
  for (auto& [name, value] : entry.args) Cut(value);
  Cut(entry.result);
  bytes_ += SizeOf(entry);
  entries_.push_back(std::move(entry));
  // The newest entry always stays, whatever it takes.
  while (entries_.size() > 1 && (entries_.size() > maxEntries_ || bytes_ > maxBytes_)) {
    bytes_ -= SizeOf(entries_.front());
    entries_.pop_front();
  }
  return entries_.back().seq;
}

uint64_t Journal::Record(int pid, const char* call, std::vector<std::pair<const char*, JournalValue>> args,
                         JournalValue result) {
  JournalEntry e;
  e.pid = pid;
  // Only the pointer is kept: the name must outlive the entry, as a literal does.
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
  JournalEntry& e = entries_[seq - entries_.front().seq];
  Cut(result);
  bytes_ = bytes_ - e.result.text.capacity() + result.text.capacity();
  e.result = std::move(result);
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
  // Made an object at once, so a call without arguments gives {} and not null.
  nlohmann::json args = nlohmann::json::object();
  for (const auto& [name, value] : e.args) args[name] = ValueJson(value);
  return {{"seq", e.seq}, {"time", e.time}, {"pid", e.pid}, {"call", e.call}, {"args", args},
          {"result", ValueJson(e.result)}};
}
