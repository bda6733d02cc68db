// GameConfigs.h: the rows of the settings screen's game tab, in the order shown:
// the settings key, the control kind, the edited range and the label of each. New
// options go at the end: the first 21 keep their places.
#pragma once

#include "scenes/Selector.h"

#include <array>
#include <memory>

struct game_config_t {
  enum KIND { CHECK = 0, ADJUSTMENT = 1, SELECTER = 2 };
  const char* key;    // a PlayerSettings key
  KIND kind;
  int min;            // ADJUSTMENT rows only
  int max;
  const char* label;  // Japanese, looked up when shown
  std::shared_ptr<Selector> selector;  // SELECTER rows: their options, filled by the settings screen
};

constexpr size_t GAME_CONFIG_COUNT = 25;
extern std::array<game_config_t, GAME_CONFIG_COUNT> game_configs;
