// The programs that keep copies of their controls' reads. A program's platform
// answers the reads it makes of its own controls (WM_GETTEXT, BM_GETCHECK,
// LB_GETCURSEL, ...) from a copy, and the device keeps that copy current: the
// registry tells this part of each control when it is made, whenever what its
// reads answer differs after one of its verbs, and when it goes, from within that
// verb; this part sends the control's owner a ControlChanged then, so it arrives
// before the change's caller is answered and before anything that follows from
// the change can reach the owner. A read answered from the copy is therefore
// never older than one the device would have answered at the same point (news
// that cannot go at once holds the change's caller: news_behind.h).
//
// A copy holds no more than the device does for the same controls (their texts
// and three numbers), so the program's budgets (program_budgets.h) bound it.
//
// Owns: the programs that keep copies, and the connection to tell each by.
// Changed by: Keep (a program asks to keep them), Forget (a program gone).
#ifndef TAVRO_DEVICE_CONTROL_COPIES_H
#define TAVRO_DEVICE_CONTROL_COPIES_H

#include <memory>
#include <unordered_map>

#include "connection.h"
#include "controls.h"
#include "news_behind.h"
#include "window.h"

class ControlCopies {
 public:
  explicit ControlCopies(NewsBehind& news) : news_(news) {}

  void Keep(int pid, Connection& connection);
  void Forget(int pid);
  // The reads of `control` answer `readings` now (null: it has gone); its owner
  // is told if it keeps copies.
  void Changed(const Window& control, const Readings* readings) const;

 private:
  NewsBehind& news_;
  std::unordered_map<int, std::weak_ptr<Connection>> keepers_;
};

#endif
