#include "page_message.h"

#include <algorithm>

nlohmann::json ParseShallowJson(std::string_view text, int maxDepth, bool& tooDeep) {
  tooDeep = false;
  // The parser keeps no stack of its own frames, only a flag per level; a value
  // it is told not to keep is skipped with everything inside it.
  nlohmann::json::parser_callback_t shallow = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    bool opens = event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start;
    if (!opens || depth < maxDepth) return true;
    tooDeep = true;
    return false;
  };
  return nlohmann::json::parse(text, shallow, false);
}

PageCommand ReadPageCommand(std::string_view message) {
  PageCommand command;
  const std::string usage = "send {\"id\": ID, \"command\": [WORD, ...]}, ID a string or a number";
  bool tooDeep = false;
  nlohmann::json m = ParseShallowJson(message, kMaxPageMessageDepth, tooDeep);
  if (m.is_discarded()) {
    command.refusal = "not a command: it is no JSON; " + usage;
    return command;
  }
  auto id = m.find("id");  // end() too for what is no object
  if (id == m.end() || !(id->is_string() || id->is_number())) {
    command.refusal = "not a command: its id is missing or no string or number; " + usage;
    return command;
  }
  command.id = *id;
  if (tooDeep) {
    command.refusal = "not a command: it nests deeper than " + std::to_string(kMaxPageMessageDepth) +
                      " levels; " + usage;
    return command;
  }
  auto words = m.find("command");
  if (words == m.end() || !words->is_array() || words->empty() ||
      !std::all_of(words->begin(), words->end(), [](const auto& w) { return w.is_string(); })) {
    command.refusal = "not a command: " + usage;
    return command;
  }
  command.words = words->get<std::vector<std::string>>();
  return command;
}
