// What a page sends: one command as {"id": ID, "command": [WORD, ...]}, read
// without trusting it. The JSON is read with a bound on its nesting, so that no
// message, however deep, costs the device more than its length; an ID is a string
// or a number, as the page's own are, since it goes back in the reply; the words
// are strings. What is no command gets a refusal that says what a command is.
#ifndef TAVRO_DEVICE_WEB_PAGE_MESSAGE_H
#define TAVRO_DEVICE_WEB_PAGE_MESSAGE_H

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct PageCommand {
  nlohmann::json id;               // a string or a number; null when the message had none that fits
  std::vector<std::string> words;  // the command, when it is one
  std::string refusal;             // why it is no command; "" when it is one
};

// A command's message nests no deeper than this: the object, its command's
// array, and room for what a mistaken page might send, refused by its type.
constexpr int kMaxPageMessageDepth = 4;

PageCommand ReadPageCommand(std::string_view message);

// `text` as JSON, a discarded value when it is none. An object or array deeper
// than `maxDepth` (the outermost value is at depth 1) is left out, never built,
// and `tooDeep` says one was.
nlohmann::json ParseShallowJson(std::string_view text, int maxDepth, bool& tooDeep);

#endif
