// The news of a change that has not reached its keeper yet. A program that keeps
// an answer (a lookup, a control's reads) answers from it once it has taken every
// change that has reached it. That is sound while each change is in its socket
// before anything that follows from the change can reach anyone; but a keeper
// that leaves its socket full has the rest of its news waiting in the device. So
// the caller whose call made such a change has its answers held back until that
// news has gone to the keeper, or the keeper has gone: as a sender on the
// handheld waits while the program whose window it changes is busy. News itself
// is never held (Connection::SendNews), so a keeper that reads always gets it,
// and no two holds can wait on each other.
//
// Owns: the keepers told of a change, since the call being handled began, whose
// news still waits in the device.
// Changed by: Begin (a call is about to be handled), Told (a keeper was sent
// news), HoldUntilTold (the call has been handled).
#ifndef TAVRO_DEVICE_NEWS_BEHIND_H
#define TAVRO_DEVICE_NEWS_BEHIND_H

#include <memory>
#include <vector>

#include "connection.h"

class NewsBehind {
 public:
  void Begin() { behind_.clear(); }
  // `keeper` was just sent news; it counts if some of its news waits in the device.
  void Told(Connection& keeper);
  // Holds what `caller` is sent until every keeper counted since Begin has been
  // sent all its news, or has gone. A caller's own news goes ahead of its answers
  // on its own connection, and needs no wait.
  void HoldUntilTold(Connection& caller);

  // The handling of one call or command from `caller`, for its length: Begin and
  // the caller held at its start; HoldUntilTold and the hold let go at its end,
  // whichever way the handling leaves.
  class Handling {
   public:
    Handling(NewsBehind& news, Connection& caller) : news_(news), caller_(caller) {
      news_.Begin();
      caller_.Hold();
    }
    ~Handling() {
      news_.HoldUntilTold(caller_);
      caller_.Release();
    }
    Handling(const Handling&) = delete;
    Handling& operator=(const Handling&) = delete;

   private:
    NewsBehind& news_;
    Connection& caller_;
  };

 private:
  std::vector<std::weak_ptr<Connection>> behind_;
};

#endif
