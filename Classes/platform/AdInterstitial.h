// AdInterstitial.h: a full-screen ad. Order of use: initialize; on its completion
// setListener and (when it succeeded) loadAd; on the load's completion without
// error show, and go on when the listener reports HIDDEN; on any error go on
// without an ad. Game thread only.
#pragma once

#include "platform/AdFuture.h"
#include "platform/AdPresentationListener.h"

#include <string>

class AdInterstitial {
 public:
  virtual ~AdInterstitial() = default;

  // adParent: INativeBridge::getAdParent(). adUnitId is a build setting; never logged.
  virtual AdFuture initialize(void* adParent, const std::string& adUnitId) = 0;
  virtual void setListener(AdPresentationListener* listener) = 0;  // not owned; null to stop listening
  virtual AdFuture loadAd() = 0;  // an empty ad request
  virtual void show() = 0;
};
