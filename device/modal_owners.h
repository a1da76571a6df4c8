// Modal owners: the windows that a modal window (a message box, a file picker, a
// dialog run with an owner) keeps disabled while it lives. The parts together
// disable an owner as a modal window opens over it and enable it again when that
// window goes, however it goes (an answer, Esc, a close request, its program's
// end); an owner that was disabled already when the modal window opened is left
// disabled at its end. While several are open over one owner, it stays disabled
// until the last of them goes, whichever ends first.
//
// Owns: each modal window's owner, the program it belongs to, and whether its end
// enables the owner again. Changed by: Begin, End, WindowGone.
#ifndef TAVRO_DEVICE_MODAL_OWNERS_H
#define TAVRO_DEVICE_MODAL_OWNERS_H

#include <cstdint>
#include <map>
#include <optional>

class ModalOwners {
 public:
  struct Modal {
    uint32_t owner = 0;
    int pid = 0;            // the modal window's program
    bool enableAtEnd = false;  // the owner was enabled when the modal window opened
  };

  void Begin(uint32_t modal, Modal m) { modals_[modal] = m; }
  // The modal window has gone: what its end has to do, if it was one.
  std::optional<Modal> End(uint32_t modal);
  // The newest modal window open over `owner`, 0 if none.
  uint32_t OpenOver(uint32_t owner) const;
  // An owner that goes takes its records with it.
  void WindowGone(uint32_t hwnd);

 private:
  std::map<uint32_t, Modal> modals_;  // by the modal window; numbers grow, so newest last
};

#endif
