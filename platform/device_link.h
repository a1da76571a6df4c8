// The program's connection to tavro-device: frames out, answers back. Requests the
// device answers at once go through Call; SendMessage, a text set on a control,
// and GetMessage wait, and while they wait the program handles the messages other
// programs send to its own windows. FindWindowW is answered here from an earlier
// answer while the device keeps it current, and asked of the device otherwise;
// so are the reads of the program's own controls.
#ifndef TAVRO_PLATFORM_DEVICE_LINK_H
#define TAVRO_PLATFORM_DEVICE_LINK_H

#include <cstdint>
#include <string>
#include <string_view>

#include "protocol.h"

namespace device_link {

struct Answer {
  int64_t value = 0;
  uint32_t error = 0;
  std::u16string text;
  int fd = -1;  // a descriptor the answer carried, owned by the caller
  uint32_t flags = 0;
};

// Connects; the hello goes out with the first request, and its answer is taken
// ahead of that request's. False with `error` when no device answers.
bool Connect(std::u16string_view program, std::u16string_view cmdline, std::string& error);

// Sends a request the device answers at once and returns its answer.
Answer Call(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::u16string_view tail);
template <class M>
Answer Call(const M& m, std::u16string_view tail = {}) {
  return Call(M::kind, &m, proto::kFixedSize<M>, tail);
}

// The same with a tail of bytes rather than text.
Answer CallBytes(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::string_view tail);
template <class M>
Answer CallBytes(const M& m, std::string_view tail) {
  return CallBytes(M::kind, &m, proto::kFixedSize<M>, tail);
}

// A request whose answer may wait for other programs (SendMessage, or a text set
// whose control tells its parent first): serves sent messages until it comes.
Answer CallWaiting(proto::Kind kind, const void* fixed, std::size_t fixedSize, std::u16string_view tail);
template <class M>
Answer CallWaiting(const M& m, std::u16string_view tail = {}) {
  return CallWaiting(M::kind, &m, proto::kFixedSize<M>, tail);
}

// FindWindowW(NULL, text): the window, or 0.
uint32_t FindWindow(std::u16string_view text);

// A SendMessage that only reads one of the program's controls, answered from the
// copy the device keeps current (control_copies.h) and journaled as sent; false
// when there is no copy to answer it from.
bool ReadFromCopy(const proto::SendMessage& m, Answer& answer);

// A GetDlgItem the dialog manager answered from its table, for the journal.
void NoteDlgItem(uint32_t dialog, int32_t id, uint32_t child);

// Sends what waits to go with the next frame (the lookups answered here, for the
// journal); the program's end calls it.
void Flush();

// Waits for the next message. True with a posted message in `posted` (and the
// text it carries, the path a picker chose, in `text`); false when a sent message
// came instead, which has been handled and answered already.
bool NextMessage(proto::Deliver& posted, std::u16string& text);

// Provided by the message code: handles a sent message for one of this
// program's windows and returns its result.
int64_t HandleSentMessage(const proto::Deliver& message);
// Provided by the message code: a number that changes whenever a message loop
// may have to end (EndDialog), so that a wait goes back to its loop to look.
uint64_t LoopGeneration();

}  // namespace device_link

#endif
