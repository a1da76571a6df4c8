// The requests a program makes of the device, each handled by the handler named
// after it (program_calls.cpp).
#ifndef TAVRO_DEVICE_PROGRAM_CALLS_H
#define TAVRO_DEVICE_PROGRAM_CALLS_H

#include "connection.h"

class Parts;

// Handles one frame of program `pid`, which said hello on `connection`.
void OnProgramFrame(Parts& parts, Connection& connection, int pid, const Frame& frame);

#endif
