/*
 * Turns argv into a CommandLine in two passes: the first looks for a help request alone, the
 * second sorts the arguments into FILE, assignments and options. The helpers return false with the
 * message in `error`, and the first failure ends the parse. Rules that span several arguments wait
 * for CheckCombination, because options may stand before or after FILE.
 */
#include "command_line.h"

#include <string_view>

namespace {

// An option that takes a value, as "--name VALUE" or "--name=VALUE".
bool TakeValue(std::string_view name, int argc, char** argv, int* i,
               std::optional<std::string>* slot, std::string* error) {
  std::string_view arg = argv[*i];
  std::string value;
  if (arg == name) {
    if (*i + 1 >= argc) {
      *error = std::string(name) + " needs a value";
      return false;
    }
    // Moving the caller's index onto the value keeps the main loop from reading it again as FILE
    // or an option.
    value = argv[++*i];
  } else {
    value = std::string(arg.substr(name.size() + 1));
  }
  // An empty value fills the slot too, so "--root= --root=x" is refused.
  if (slot->has_value()) {
    *error = std::string(name) + " is given twice";
    return false;
  }
  *slot = value;
  return true;
}

bool IsOption(std::string_view arg, std::string_view name) {
  // Asking for "=" right after the name keeps "--rootdir" from passing as "--root".
  return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                         arg[name.size()] == '=');
}

bool TakePositional(const std::string& arg, CommandLine* line, bool* haveFile, std::string* error) {
  // The separate flag lets an empty FILE count as given. A first argument such as "a=b" is FILE,
  // not an assignment.
  if (!*haveFile) {
    line->file = arg;
    *haveFile = true;
    return true;
  }
  if (arg.find('=') == std::string::npos) {
    *error = "\"" + arg + "\" after FILE is not FIELD=VALUE";
    return false;
  }
  line->assignments.push_back(arg);
  return true;
}

bool CheckCombination(const CommandLine& line, bool haveFile, std::string* error) {
  if (!haveFile) {
    *error = "no FILE given";
  } else if (line.jsonSet && !line.assignments.empty()) {
    *error = "give the changes either as FIELD=VALUE or with --json-set, not both";
  } else if (line.json && line.Writes()) {
    *error = "--json prints a file; to write from JSON use --json-set";
  } else {
    return true;
  }
  return false;
}

}  // namespace

bool ParseCommandLine(int argc, char** argv, CommandLine* line, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Behind "--" a "--help" is an operand, so the search for help stops here.
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      line->help = true;
      return true;
    }
  }
  bool haveFile = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool ok = true;
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      ok = TakePositional(arg, line, &haveFile, error);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--json") {
      line->json = true;
    } else if (IsOption(arg, "--root")) {
      ok = TakeValue("--root", argc, argv, &i, &line->root, error);
    } else if (IsOption(arg, "--json-set")) {
      ok = TakeValue("--json-set", argc, argv, &i, &line->jsonSet, error);
    } else {
      *error = "unknown option " + arg;
      ok = false;
    }
    if (!ok) return false;
  }
  return CheckCombination(*line, haveFile, error);
}
