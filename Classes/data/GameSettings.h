// GameSettings.h: the two values the content server controls through the catalogue.
// Main thread only.
#pragma once

#include <cstdint>

class GameSettings {
 public:
  static GameSettings* getInstance();
  static void releaseInstance();

  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  int32_t getInterstitial() const { return _interstitial; }  // interstitial interval of the result screen
  bool getOldData() const { return _oldData; }               // legacy-data button shown
  // Both together, as the catalogue document gives them.
  void setValues(int32_t interstitial, bool oldData);

 private:
  GameSettings() = default;
  ~GameSettings() = default;

  int32_t _interstitial = 0;
  bool _oldData = false;
};
