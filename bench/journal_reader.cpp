/*
 * Turns the device's line-by-line JSON journal into records, remembering the last sequence number
 * so that successive reads do not overlap.
 */
#include "journal_reader.h"

#include <sstream>
#include <stdexcept>

namespace {

JournalRecord Parse(const std::string& line) {
  // With exceptions off, malformed text yields a discarded value, which is no object and so
  // reaches the throw below.
  nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("seq") || !j.contains("time"))
    throw std::runtime_error("a journal line that is not an entry: " + line);
  JournalRecord r;
  r.seq = j["seq"].get<uint64_t>();
  r.time = j["time"].get<int64_t>();
  r.pid = j.value("pid", 0);
  r.call = j.value("call", "");
  r.args = j.value("args", nlohmann::json::object());
  r.result = j.contains("result") ? j["result"] : nlohmann::json();
  return r;
}

}  // namespace

std::vector<JournalRecord> JournalReader::Read() {
  std::string output = device_.Control({"journal", "--since", std::to_string(seen_)});
  std::vector<JournalRecord> records;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) records.push_back(Parse(line));
  // After a last entry numbered 41 the next call asks for --since 41; an empty read leaves the
  // position alone.
  if (!records.empty()) seen_ = records.back().seq;
  return records;
}

// The pointer refers into the caller's vector and lasts only as long as its elements stay put.
const JournalRecord* FindRecord(const std::vector<JournalRecord>& records,
                                const std::function<bool(const JournalRecord&)>& match) {
  for (const JournalRecord& r : records)
    if (match(r)) return &r;
  return nullptr;
}
