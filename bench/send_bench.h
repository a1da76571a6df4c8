// What the SendMessageW benchmark's runner and client agree on.
#ifndef TAVRO_BENCH_SEND_BENCH_H
#define TAVRO_BENCH_SEND_BENCH_H

// The window that answers the client: the test program `probe window Echo`, whose
// procedure returns wParam + lParam for kEchoMessage.
inline constexpr const char* kEchoTitle = "Echo";
inline constexpr unsigned kEchoMessage = 0x406;

// The client's two benchmarks, as Google Benchmark names them.
inline constexpr const char* kSendBenchmark = "SendMessageW_cross_process";
inline constexpr const char* kRawBenchmark = "AF_UNIX_request_response";

#endif
