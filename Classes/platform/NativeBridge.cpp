// NativeBridge.cpp: picks the bridge of this build (the desktop one).
#include "platform/NativeBridge.h"

#include "platform/NativeBridgeDesktop.h"

namespace {
INativeBridge* gOverride = nullptr;
}  // namespace

INativeBridge* NativeBridge::getInstance() {
  if (gOverride) return gOverride;
  static NativeBridgeDesktop* bridge = new NativeBridgeDesktop();  // never destroyed: used until exit
  return bridge;
}

void NativeBridge::setInstance(INativeBridge* bridge) { gOverride = bridge; }
