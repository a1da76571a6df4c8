#include "console.h"

#include <string.h>
#include <sys/wait.h>

#include <iostream>

#include "terminal_text.h"
#include "utf16.h"

namespace {

// How a program ended, from its wait status: "ended with exit code 3", or "was
// killed by SIGSEGV (Segmentation fault)".
std::string HowItEnded(int status) {
  // On Linux a status of 0x0300 gives "ended with exit code 3". Only the low 8 bits of an exit
  // code survive in the status, so exit(256) shows as 0.
  if (WIFEXITED(status)) return "ended with exit code " + std::to_string(WEXITSTATUS(status));
  if (!WIFSIGNALED(status)) return "ended with wait status " + std::to_string(status);
  int signal = WTERMSIG(status);
  // Null for a signal without an abbreviation, such as the real-time ones, which are then named by
  // number.
  const char* abbreviation = ::sigabbrev_np(signal);
  std::string name = abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
  std::string how = "was killed by " + name + " (" + ::strsignal(signal);
  if (WCOREDUMP(status)) how += ", core dumped";
  return how + ")";
}

// `text` cut to at most `bytes`, not within a UTF-8 sequence, with "…" when cut.
std::string Bounded(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes - 3;  // room for the "…"
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "\u2026";
}

}  // namespace

void Console::Say(std::string_view line) {
  recent_.push_back({++lastSeq_, Bounded(line, kMaxLineBytes)});
  if (recent_.size() > kKeptLines) recent_.pop_front();
  if (quiet_) return;
  // One write a line, so that lines never mix with what programs print.
  std::string text = "tavro-device: " + TerminalText(line) + "\n";
  std::cerr.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cerr.flush();
}

void Console::Started(int pid, std::string_view program, std::u16string_view cmdline) {
  std::string line = std::to_string(pid) + " " + std::string(program) + " started";
  if (!cmdline.empty()) line += ", command line \"" + ToUtf8(cmdline) + "\"";
  Say(line);
}

void Console::Ended(int pid, std::string_view program, int status) {
  Say(std::to_string(pid) + " " + std::string(program) + " " + HowItEnded(status));
}

void Console::CannotOpen(std::string_view asker, std::u16string_view what, std::string_view why) {
  Say(std::string(asker) + " could not open " + ToUtf8(what) + ": " + std::string(why));
}

void Console::Dropped(std::string_view who, std::string_view why) {
  Say("dropped " + (who.empty() ? std::string("a connection") : std::string(who)) + ": " + std::string(why));
}
