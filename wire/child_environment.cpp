/*
 * Copies strings into a list of its own first and takes raw pointers into such a list last.
 */
#include "child_environment.h"

extern char** environ;

namespace {

// Whether `entry` names one of the variables `set` gives.
bool SetAnew(const std::vector<std::string>& set, const std::string& entry) {
  // The '=' stays part of the name, so setting "A=1" drops an inherited "A=0" but keeps "AB=2".
  std::string name = entry.substr(0, entry.find('=') + 1);
  for (const std::string& s : set)
    if (s.starts_with(name)) return true;
  return false;
}

}  // namespace

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!SetAnew(set, *e)) env.emplace_back(*e);
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

std::vector<char*> NullTerminated(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}
