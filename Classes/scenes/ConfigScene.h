// ConfigScene.h: the settings screen, pushed over the music select screen. The game
// tab edits the play options (stored only by the back button) and, in its last row, the
// language (stored and shown at once: the screens are built again); the skin tab chooses a
// theme or one part per skin part type (stored at each tap). The header's calibration
// button pushes the calibration screen; the game tab's very last row opens the lane
// bindings (KeyBindingScene). Without a working
// audio output a short notice in the header says the game runs silently. Main thread only.
#pragma once

#include "base/Layer.h"
#include "base/RefPtr.h"
#include "layout/Timeline.h"
#include "platform/Localization.h"
#include "scenes/GameConfigs.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class CheckBox;
class Scene;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

class ConfigScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static ConfigScene* create();
  ~ConfigScene() override;
  bool init() override;

  void saveAllParams();  // every game-tab row into the settings store
  void resetAllParams();  // every game-tab row to its default, nothing stored
  void back();            // saves, then pops this screen
  void openCalibration();  // pushes the calibration screen over this one
  void openKeyBindings();  // pushes the lane bindings over this one
  void showGameTab();
  void showSkinTab();
  void selectPartsType(const std::string& type);  // one of PARTS_TYPES
  // Stores the language choice (LANGUAGE_CHOICES' value) and, when the language changes,
  // builds the select screen below and this screen again in it (the rows' values kept).
  void chooseLanguage(int value);

  engine::Node* getLayout() const { return _layout; }
  engine::ScrollView* getGameScroll() const { return _scrollGame; }
  engine::ScrollView* getThumbnailScroll() const { return _thumbnails; }
  const std::vector<engine::RefPtr<engine::Node>>& getThemePool() const { return _themePool; }
  const std::vector<engine::RefPtr<engine::Node>>& getPartsPool() const { return _partsPool; }

  static constexpr const char* PARTS_TYPES[] = {"theme", "note",    "road", "gauge",        "score",
                                                "combo", "button",  "flytext", "bg", "judge_effect",
                                                "bar",   "judge_line", "telop"};
  static constexpr const char* THEME = "theme";
  static constexpr float SCROLL_TAP_LIMIT = 10.0f;  // a longer move over a thumbnail is a scroll
  static constexpr float LABEL_LIMIT_WIDTH = 480.0f;
  static constexpr float HEADER_LIMIT_WIDTH = 80.0f;
  static constexpr int THEME_COLUMNS = 3;
  static constexpr int PARTS_COLUMNS = 4;
  static constexpr const char* LAYOUT = "res/config/config.csb";
  static constexpr const char* ITEM_LAYOUT = "res/config/item.csb";
  static constexpr const char* DROPDOWN_LAYOUT = "res/config/thumbnailList.csb";
  static constexpr const char* THEME_LAYOUT = "res/config/thumbTheme.csb";
  static constexpr const char* PARTS_LAYOUT = "res/config/thumbParts.csb";
  static constexpr const char* KEY_BINDINGS_ROW_LAYOUT = "res/config/keyBindingsRow.csb";
  static constexpr const char* KEY_BINDINGS_ROW = "keyBindings";  // the row's name in "scrollGame"
  static constexpr const char* KEY_BINDINGS_BUTTON = "btnKeyBindings";
  // Shown in the header when the sound engine found no working audio output.
  static constexpr const char* SOUND_NOTICE = "txtSoundNotice";
  static constexpr const char* SOUND_NOTICE_TEXT = N_("サウンド出力を利用できません\n音なしで動作しています");
  static constexpr const char* CALIBRATE_BUTTON = "btnCalibrate";  // hidden without an audio output
  static constexpr int DRAG_RANGE_FROM = 100;  // adjusters with more steps than this also take a drag
  // The language row after the game rows: the choice stored for each selector value.
  static constexpr const char* LANGUAGE_ROW = "ps_language";
  static constexpr const char* LANGUAGE_LABEL = N_("言語");
  static constexpr const char* LANGUAGE_CHOICES[] = {"system", "ja", "en"};
  static constexpr size_t ROW_COUNT = GAME_CONFIG_COUNT + 2;  // the options, the language, the bindings' entry

 private:
  ConfigScene() = default;
  void fillJudgeSeOptions();
  void buildSkinTab();
  void buildGameRows();
  void buildLanguageRow();
  void addKeyBindingsRow();
  float rowTop(size_t index) const;  // y of row index's top in the scroll view's inner container
  void wireButtons();
  void addSoundNotice();
  engine::Node* findRow(const char* key) const;
  int rowValue(const char* key) const;  // what an adjuster row shows; the stored value without the row
  void showThemes();
  void showParts(const std::string& type);
  engine::Node* poolNode(std::vector<engine::RefPtr<engine::Node>>& pool, size_t index, const char* layout);
  void placeCell(engine::Node* cell, size_t index, int columns, float innerHeight);
  float growInner(size_t count, int columns, const engine::Size& cell);
  void chooseTheme(engine::CheckBox* check, const std::string& theme);
  void choosePart(engine::CheckBox* check, int partId);
  static bool isScroll(engine::CheckBox* check);

  engine::Node* _layout = nullptr;
  engine::ScrollView* _scrollGame = nullptr;
  engine::Node* _scrollSkin = nullptr;
  engine::ScrollView* _thumbnails = nullptr;
  engine::Widget* _select = nullptr;    // "bg/select", the part-type drop-down
  engine::Text* _partsLabel = nullptr;  // "bg/select/txtParts"
  engine::Node* _typeButtons = nullptr;  // "buttons"
  engine::RefPtr<engine::Timeline> _dropdown;
  float _rowHeight = 0.0f;
  std::vector<engine::RefPtr<engine::Node>> _themePool;  // cells, kept while hidden too
  std::vector<engine::RefPtr<engine::Node>> _partsPool;
};
