// LaneKeys.h: the seven keys that play the lanes, left to right, as SDL key
// names in a comma list ("s,d,f,space,j,k,l"). The first valid list wins:
// the --lane-keys option, KORUMELI_LANE_KEYS, the player's stored binding (the
// game hands it over), the LANE_KEYS build setting, then the default.
#pragma once

#include <SDL.h>

#include <array>
#include <optional>
#include <string>

namespace engine {

class LaneKeys {
 public:
  static constexpr int kLaneCount = 7;
  static constexpr const char* kDefault = "s,d,f,space,j,k,l";
  using Keys = std::array<SDL_Keycode, kLaneCount>;

  // Seven distinct known key names, spaces around names ignored; none otherwise.
  static std::optional<Keys> parse(const std::string& list);
  // The keys given for this run: --lane-keys (optionValue), else KORUMELI_LANE_KEYS;
  // none when neither is a valid list. Logs each that is set but not valid.
  static std::optional<Keys> resolveGiven(const std::string& optionValue);
  // The build setting's keys when they are valid, else kDefault.
  static Keys defaults();
  // resolveGiven, else defaults().
  static Keys resolve(const std::string& optionValue);
  // The list parse() reads back: SDL's key names, lower case ("s,d,f,space,j,k,l").
  static std::string format(const Keys& keys);
};

}  // namespace engine
