// AdPresentationListener.h: told when a full-screen ad covers the screen and when it is closed.
// Called on the game thread.
#pragma once

class AdInterstitial;

class AdPresentationListener {
 public:
  enum class State { HIDDEN, COVERING_UI };
  virtual ~AdPresentationListener() = default;
  virtual void onPresentationStateChanged(AdInterstitial* ad, State state) = 0;
};
