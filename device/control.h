// The control interface: the commands of `tavro-device ctl` as the device carries
// them out. A command arrives as its words; it answers with output and one exit
// status, at once or, for `wait` (and `send`), once its condition holds.
//
// Owns: the waits that control clients have pending. Changed by: OnFrame (a
// command), Settled (the device after every event), Forget (a client that left).
#ifndef TAVRO_DEVICE_CONTROL_H
#define TAVRO_DEVICE_CONTROL_H

#include <functional>
#include <memory>
#include <vector>

#include <boost/asio/steady_timer.hpp>

#include "connection.h"

class Device;

class ControlInterface {
 public:
  explicit ControlInterface(Device& device) : device_(device) {}

  void OnFrame(Connection& connection, const Frame& frame);
  // Something may have changed: every wait whose condition now holds finishes.
  void Settled();
  void Forget(const Connection& connection);

  // A command that waits for a condition, with a timer that gives up.
  struct PendingWait {
    std::shared_ptr<Connection> connection;
    std::function<bool()> ready;
    std::function<void()> finish;  // called once `ready` holds
    std::shared_ptr<boost::asio::steady_timer> timer;
  };
  void AddWait(std::shared_ptr<PendingWait> wait) { waits_.push_back(std::move(wait)); }
  void DropWait(const std::shared_ptr<PendingWait>& wait) { std::erase(waits_, wait); }

 private:
  Device& device_;
  std::vector<std::shared_ptr<PendingWait>> waits_;
  bool checking_ = false;
};

#endif
