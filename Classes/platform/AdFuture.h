// AdFuture.h: the result of an asynchronous ad call (initialise, load). The service
// completes it on the game thread; screens poll it each frame or attach a callback.
// Game thread only. Copies share one state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AdFuture {
 public:
  enum class Status { INVALID, PENDING, COMPLETE };
  static constexpr int ERROR_NONE = 0;
  static constexpr int ERROR_INTERNAL = 1;
  static constexpr int ERROR_NO_FILL = 3;

  AdFuture() = default;          // INVALID: no call was made
  static AdFuture makePending();  // for services

  Status status() const;
  bool isComplete() const { return status() == Status::COMPLETE; }
  int error() const;                        // ERROR_NONE once complete without error
  const std::string& errorMessage() const;  // "no fill", ...

  // Runs fn once the future completes (at once when it already has).
  void onCompletion(std::function<void(const AdFuture&)> fn) const;

  // Service side: completes a pending future and runs its callbacks. Later calls do nothing.
  void complete(int error, const std::string& message = "") const;

 private:
  struct State {
    bool complete = false;
    int error = ERROR_NONE;
    std::string message;
    std::vector<std::function<void(const AdFuture&)>> callbacks;
  };
  std::shared_ptr<State> _state;
};
