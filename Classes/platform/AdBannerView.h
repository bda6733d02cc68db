// AdBannerView.h: a banner ad. Order of use: initialize, then (once the
// initialisation is complete) show, loadAd, moveTo; hide while another screen
// is over it; hide and destroy before a play. Game thread only.
#pragma once

#include "platform/AdFuture.h"

#include <string>

class AdBannerView {
 public:
  enum class Position { TOP, BOTTOM };
  static constexpr int STANDARD_WIDTH = 320;  // the standard banner, design units
  static constexpr int STANDARD_HEIGHT = 50;

  virtual ~AdBannerView() = default;

  // adParent: INativeBridge::getAdParent(). adUnitId is a build setting; never logged.
  virtual AdFuture initialize(void* adParent, const std::string& adUnitId, int width, int height) = 0;
  virtual AdFuture loadAd() = 0;  // an empty ad request
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void moveTo(Position position) = 0;
  virtual void destroy() = 0;
};
