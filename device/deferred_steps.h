// Steps that wait for a condition, such as the second half of a double tap, which
// lands only once the program has taken the first. The device runs them after
// every event until each says it is done.
//
// Owns: the steps. Changed by: Add, Run.
#ifndef TAVRO_DEVICE_DEFERRED_STEPS_H
#define TAVRO_DEVICE_DEFERRED_STEPS_H

#include <functional>
#include <vector>

class DeferredSteps {
 public:
  // `step` returns true when it is done.
  void Add(std::function<bool()> step) { steps_.push_back(std::move(step)); }
  // Runs each step once; a step may add others, which wait for the next run.
  void Run() {
    std::vector<std::function<bool()>> steps;
    steps.swap(steps_);
    for (auto& step : steps)
      if (!step()) steps_.push_back(std::move(step));
  }
  bool empty() const { return steps_.empty(); }

 private:
  std::vector<std::function<bool()>> steps_;
};

#endif
