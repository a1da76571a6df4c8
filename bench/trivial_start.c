/* The floor for starting a program: a C program that says it runs and ends. The
   runner times it from posix_spawn to its first line, and to its end. */
#include <unistd.h>

int main(void) {
  static const char line[] = "started\n";
  return write(1, line, sizeof line - 1) == (ssize_t)(sizeof line - 1) ? 0 : 1;
}
