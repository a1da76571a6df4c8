// What a started process gets: this process's environment with some variables set
// anew, and the null-terminated lists posix_spawn takes. The device, the tests and
// the benchmarks start programs this way, so that an inherited TAVRO_DEVICE_SOCKET
// never leads a program to another device.
#ifndef TAVRO_WIRE_CHILD_ENVIRONMENT_H
#define TAVRO_WIRE_CHILD_ENVIRONMENT_H

#include <string>
#include <vector>

// This process's environment, with the entries of `set` ("NAME=value") in place of
// any inherited ones of the same names.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& set);

// Pointers to the strings, then a null: argv or envp for posix_spawn. They stay
// valid while `strings` is unchanged.
std::vector<char*> NullTerminated(std::vector<std::string>& strings);

#endif
