/* The floor for a program that waits: a C program that says it runs and then
   sleeps until a signal ends it. What it holds in memory, and how often it is
   woken (never), is what any idle program costs at least. */
#include <unistd.h>

int main(void) {
  static const char line[] = "sleeping\n";
  if (write(1, line, sizeof line - 1) != (ssize_t)(sizeof line - 1)) return 1;
  for (;;) pause();
}
