/*
 * Times one run of trivial_start on the steady clock, from the moment StartProgram reports to its
 * newline and then to its end.
 */
#include "trivial_program.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "host_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTrivialSeconds = 5;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

TrivialStart StartTrivialProgram(const std::vector<int>& cpus) {
  int out = -1;
  Clock::time_point began;
  pid_t pid = StartProgram({ProgramDir() + "/trivial_start"}, {}, {"", &out}, cpus, &began);
  char c = 0;
  // One byte at a time, so the clock is read at the newline and not at end of file.
  while (::read(out, &c, 1) == 1 && c != '\n') {
  }
  auto line = Clock::now();
  ::close(out);
  if (c != '\n' || WaitProgram(pid, kTrivialSeconds) != 0) throw std::runtime_error("trivial_start failed");
  return {Milliseconds(line - began), Milliseconds(Clock::now() - began)};
}
