// The floor for starting a program: trivial_start, a C program that writes one
// line and ends, started by the runner and timed on its clock. Any program pays
// at least this much to begin.
#ifndef TAVRO_BENCH_TRIVIAL_PROGRAM_H
#define TAVRO_BENCH_TRIVIAL_PROGRAM_H

#include <vector>

struct TrivialStart {
  double line;  // posix_spawn to its first line read, ms
  double exit;  // posix_spawn to its end reaped, ms
};

// Starts trivial_start on `cpus` (all of them when empty; see StartProgram) and
// reads its line from a pipe; throws std::runtime_error when it fails.
TrivialStart StartTrivialProgram(const std::vector<int>& cpus);

#endif
