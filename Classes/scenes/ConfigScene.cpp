// ConfigScene.cpp: the settings screen's game tab, skin tab and their storage.
#include "scenes/ConfigScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "data/PartsInfo.h"
#include "data/PlayerSettings.h"
#include "input/KeyboardListener.h"
#include "input/TouchDispatcher.h"
#include "layout/Timeline.h"
#include "platform/Localization.h"
#include "platform/Utils.h"
#include "scenes/CalibrationScene.h"
#include "scenes/GameConfigs.h"
#include "scenes/KeyBindingScene.h"
#include "scenes/SelectSceneFactory.h"
#include "scenes/Common.h"
#include "sound/Sound.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace {

// Indexed by game_config_t::KIND, so the order must stay check, adjustment, selecter: kind 1 names
// the "adjustment" node. The game rows and the language row come from one shared layout, and the
// builders leave visible just the control whose index equals the row's kind.
constexpr const char* KIND_NODES[] = {"check", "adjustment", "selecter"};

// A null root gives null, so callers need a single test on the result.
template <class T = engine::Widget>
T* widgetAt(engine::Node* root, const char* path) {
  return root ? root->getChildByPath<T>(path) : nullptr;
}

engine::CheckBox* checkOf(engine::Node* row) {
  return row ? row->getChildByName<engine::CheckBox>("check") : nullptr;
}

// A key without an entry in the defaults counts as 0, and resetAllParams then puts 0 into that
// row.
int defaultOf(const char* key) {
  const auto& defaults = PlayerSettings::getInstance()->getDefaults();
  const auto it = defaults.find(key);
  return it == defaults.end() ? 0 : it->second;
}

}  // namespace

engine::Scene* ConfigScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  ConfigScene* layer = ConfigScene::create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

ConfigScene* ConfigScene::create() {
  auto* scene = new ConfigScene();
  return engine::finishCreate(scene, scene->init());
}

ConfigScene::~ConfigScene() = default;

// The order of the steps matters. The row height is measured on a sample row first, since the
// scroll size and rowTop depend on it, and the judge sound choices are filled before buildGameRows
// copies them into the controls. A missing layout, scroll node or row height ends in false, which
// is why the later methods use _layout, _scrollGame and _scrollSkin without null checks.
bool ConfigScene::init() {
  if (!Layer::init()) return false;
  PlayerSettings::getInstance()->checkParam();
  _layout = Utils::createCSNode(LAYOUT);
  if (!_layout) return false;
  addChild(_layout);
  // The header sits under the tab buttons; a longer translation must not peek out beside them.
  if (auto* header = _layout->getChildByName<engine::Text>("txtHeader")) Utils::setTextLimitWidth(header, HEADER_LIMIT_WIDTH);
  engine::Node* measure = Utils::createCSNode(ITEM_LAYOUT);
  _rowHeight = measure ? measure->getContentSize().height : 0.0f;
  _scrollGame = _layout->getChildByName<engine::ScrollView>("scrollGame");
  _scrollSkin = _layout->getChildByName("scrollSkin");
  if (!_scrollGame || !_scrollSkin || _rowHeight <= 0.0f) return false;
  // ROW_COUNT is 25 options plus 2, so rows 60 high would need an inner container 1620 high. The
  // size is fixed up front: a row whose layout fails to load leaves a gap instead of moving the
  // others.
  _scrollGame->setInnerContainerSize({_scrollGame->getContentSize().width, ROW_COUNT * _rowHeight});
  fillJudgeSeOptions();
  buildSkinTab();
  buildGameRows();
  buildLanguageRow();
  addKeyBindingsRow();
  wireButtons();
  addSoundNotice();
  showGameTab();
  return true;
}

void ConfigScene::addSoundNotice() {
  if (!sound::Sound::getInstance()->isOutputUnavailable()) return;
  // Tapping along needs the click; the notice takes the button's place.
  if (engine::Node* calibrate = _layout->getChildByName(CALIBRATE_BUTTON)) calibrate->setVisible(false);
  engine::Text* notice = engine::Text::create(tr(SOUND_NOTICE_TEXT), "", 14.0f);
  if (!notice) return;
  notice->setName(SOUND_NOTICE);
  notice->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
  notice->setTextColor({240, 244, 255, 255});
  notice->setAnchorPoint({0.5f, 0.5f});
  notice->setPosition(670.0f, 505.0f);  // in the header, between the tab buttons and reset
  _layout->addChild(notice);
}

void ConfigScene::fillJudgeSeOptions() {
  // These are the places of JUDGE_SE and JUDGE_SE_CHAIN in game_configs. Moving either entry in
  // the table means changing these numbers too, or another row's selector would be used here.
  for (size_t row : {size_t(3), size_t(4)}) {
    Selector& selector = *game_configs[row].selector;
    // The selectors belong to the global table and outlast this screen, so the choices of an
    // earlier opening are dropped before the list is filled again with names in the current
    // language.
    selector.clear();
    for (const parts_info_t* part : PartsInfo::getInstance()->getListByPartsType(PartsInfo::TYPE_JUDGE_SE))
      selector.addParam(part->id, tr(part->disp_name));
    selector.addParam(0, "OFF");
    // Reset therefore means OFF for both rows: resetAllParams asks a selector for its reset value,
    // not the settings' defaults.
    selector.setResetValue(0);
  }
}

void ConfigScene::buildSkinTab() {
  _thumbnails = _scrollSkin->getChildByName<engine::ScrollView>("scrollview");
  if (_thumbnails) _thumbnails->setInnerContainerSize(_thumbnails->getContentSize());
  _dropdown.reset(Utils::createTimeLine(DROPDOWN_LAYOUT));
  if (_dropdown) {
    // The timeline is attached to the node it animates and then held at frame 0, so nothing moves
    // until "open" or "close" is played.
    _scrollSkin->runAction(_dropdown.get());
    _dropdown->gotoFrameAndPause(0);
  }
  _typeButtons = _scrollSkin->getChildByName("buttons");
  _select = _scrollSkin->getChildByPath<engine::Widget>("bg/select");
  _partsLabel = _scrollSkin->getChildByPath<engine::Text>("bg/select/txtParts");
  if (_select)
    _select->addClickEventListener([this](engine::Ref*) {
      // One button both opens and closes the list: within "open" the next animation is "close", in
      // every other state it is "open".
      if (_dropdown) _dropdown->play(Utils::isBetweenAnimation(_dropdown.get(), "open") ? "close" : "open", false);
    });
  // A tap on the container itself also closes the list. The check for "close" keeps a list that is
  // already closing or closed from playing that animation again.
  if (auto* buttons = dynamic_cast<engine::Widget*>(_typeButtons))
    buttons->addClickEventListener([this](engine::Ref*) {
      if (_dropdown && !Utils::isBetweenAnimation(_dropdown.get(), "close")) _dropdown->play("close", false);
    });
  for (const char* type : PARTS_TYPES)
    if (engine::Widget* button = widgetAt(_typeButtons, type)) {
      const std::string name = type;
      button->addClickEventListener([this, name](engine::Ref*) { selectPartsType(name); });
    }
  // Comes last because selectPartsType reads the _thumbnails, _typeButtons, _partsLabel and
  // _dropdown members set above. It fills the tab with the themes before the player first sees it.
  selectPartsType(THEME);
}

void ConfigScene::buildGameRows() {
  const float width = _scrollGame->getContentSize().width;
  for (size_t i = 0; i < GAME_CONFIG_COUNT; ++i) {
    const game_config_t& config = game_configs[i];
    engine::Node* row = Utils::createCSNode(ITEM_LAYOUT);
    if (!row) continue;
    // With the anchor at the top centre, the position given by rowTop is the row's upper edge.
    row->setAnchorPoint({0.5f, 1.0f});
    row->setPosition(width / 2.0f, rowTop(i));
    if (auto* label = row->getChildByName<engine::Text>("label")) {
      label->setString(tr(config.label));
      Utils::setTextLimitWidth(label, LABEL_LIMIT_WIDTH);
    }
    for (int kind = 0; kind < 3; ++kind)
      if (engine::Node* control = row->getChildByName(KIND_NODES[kind])) control->setVisible(kind == config.kind);
    // The settings key doubles as the node's name. Saving, resetting and the calibration find the
    // row by it through findRow, so each key may appear once in the table.
    row->setName(config.key);
    // Values used as table indexes may be stored out of range: show (and so store) them clamped.
    const int value = PlayerSettings::getInstance()->getClampedParam(config.key);
    switch (config.kind) {
      case game_config_t::CHECK: Common::setupBooleanCheck(checkOf(row), value, nullptr); break;
      case game_config_t::ADJUSTMENT:
        // A value outside the row's range is pulled to its nearest end: 700 in a row of -500 to
        // 500 shows as 500, and 500 is what Back then stores.
        Common::setupAdjustment(row->getChildByName("adjustment"), std::clamp(value, config.min, config.max),
                                       config.min, config.max, nullptr);
        // The -500 to 500 rows span 1000 and the 0 to 200 row spans 200, so both take a drag; the
        // 0 to 10 rows do not.
        if (config.max - config.min > DRAG_RANGE_FROM)
          Common::setupAdjustmentDrag(row->getChildByName("adjustment"), config.min, config.max);
        break;
      case game_config_t::SELECTER: {
        // A copy, so that translating the texts below leaves the shared selector's own entries in
        // their source form for the next time the screen is built.
        std::map<int, std::string> options = config.selector->getOptions();
        for (auto& [_, text] : options) text = tr(text);  // choices defined in Japanese; parts' names come translated
        Common::setupSelector(row->getChildByName("selecter"), value, options, nullptr);
        break;
      }
    }
    _scrollGame->addChild(row);
  }
}

// y grows upwards from the bottom of the inner container, so the rows count down from its top.
// With rows 60 high, row 0 starts at 1620, the language row (25) at 120 and the bindings row (26)
// at 60, which puts its lower edge exactly at 0.
float ConfigScene::rowTop(size_t index) const {
  return static_cast<float>(ROW_COUNT) * _rowHeight - static_cast<float>(index) * _rowHeight;
}

// Under the option and language rows: the entry to the lane bindings, which are stored by their own screen.
void ConfigScene::addKeyBindingsRow() {
  engine::Node* row = Utils::createCSNode(KEY_BINDINGS_ROW_LAYOUT);
  if (!row) return;
  row->setName(KEY_BINDINGS_ROW);
  row->setAnchorPoint({0.5f, 1.0f});
  // GAME_CONFIG_COUNT itself is the language row's slot, so this row takes the next one, the last
  // that ROW_COUNT leaves room for.
  row->setPosition(_scrollGame->getContentSize().width / 2.0f, rowTop(GAME_CONFIG_COUNT + 1));
  if (auto* label = row->getChildByName<engine::Text>("label")) Utils::setTextLimitWidth(label, LABEL_LIMIT_WIDTH);
  if (auto* open = row->getChildByName<engine::Widget>(KEY_BINDINGS_BUTTON))
    open->addClickEventListener([this](engine::Ref*) { openKeyBindings(); });
  _scrollGame->addChild(row);
}

void ConfigScene::openKeyBindings() {
  // Nothing is saved here: this screen stays on the stack below, and its rows keep their unsaved
  // values until the player returns.
  if (engine::Scene* scene = KeyBindingScene::createScene()) engine::Director::getInstance()->pushScene(scene);
}

void ConfigScene::buildLanguageRow() {
  engine::Node* row = Utils::createCSNode(ITEM_LAYOUT);
  if (!row) return;
  row->setName(LANGUAGE_ROW);
  row->setAnchorPoint({0.5f, 1.0f});
  row->setPosition(_scrollGame->getContentSize().width / 2.0f, rowTop(GAME_CONFIG_COUNT));
  if (auto* label = row->getChildByName<engine::Text>("label")) {
    label->setString(tr(LANGUAGE_LABEL));
    Utils::setTextLimitWidth(label, LABEL_LIMIT_WIDTH);
  }
  for (int kind = 0; kind < 3; ++kind)
    if (engine::Node* control = row->getChildByName(KIND_NODES[kind])) control->setVisible(kind == game_config_t::SELECTER);
  // Each language by its own name, so a player can find theirs whatever is shown now.
  const std::map<int, std::string> options = {{0, tr("システムに合わせる")}, {1, "日本語"}, {2, "English"}};
  const std::string stored = PlayerSettings::getInstance()->getLanguage();
  // A stored string that matches none of the choices leaves 0, which shows as following the
  // system.
  int value = 0;
  for (int i = 0; i < 3; ++i)
    if (stored == LANGUAGE_CHOICES[i]) value = i;
  // saveAllParams walks game_configs, which has no language entry, so this callback is what gets
  // the choice stored.
  Common::setupSelector(row->getChildByName("selecter"), value, options,
                        [this](engine::Node* node) { chooseLanguage(Common::getSelectorValue(node)); });
  _scrollGame->addChild(row);
}

void ConfigScene::chooseLanguage(int value) {
  if (value < 0 || value >= static_cast<int>(std::size(LANGUAGE_CHOICES))) return;
  const std::string choice = LANGUAGE_CHOICES[value];
  if (choice == PlayerSettings::getInstance()->getLanguage()) return;
  PlayerSettings::getInstance()->setLanguage(choice);
  Localization* localization = Localization::getInstance();
  // Two different choices can lead to the same language, for instance "system" and "ja" when the
  // system's language is Japanese. The language in use is therefore compared before and after: the
  // new choice stays stored, but the screens are rebuilt only if the result differs.
  const std::string before = localization->getLanguage();
  localization->choose(choice);
  if (localization->getLanguage() == before) return;
  // The rows' values go into the store first, so the new screen shows them.
  saveAllParams();
  engine::Director* director = engine::Director::getInstance();
  // The new screen is built before the stack is touched, so a failure here returns with the
  // current screens still in place. Its rows read the store while being built, hence the save just
  // above.
  ConfigScene* again = ConfigScene::create();
  engine::Scene* settings = engine::Scene::create();
  if (!again || !settings) return;
  settings->addChild(again);
  again->getGameScroll()->jumpToBottom();  // where the language row is
  // The stack goes from select and settings to select alone, then to the new select screen, then
  // to the new settings on top of it. From the pop onwards only locals are used, as this screen is
  // on its way out.
  director->popScene();
  director->replaceScene(SelectSceneFactory::createScene());
  director->pushScene(settings);
}

void ConfigScene::wireButtons() {
  // A button absent from the layout is skipped silently. The action is moved into the listener,
  // which owns it from then on.
  auto onClick = [this](const char* name, std::function<void()> action) {
    if (engine::Widget* button = widgetAt(_layout, name))
      button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
  };
  onClick("btnGame", [this] { showGameTab(); });
  onClick("btnSkin", [this] { showSkinTab(); });
  onClick("btnReset", [this] { resetAllParams(); });
  onClick("btnBack", [this] { back(); });
  onClick(CALIBRATE_BUTTON, [this] { openCalibration(); });
  engine::KeyboardListener* keys = engine::KeyboardListener::create();
  keys->onKeyPressed = [this](engine::KeyCode key) {
    if (key == engine::KeyCode::Back) back();
  };
  engine::TouchDispatcher::getInstance()->addListener(keys, this);
}

void ConfigScene::showGameTab() {
  // The button of the tab on show is disabled and the other enabled, so a tap can only switch to
  // the hidden tab.
  if (engine::Widget* game = widgetAt(_layout, "btnGame")) game->setEnabled(false);
  if (engine::Widget* skin = widgetAt(_layout, "btnSkin")) skin->setEnabled(true);
  _scrollGame->setVisible(true);
  _scrollSkin->setVisible(false);
  if (engine::Node* reset = _layout->getChildByName("btnReset")) reset->setVisible(true);
}

void ConfigScene::showSkinTab() {
  if (engine::Widget* game = widgetAt(_layout, "btnGame")) game->setEnabled(true);
  if (engine::Widget* skin = widgetAt(_layout, "btnSkin")) skin->setEnabled(false);
  _scrollGame->setVisible(false);
  _scrollSkin->setVisible(true);
  if (engine::Node* reset = _layout->getChildByName("btnReset")) reset->setVisible(true);
}

engine::Node* ConfigScene::findRow(const char* key) const { return _scrollGame->getChildByName(key); }

void ConfigScene::resetAllParams() {
  // Changes the controls only; the store follows when saveAllParams runs. Check and adjuster rows
  // take the settings' defaults, while selector rows take the reset value held by their selector.
  for (const game_config_t& config : game_configs) {
    engine::Node* row = findRow(config.key);
    if (!row) continue;
    switch (config.kind) {
      case game_config_t::CHECK: Common::setBooleanCheckValue(checkOf(row), defaultOf(config.key)); break;
      case game_config_t::ADJUSTMENT:
        Common::setAdjustmentValue(row->getChildByName("adjustment"), defaultOf(config.key));
        break;
      case game_config_t::SELECTER:
        Common::setSelectorValue(row->getChildByName("selecter"), config.selector->getResetValue());
        break;
    }
  }
}

void ConfigScene::saveAllParams() {
  PlayerSettings* settings = PlayerSettings::getInstance();
  for (const game_config_t& config : game_configs) {
    engine::Node* row = findRow(config.key);
    // A row that could not be built is skipped, so its stored value stays as it was instead of
    // being overwritten.
    if (!row) continue;
    switch (config.kind) {
      case game_config_t::CHECK: settings->setParam(config.key, Common::getBooleanCheckValue(checkOf(row))); break;
      case game_config_t::ADJUSTMENT:
        settings->setParam(config.key, Common::getAdjustmentValue(row->getChildByName("adjustment")));
        break;
      case game_config_t::SELECTER:
        settings->setParam(config.key, Common::getSelectorValue(row->getChildByName("selecter")));
        break;
    }
  }
}

// The calibration starts from what the rows show now and, when it applies a value,
// puts it into its row too: Back stores the rows, so they must agree.
void ConfigScene::openCalibration() {
  CalibrationScene::values_t values;
  // Read from the rows and not from the store, which does not yet have the changes made since this
  // screen opened.
  values.judgeTiming = rowValue(PlayerSettings::JUDGE_TIMING);
  values.judgeOffset = rowValue(PlayerSettings::JUDGE_OFFSET);
  values.visualOffset = rowValue(PlayerSettings::VISUAL_OFFSET);
  // The callback holds this screen's pointer, so the screen has to outlive the calibration.
  // Pushing, not replacing, keeps it on the stack meanwhile.
  auto applied = [this](const char* key, int value) {
    if (engine::Node* row = findRow(key)) Common::setAdjustmentValue(row->getChildByName("adjustment"), value);
  };
  if (engine::Scene* scene = CalibrationScene::createScene(values, applied))
    engine::Director::getInstance()->pushScene(scene);
}

int ConfigScene::rowValue(const char* key) const {
  engine::Node* row = findRow(key);
  // Reads the "adjustment" control, so the key must belong to an adjuster row, as the three
  // calibration keys do.
  return row ? Common::getAdjustmentValue(row->getChildByName("adjustment"))
             : PlayerSettings::getInstance()->getClampedParam(key);
}

void ConfigScene::back() {
  // The save has to come before the pop, since the edited values exist only in this screen's rows.
  saveAllParams();
  engine::Director::getInstance()->popScene();
}

void ConfigScene::selectPartsType(const std::string& type) {
  engine::Button* tapped = _typeButtons ? _typeButtons->getChildByName<engine::Button>(type) : nullptr;
  if (_partsLabel && tapped) _partsLabel->setString(tapped->getTitleText());
  if (_dropdown && !Utils::isBetweenAnimation(_dropdown.get(), "close")) _dropdown->play("close", false);
  for (const char* name : PARTS_TYPES)
    if (auto* button = widgetAt<engine::Button>(_typeButtons, name)) {
      // The chosen type's button is disabled and turns white. The comparison is by pointer, so for
      // a type without a button, where tapped is null, all of them stay enabled and black.
      button->setEnabled(button != tapped);
      button->setTitleColor(button == tapped ? engine::Color3B::WHITE : engine::Color3B::BLACK);
    }
  // showThemes and showParts only turn on the cells they need. Without this, going from a type
  // with 12 parts to one with 5 would leave cells 5 to 11 of the old list on show.
  for (auto* pool : {&_themePool, &_partsPool})
    for (const engine::RefPtr<engine::Node>& node : *pool) node->setVisible(false);
  if (type == THEME)
    showThemes();
  else
    showParts(type);
}

engine::Node* ConfigScene::poolNode(std::vector<engine::RefPtr<engine::Node>>& pool, size_t index, const char* layout) {
  // Grows the pool up to the index asked for and reuses what is there. Callers ask for their last
  // index, so a request for index 4 makes sure cells 0 to 4 exist. A null result means that a
  // layout failed to load, and the caller then shows nothing.
  while (pool.size() <= index) {
    engine::Node* node = Utils::createCSNode(layout);
    if (!node) return nullptr;
    node->setVisible(false);
    pool.emplace_back(node);
    if (_thumbnails) _thumbnails->addChild(node);
  }
  return pool[index].get();
}

float ConfigScene::growInner(size_t count, int columns, const engine::Size& cell) {
  if (!_thumbnails) return 0.0f;
  const engine::Size view = _thumbnails->getContentSize();
  // Integer division plus one covers a partly filled last row: 7 themes in 3 columns need 3 rows.
  // The height never drops below the visible area, so a short list still starts at its top edge.
  const float height = std::max(view.height, static_cast<float>(count / columns + 1) * cell.height);
  _thumbnails->setInnerContainerSize({view.width, height});
  return height;
}

void ConfigScene::placeCell(engine::Node* cell, size_t index, int columns, float innerHeight) {
  const engine::Size size = cell->getContentSize();
  cell->setAnchorPoint({0.0f, 1.0f});
  // Cells fill from the left, then downwards from the top of the inner container. Index 5 in 4
  // columns is column 1 of row 1: x is one cell width and y is innerHeight minus one cell height.
  // The height must be the one growInner returned for the same list.
  cell->setPosition(static_cast<float>(index % columns) * size.width,
                    innerHeight - static_cast<float>(index / columns) * size.height);
}

void ConfigScene::showThemes() {
  std::vector<parts_theme_info_t> themes;
  for (const auto& entry : PartsInfo::getInstance()->getThemeMap()) themes.push_back(entry.second);
  // Lower priority numbers come first, and the stable sort leaves themes of equal priority in the
  // map's order.
  std::stable_sort(themes.begin(), themes.end(),
                   [](const parts_theme_info_t& a, const parts_theme_info_t& b) { return a.priority < b.priority; });
  // The test for an empty list must come first, because size() - 1 on an unsigned 0 would wrap to
  // a huge index.
  if (themes.empty() || !poolNode(_themePool, themes.size() - 1, THEME_LAYOUT)) return;
  const float height = growInner(themes.size(), THEME_COLUMNS, _themePool[0]->getContentSize());
  for (size_t i = 0; i < themes.size(); ++i) {
    engine::Node* cell = _themePool[i].get();
    placeCell(cell, i, THEME_COLUMNS, height);
    cell->setTag(themes[i].id);
    engine::Node* thumbnail = cell->getChildByName("thumbnail");
    Common::setThemeThumbnail(thumbnail, PartsInfo::getThemeThumbnail(themes[i].theme));
    if (auto* title = cell->getChildByName<engine::Text>("txtName")) title->setString(tr(themes[i].disp_name));
    if (auto* check = checkOf(thumbnail)) {
      // No theme is marked when the list is shown: choosing a theme stores its parts one by one,
      // not the theme itself.
      check->setSelected(false);
      // Lets the scroll view receive the same touch, so a drag may start on a thumbnail. That is
      // why chooseTheme has to tell scrolls from taps.
      check->setSwallowTouches(false);
      const std::string theme = themes[i].theme;
      check->addEventListener([this, check, theme](engine::Ref*, engine::CheckBox::EventType) { chooseTheme(check, theme); });
    }
    cell->setVisible(true);
  }
}

void ConfigScene::showParts(const std::string& type) {
  const auto parts = PartsInfo::getInstance()->getListByPartsType(type);
  if (parts.empty() || !poolNode(_partsPool, parts.size() - 1, PARTS_LAYOUT)) return;
  const float height = growInner(parts.size(), PARTS_COLUMNS, _partsPool[0]->getContentSize());
  // The id stored for this part type; the cell whose part has that id starts ticked.
  const int chosen = PlayerSettings::getInstance()->getSkinParam(type);
  for (size_t i = 0; i < parts.size(); ++i) {
    engine::Node* cell = _partsPool[i].get();
    placeCell(cell, i, PARTS_COLUMNS, height);
    cell->setTag(parts[i]->id);
    engine::Node* thumbnail = cell->getChildByName("thumbnail");
    Common::setPartsThumbnail(thumbnail, PartsInfo::getPartsThumbnail(parts[i]), true, true);
    if (auto* title = cell->getChildByName<engine::Text>("txtName")) title->setString(tr(parts[i]->disp_name));
    if (auto* check = checkOf(thumbnail)) {
      check->setSelected(chosen == parts[i]->id);
      check->setSwallowTouches(false);
      const int partId = parts[i]->id;
      // The cells are shared by all part types, so the listener is set at every showing to carry
      // the id of the part now in the cell.
      check->addEventListener([this, check, partId](engine::Ref*, engine::CheckBox::EventType) { choosePart(check, partId); });
    }
    cell->setVisible(true);
  }
}

bool ConfigScene::isScroll(engine::CheckBox* check) {
  const engine::Vec2 a = check->getTouchBeganPosition(), b = check->getTouchEndPosition();
  // Straight-line distance between press and release. A move of 6 by 8 is exactly 10 and still a
  // tap; 8 by 8, about 11.3, is a scroll.
  return std::hypot(a.x - b.x, a.y - b.y) > SCROLL_TAP_LIMIT;
}

void ConfigScene::chooseTheme(engine::CheckBox* check, const std::string& theme) {
  if (isScroll(check)) {
    check->setSelected(false);
    return;
  }
  // Acts as a radio group. The tapped box is set explicitly as well, so tapping the ticked theme
  // again leaves it ticked.
  for (const engine::RefPtr<engine::Node>& cell : _themePool)
    if (auto* other = checkOf(cell->getChildByName("thumbnail"))) other->setSelected(other == check);
  // Writes one skin setting per part of the theme. A part type for which the theme has no part
  // keeps its earlier choice.
  for (const parts_info_t* part : PartsInfo::getInstance()->getListByTheme(theme))
    PlayerSettings::getInstance()->setSkinParam(part->parts_type, part->id);
}

void ConfigScene::choosePart(engine::CheckBox* check, int partId) {
  if (isScroll(check)) {
    check->setSelected(false);
    return;
  }
  // Hidden cells are left over from another part type and are skipped; showParts sets their ticks
  // anew before showing them.
  for (const engine::RefPtr<engine::Node>& cell : _partsPool)
    if (cell->isVisible())
      if (auto* other = checkOf(cell->getChildByName("thumbnail"))) other->setSelected(other == check);
  // The part's own type is the settings key, so the choice does not depend on which type button is
  // active. An id without an entry stores nothing.
  if (const parts_info_t* part = PartsInfo::getInstance()->getInfo(partId))
    PlayerSettings::getInstance()->setSkinParam(part->parts_type, part->id);
}
