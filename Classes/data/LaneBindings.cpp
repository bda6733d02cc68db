// LaneBindings.cpp: storing the lane bindings and giving them to the desktop input.
#include "data/LaneBindings.h"

#include <algorithm>

#include "data/PlayerSettings.h"
#include "desktop/DesktopBackend.h"

// Moves the lane bindings between their stored text and the running desktop input. The storing
// methods write the text first and then call apply(), which reads it back, so the input gets what
// a later load would give. A key text that does not parse yields the default keys. Without a
// desktop backend the stored text is all there is.
LaneBindings::Keys LaneBindings::storedKeys() {
  const std::string stored = PlayerSettings::getInstance()->getText(PlayerSettings::LANE_KEYS);
  return engine::LaneKeys::parse(stored).value_or(engine::LaneKeys::defaults());
}

LaneBindings::Pads LaneBindings::storedPads() {
  return engine::LanePads::parse(PlayerSettings::getInstance()->getText(PlayerSettings::LANE_PADS));
}

void LaneBindings::storeKeys(const Keys& keys) {
  PlayerSettings::getInstance()->setText(PlayerSettings::LANE_KEYS, engine::LaneKeys::format(keys));
  apply();
}

void LaneBindings::storePads(const Pads& pads) {
  PlayerSettings::getInstance()->setText(PlayerSettings::LANE_PADS, engine::LanePads::format(pads));
  apply();
}

void LaneBindings::reset() {
  // Both texts are emptied before the single apply(), so the input never gets the new keys with
  // the old controls.
  PlayerSettings::getInstance()->setText(PlayerSettings::LANE_KEYS, "");
  PlayerSettings::getInstance()->setText(PlayerSettings::LANE_PADS, "");
  apply();
}

void LaneBindings::apply() {
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  if (!backend) return;
  // Keys go through the backend because those given for the run win over them; controls go
  // straight to the input.
  backend->setStoredLaneKeys(storedKeys());
  backend->input().setLanePads(storedPads());
}

LaneBindings::Keys LaneBindings::keysInForce() {
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  return backend ? backend->input().laneKeys() : storedKeys();
}

bool LaneBindings::keysGivenForRun() {
  engine::DesktopBackend* backend = engine::DesktopBackend::getInstance();
  return backend && backend->laneKeysGiven();
}

bool LaneBindings::isBindable(SDL_Keycode key) {
  // Refused outright, although a name such as "Escape" would read back correctly.
  if (key == SDLK_UNKNOWN || key == SDLK_ESCAPE || key == SDLK_AC_BACK) return false;
  const std::string name = SDL_GetKeyName(key);
  // The comma key is named "," and would split the stored list; the last test rejects a name that
  // leads to a different key.
  return !name.empty() && name.find(',') == std::string::npos && SDL_GetKeyFromName(name.c_str()) == key;
}

int LaneBindings::laneOf(const Keys& keys, SDL_Keycode key) {
  auto it = std::find(keys.begin(), keys.end(), key);
  // The position in the list is the lane number, counted from 0; the first match wins.
  return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

int LaneBindings::laneOf(const Pads& pads, const engine::pad_control_t& pad) {
  // Turned away first, as an unset control could otherwise match a lane that has none.
  if (!pad.isSet()) return -1;
  auto it = std::find(pads.begin(), pads.end(), pad);
  return it == pads.end() ? -1 : static_cast<int>(it - pads.begin());
}
