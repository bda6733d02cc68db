// PlayFieldGeometry.h: the play field's measures in one place: the design area it is
// drawn in, the road with its seven lanes, and the judge line's height until a play
// sets it. The judge, the scrolling objects, the road, the effects and the lane keys
// all place what they show or test from these.
#pragma once

#include "platform/GameApp.h"

// Road units: x across the road (0..ROAD_WIDTH), y from the player's end (0) away
// from the player. Untilted, one road unit is one design unit.
struct PlayFieldGeometry {
  // The design area every screen is laid out in.
  static constexpr float DESIGN_WIDTH = GameApp::DESIGN_WIDTH;
  static constexpr float DESIGN_HEIGHT = GameApp::DESIGN_HEIGHT;

  // --- The road ----------------------------------------------------------------------
  static constexpr int LANE_COUNT = 7;
  static constexpr float LANE_WIDTH = 128.0f;
  static constexpr float ROAD_MARGIN = 32.0f;                              // beside each outer lane
  static constexpr float ROAD_INNER_WIDTH = LANE_WIDTH * LANE_COUNT;       // 896: the lanes
  static constexpr float ROAD_WIDTH = ROAD_INNER_WIDTH + 2 * ROAD_MARGIN;  // as wide as the design area
  static constexpr float ROAD_HEIGHT = 3072.0f;                            // the road's length
  static constexpr float ROAD_CENTRE_X = ROAD_WIDTH / 2;                   // bar and beat lines lie on it
  static constexpr float FIRST_LANE_X = ROAD_MARGIN + LANE_WIDTH / 2;      // 96: lane 0's centre
  static constexpr float DEFAULT_JUDGE_LINE_POS = 162.0f;                  // y, until a play sets its own

  // Centre of lane `key` across the road: 128 * key + 96.
  static constexpr float laneCentreX(int key) { return LANE_WIDTH * static_cast<float>(key) + FIRST_LANE_X; }
  // The lane 0..6 of any chart key, negative ones too (the drawn objects take the plain
  // remainder instead, as their placement always has).
  static constexpr int wrapLane(int key) { return ((key % LANE_COUNT) + LANE_COUNT) % LANE_COUNT; }

  // --- On the screen -------------------------------------------------------------------
  // The road stands on the bottom of the design area, across its middle.
  static constexpr float ROAD_SCREEN_X = DESIGN_WIDTH / 2;
  static constexpr float ROAD_SCALE = DESIGN_WIDTH / ROAD_WIDTH;  // design units per road unit

  // Where the lane keys press outside a play: the lanes of an untilted road as wide as
  // the design area, on a row low in it. A play moves them onto its own judge line.
  static constexpr float restingLaneX(int key) { return laneCentreX(key) * DESIGN_WIDTH / ROAD_WIDTH; }
  static constexpr float RESTING_LANE_Y = DESIGN_HEIGHT * 0.15f;
};
