// What the SendMessageW benchmark's runner and client agree on.
#ifndef TAVRO_BENCH_SEND_BENCH_H
#define TAVRO_BENCH_SEND_BENCH_H

// The window that answers the client: the test program `probe window Echo`, whose
// procedure returns wParam + lParam for kEchoMessage.
inline constexpr const char* kEchoTitle = "Echo";
inline constexpr unsigned kEchoMessage = 0x406;

// The client's command line, each word "--NAME=VALUE":
//   --samples=N       round trips of each kind, timed one by one, in turns
//   --middle-cpu=C    the relay's middle process on CPU C (-1: anywhere)
//   --receiver-cpu=C  the relay's receiver on CPU C (-1: anywhere)
//   --out=PATH        where the times go: a line "send T1 T2 ..." and a line
//                     "relay T1 T2 ...", microseconds
inline constexpr const char* kSamplesFlag = "--samples=";
inline constexpr const char* kMiddleCpuFlag = "--middle-cpu=";
inline constexpr const char* kReceiverCpuFlag = "--receiver-cpu=";
inline constexpr const char* kOutFlag = "--out=";

#endif
