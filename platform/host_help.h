// What a program says when a person runs it from a host shell with --help: what
// it is and how to start it on the device, and nothing is started. A program the
// device starts is told so by its environment (TAVRO_DEVICE_ROOT), and its
// command line stays its own, --help or not.
#ifndef TAVRO_PLATFORM_HOST_HELP_H
#define TAVRO_PLATFORM_HOST_HELP_H

// Whether this is a start by hand from the host that asks for --help (or -h).
bool HostAsksForHelp(int argc, char** argv);
// Prints the help for the program `argv0` names to stdout.
void PrintHostHelp(const char* argv0);

#endif
