// AdFuture.cpp: completion state shared between an ad service and a screen.
#include "platform/AdFuture.h"

AdFuture AdFuture::makePending() {
  AdFuture future;
  future._state = std::make_shared<State>();
  return future;
}

AdFuture::Status AdFuture::status() const {
  if (!_state) return Status::INVALID;
  return _state->complete ? Status::COMPLETE : Status::PENDING;
}

int AdFuture::error() const { return _state ? _state->error : ERROR_INTERNAL; }

const std::string& AdFuture::errorMessage() const {
  static const std::string none;
  return _state ? _state->message : none;
}

void AdFuture::onCompletion(std::function<void(const AdFuture&)> fn) const {
  if (!_state || !fn) return;
  if (_state->complete) {
    fn(*this);
  } else {
    _state->callbacks.push_back(std::move(fn));
  }
}

void AdFuture::complete(int error, const std::string& message) const {
  if (!_state || _state->complete) return;
  _state->complete = true;
  _state->error = error;
  _state->message = message;
  // A callback may attach another one; take the list first.
  auto callbacks = std::move(_state->callbacks);
  _state->callbacks.clear();
  for (auto& fn : callbacks) fn(*this);
}
