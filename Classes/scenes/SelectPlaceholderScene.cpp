// SelectPlaceholderScene.cpp: the stand-in music list, drawn in the game's colours without a layout file.
#include "scenes/SelectPlaceholderScene.h"

#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Scene.h"
#include "data/MusicInfo.h"
#include "platform/ContentServer.h"
#include "platform/NativeBridgeAndroid.h"
#include "scenes/Common.h"
#include "scenes/CommonDialog.h"
#include "scenes/game/PlayData.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

// Builds a scrolling list with one row per catalogue entry and turns a press on a row's button
// into a play. init sizes the scroll area and has makeRow build each row; the buttons made there
// call startPlay, which fills the shared PlayData and then asks gPlayFactory for the next scene.
// The factory is shared by all instances and must be installed before a button is pressed, or
// startPlay ends in a dialog.
SelectPlaceholderScene::PlaySceneFactory gPlayFactory;

constexpr float kRowHeight = 64.0f;
constexpr float kListTop = 470.0f;

// The gradient runs between the two colours, so passing the same colour twice, as the pressed
// button look does, gives a flat panel.
engine::Look panelLook(engine::Color4B fill, engine::Color4B top, float radius) {
  engine::Look look;
  look.kind = engine::Look::Kind::RoundedRectangle;
  look.fill = fill;
  look.gradient = engine::Look::Gradient::Vertical;
  look.gradientTo = top;
  look.cornerRadius = radius;
  return look;
}

engine::Text* label(const std::string& text, float size, engine::Color4B color) {
  engine::Text* t = engine::Text::create(text, "", size);
  t->setTextColor(color);
  return t;
}

engine::Button* difficultyButton(const char* name, const char* title, engine::Color4B accent) {
  engine::Button* button = engine::Button::create();
  button->setName(name);
  button->setContentSize({120, 44});
  button->setNormalLook(panelLook(accent, {255, 255, 255, 255}, 12));
  engine::Look pressed = panelLook(accent, accent, 12);
  button->setPressedLook(pressed);
  button->setTitleText(title);
  button->setTitleFontSize(20);
  button->setTitleColor({10, 16, 38});
  return button;
}

}  // namespace

engine::Scene* SelectPlaceholderScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (SelectPlaceholderScene* layer = create()) scene->addChild(layer);
  return scene;
}

SelectPlaceholderScene* SelectPlaceholderScene::create() {
  auto* layer = new SelectPlaceholderScene();
  return engine::finishCreate(layer, layer->init());
}

void SelectPlaceholderScene::setPlaySceneFactory(PlaySceneFactory factory) { gPlayFactory = std::move(factory); }

bool SelectPlaceholderScene::init() {
  if (!engine::Layer::init()) return false;
  addChild(engine::LayerColor::create({10, 16, 38, 255}, 960, 540), -1);
  engine::Text* heading = label("楽曲選択", 30, {240, 244, 255, 255});
  heading->setAnchorPoint({0.0f, 0.5f});
  heading->setPosition(32, 510);
  addChild(heading);

  const auto& musics = MusicInfo::getInstance()->getInfoList();
  engine::ScrollView* list = engine::ScrollView::create();
  list->setName("musicList");
  list->setAnchorPoint({0, 0});
  list->setPosition(0, 0);
  list->setContentSize({960, kListTop + 10});
  // Never less than the visible height of 480, so a short list still hangs from the top edge: 3
  // musics need 3 * 64 + 20 = 212 and get 480, while 10 musics need 660 and scroll.
  float inner = std::max(kListTop + 10, kRowHeight * static_cast<float>(musics.size()) + 20);
  list->setInnerContainerSize({960, inner});
  addChild(list);
  // Rows are placed by their centres with y growing upwards, so the first sits half a row plus a
  // margin of 10 below the inner top. For 10 musics y runs from 618 down to 42.
  float y = inner - 10 - kRowHeight / 2;
  for (const music_info_t& music : musics) {
    list->addChild(makeRow(music.id, y));
    y -= kRowHeight;
  }
  if (musics.empty()) {
    engine::Text* none = label("楽曲がありません", 24, {140, 146, 160, 255});
    none->setPosition(480, 270);
    addChild(none);
  }
  list->jumpToTop();
  return true;
}

engine::Node* SelectPlaceholderScene::makeRow(int musicId, float y) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  engine::Node* row = engine::Node::create();
  row->setName("music_" + std::to_string(musicId));
  // 8 less than the row pitch, which leaves a gap between neighbouring panels.
  row->setContentSize({920, kRowHeight - 8});
  row->setAnchorPoint({0.5f, 0.5f});
  row->setPosition(480, y);
  row->setLook(panelLook({22, 33, 72, 255}, {44, 62, 120, 255}, 14));

  engine::Text* title = label(music->title, 22, {240, 244, 255, 255});
  title->setName("txtMusic");
  title->setAnchorPoint({0.0f, 0.5f});
  title->setPosition(20, 38);
  row->addChild(title);
  engine::Text* artist = label(music->artist_name, 16, {170, 180, 210, 255});
  artist->setName("txtArtist");
  artist->setAnchorPoint({0.0f, 0.5f});
  artist->setPosition(20, 14);
  row->addChild(artist);

  const struct {
    const char* name;
    const char* title;
    DIFFICULTY difficulty;
    int level;
    engine::Color4B accent;
  } buttons[] = {{"btnNormal", "NORMAL", DIFFICULTY_NORMAL, music->level_normal, {90, 210, 110, 255}},
                 {"btnHard", "HARD", DIFFICULTY_HARD, music->level_hard, {236, 72, 120, 255}}};
  float x = 640;
  for (const auto& b : buttons) {
    // The joined caption is a temporary that lives until this call returns, so difficultyButton
    // may use the pointer only during the call.
    engine::Button* button = difficultyButton(b.name, (std::string(b.title) + " " + std::to_string(b.level)).c_str(), b.accent);
    button->setPosition(x, 28);
    // Copied out because the buttons array is local and gone by the time a click arrives; the
    // listener holds the id and difficulty by value.
    DIFFICULTY difficulty = b.difficulty;
    button->addClickEventListener([this, musicId, difficulty](engine::Ref*) { startPlay(musicId, difficulty); });
    row->addChild(button);
    x += 140;
  }
  return row;
}

// An unknown id returns before anything is written. Otherwise PlayData is filled before the
// factory is checked, so the chosen music stays current even when no play screen opens.
void SelectPlaceholderScene::startPlay(int musicId, DIFFICULTY difficulty) {
  const music_info_t* music = MusicInfo::getInstance()->getInfo(musicId);
  if (!music) return;
  PlayData* play = PlayData::getInstance();
  play->setMusicId(musicId);
  play->setDifficulty(difficulty);
  play->setPackageName(music->hash_data);
  play->setPackagePath("music/" + music->hash_data + ".zip");
  play->setPackageAddress(ContentServer::urlOf("music/" + music->hash_data + ".zip"));
  play->setPackageKey(music->bf_key);
  play->setRetry(false);
  // Calling an empty std::function throws, so a missing factory has to be caught here.
  if (!gPlayFactory) {
    NativeBridgeAndroid::log("SELECT: no play screen is installed");
    CommonDialog::open(this, CommonDialog::SINGLE, "プレイ", "この版ではプレイ画面を開けません。", nullptr);
    return;
  }
  engine::Director::getInstance()->replaceScene(gPlayFactory());
}
