// LaneBindings.h: the player's lane bindings, a key and a controller control per lane,
// stored under PlayerSettings::LANE_KEYS and LANE_PADS ("" = the default keys and no
// controls) and handed to the desktop input. Keys given for a run by --lane-keys or
// KORUMELI_LANE_KEYS win over the stored keys for that run. Main thread only.
#pragma once

#include <SDL.h>

#include "desktop/LaneKeys.h"
#include "desktop/LanePads.h"

class LaneBindings {
 public:
  using Keys = engine::LaneKeys::Keys;
  using Pads = engine::LanePads::Bindings;

  static Keys storedKeys();  // the stored list when valid, else the default keys
  static Pads storedPads();
  // Each stores, flushes and applies.
  static void storeKeys(const Keys& keys);
  static void storePads(const Pads& pads);
  static void reset();  // the default keys and no controls

  // Gives the stored bindings to the running desktop input; nothing without one.
  static void apply();
  // The keys the desktop input plays with now (the given ones, when given); the stored
  // ones without a desktop input.
  static Keys keysInForce();
  static bool keysGivenForRun();  // --lane-keys or KORUMELI_LANE_KEYS are in force

  // Whether a key can be stored: it must read back from its name in the list (a comma cannot).
  static bool isBindable(SDL_Keycode key);
  static int laneOf(const Keys& keys, SDL_Keycode key);                   // -1 when on no lane
  static int laneOf(const Pads& pads, const engine::pad_control_t& pad);  // -1 when on no lane
};
