// ScreenWidgets.h: the widget helpers and message dialog the select,
// settings and other screens use, under the names and signatures of Common's widget
// helpers and CommonDialog. A stand-in until those land: once they do, each function
// here becomes a one-line forward (or the callers switch to Common directly).
// Game thread only.
#pragma once

#include "scenes/game/PlayData.h"
#include "ui/CheckBox.h"
#include "ui/Widget.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
class Node;
}

class ScreenWidgets {
 public:
  // ---- thumbnails and texts ("imgThumbnail", "txtBpm", "txt_level" and the badges)
  static void setupThumbnailMusic(engine::Node* node, int musicId);
  static void setupThumbnailArtist(engine::Node* node, int artistId);
  static void setupThumbnailFolder(engine::Node* node);
  static void setBpm(engine::Node* node, const std::string& bpm);
  static void setDifficulty(engine::Node* node, int level);
  static void setNumber(engine::Node* node, long long value, bool centre, float spacing);
  static void setRank(engine::Node* node, CLEAR_RANK rank);
  static void setPartsThumbnail(engine::Node* node, const std::string& image, bool selectable, bool available);
  static void setThemeThumbnail(engine::Node* node, const std::string& image);

  // ---- controls
  using CheckCallback = std::function<void(engine::Node* node, engine::CheckBox::EventType type)>;
  using AdjustCallback = std::function<void(engine::Node* node, engine::Widget::TouchEventType type)>;
  using SelectCallback = std::function<void(engine::Node* node)>;
  static void setupBooleanCheck(engine::CheckBox* check, int initial, CheckCallback callback);
  static bool getBooleanCheckValue(engine::CheckBox* check);
  static void setBooleanCheckValue(engine::CheckBox* check, int value);
  static void setupAdjustment(engine::Node* node, int initial, int minimum, int maximum, AdjustCallback callback);
  static int getAdjustmentValue(engine::Node* node);
  static void setAdjustmentValue(engine::Node* node, int value);
  static void setupSelector(engine::Node* node, int initial, const std::map<int, std::string>& options,
                            SelectCallback callback);
  static void setSelectorValue(engine::Node* node, int value);
  static int getSelectorValue(engine::Node* node);

  // ---- dialog: one close button (result CLOSE) or two (BUTTON_01, BUTTON_02); the
  // callback runs, then the dialog removes itself. Returns its node, named DIALOG_NAME.
  enum BUTTON_TYPE { SINGLE = 1, DOUBLE = 2 };
  enum RESULT { BUTTON_01 = 0, BUTTON_02 = 1, CLOSE = 2 };
  static engine::Node* openDialog(engine::Node* parent, BUTTON_TYPE type, const std::string& title,
                                  const std::string& comment, std::function<void(RESULT)> callback);
  static constexpr const char* DIALOG_NAME = "commonDialog";

  static constexpr float ADJUST_HOLD_DELAY = 0.5f;
  static constexpr float ADJUST_REPEAT_INTERVAL = 0.032f;
};
