// PlayFieldLookTest.cpp: renders a play in progress with each skin theme offscreen;
// the frames must show a field (not one flat colour) and differ between themes.
// The frames are kept as PNGs in the build tree for a person to look at.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "layout/Timeline.h"
#include "platform/FileUtils.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "scenes/game/BackGroundController.h"
#include "scenes/game/ComboEvent.h"
#include "scenes/game/EffectController.h"
#include "scenes/game/Flagger.h"
#include "scenes/game/GamePlayField.h"
#include "scenes/game/GameWorld.h"
#include "scenes/game/IOController.h"
#include "scenes/game/Judge.h"
#include "scenes/game/PlayFieldHost.h"
#include "scenes/game/SequenceObject.h"
#include "scenes/game/RoadController.h"
#include "data/PlayerSettings.h"
#include "support/SurfaceCompare.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/WidgetDrawing.h"

using namespace engine;

// fontconfig keeps its configuration cache for the life of the process; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace {

// Has to be the bit of CameraFlag::USER2, the flag of the camera made in build(): a camera draws
// only nodes whose mask shares its bit.
constexpr unsigned short kPlayMask = 4;
constexpr float kJudgeLine = 162.0f;
// An index, not an angle. It feeds both roadDegreeOf() and degreeRateOf(), so the road's tilt and
// the width of its lanes stay in step.
constexpr int kTilt = 4;  // -45 degrees

// Answers the components' questions from plain pointers that build() fills in; it owns none of
// them. The control calls do nothing, so a component asking to pause or leave cannot disturb the
// frame being made.
class LookHost : public PlayFieldHost {
 public:
  ComboEvent* getComboEvent() override { return comboEvent; }
  Flagger* getFlagger() override { return flagger; }
  Node* getGameLayout() override { return layout; }
  Vec2 getObjectPosition(const std::string& name) override {
    Node* n = layout ? layout->getChildByName(name) : nullptr;
    // A missing layout or an unknown name gives (0, 0) instead of a null access.
    return n ? n->getPosition() : Vec2();
  }
  float getJudgeLinePos() override { return kJudgeLine; }
  void pauseGame() override {}
  void resumeGame() override {}
  void retry() override {}
  void exit() override {}
  void end() override {}

  ComboEvent* comboEvent = nullptr;
  Flagger* flagger = nullptr;
  Node* layout = nullptr;
};

// A note layout placed on the road as the scrolling objects place theirs.
Node* addNote(Node* road, const std::string& kind, int lane, float y, float bodyLength = 0) {
  Node* holder = Node::create();
  // Lanes are 128 units apart, and this is a lane's centre: lane 0 is at 96, lane 3 at 480, the
  // middle of the 960 wide design, and lane 6 at 864.
  holder->setPosition(128.0f * static_cast<float>(lane) + 96.0f, y);
  if (bodyLength > 0) {
    Node* body = Utils::createCSNode("note/long.csb");
    if (body) {
      SequenceObject::setSpriteRepeat(body, bodyLength);
      // Added before the head, so the head is drawn over the lower end of the body.
      holder->addChild(body);
    }
  }
  Timeline* animation = nullptr;
  if (Node* head = Utils::createCSNodeWithTimeline("note/" + kind + ".csb", &animation)) {
    holder->addChild(head);
    if (animation) animation->play("loop", true);
  }
  road->addChild(holder, GameWorld::ORDER_OBJECTS);
  return holder;
}

void addLine(Node* road, const std::string& file, float y) {
  if (Node* line = Utils::createCSNode(file)) {
    line->setPosition(480, y);
    road->addChild(line, GameWorld::ORDER_OBJECTS);
  }
}

// Makes one picture per call of render(): it ends the running scene, has build() assemble a new
// one for the theme, feeds it a score, a combo and verdicts, runs a few frames and reads the
// result back. renderMoment() starts from that same state and pushes it on to a start, fever,
// pause or end. The component pointers are shared between these steps and are valid only for the
// latest scene.
class PlayFieldLook : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string skins = testing_support::buildPath("Resources/parts/skin");
    // Google Test still calls TearDown() after a skip, so everything there also has to work when
    // nothing below this line has run.
    if (!std::filesystem::exists(skins)) GTEST_SKIP() << "no generated skins under " << skins;
    dir = testing_support::makeTempDir("playfield_look");
    NativeBridgeAndroid::setFileEnabled(false);
    setLogQuiet(true);
    FileUtils::getInstance()->setWritablePath(dir + "/");
    ASSERT_TRUE(KeyValueStore::getInstance()->open(dir + "/store.db"));
    RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    drawer.install(*Director::getInstance());
    WidgetDrawing::install(drawer);  // texts and bars as the game draws them
  }
  void TearDown() override {
    // The drawer lets go of the director before the engine is reset. The host is cleared after
    // that, so components destroyed with the scene can still reach it, and no pointer to this
    // fixture's member outlives the test.
    drawer.uninstall();
    testing_support::resetEngine();
    PlayFieldHost::setCurrent(nullptr);
    PlayerSettings::releaseInstance();
    setLogQuiet(false);
  }

  Scene* build(const std::string& theme) {
    // The theme's folder is searched first and the common one second, so a file found in both
    // comes from the theme. This has to be set before the first layout is loaded.
    FileUtils::getInstance()->setSearchPaths({testing_support::buildPath("Resources/parts/skin/" + theme + "/res"),
                                             testing_support::buildPath("Resources")});
    // Set before the components are created, so one that asks for the current host while being
    // built gets this one.
    PlayFieldHost::setCurrent(&host);
    Scene* scene = Scene::create();
    host.layout = Utils::createCSNode("res/game/game.csb");
    EXPECT_NE(host.layout, nullptr);
    if (!host.layout) return scene;
    scene->addChild(host.layout);
    host.comboEvent = ComboEvent::create();
    scene->addChild(host.comboEvent);
    background = BackGroundController::create();
    host.layout->getChildByName("backNode")->addChild(background);
    world = GameWorld::create();
    host.layout->getChildByName("gameNode")->addChild(world);
    road = RoadController::create();
    world->getRoadNode()->addChild(road, GameWorld::ORDER_ROAD);
    addField(world->getRoadNode());
    io = IOController::create();
    scene->addChild(io);
    host.flagger = Flagger::create();
    scene->addChild(host.flagger);
    world->setDegree(GamePlayField::roadDegreeOf(kTilt));
    world->setLaneScale(Judge::degreeRateOf(kTilt));

    float zEye = Director::getInstance()->getZEye();
    Camera* camera = Camera::createFacingScreen(Size(960, 540), zEye, CameraFlag::USER2);
    camera->setDepth(20);
    scene->addChild(camera);
    // Applies to the children present at this moment, so it stands after the last addChild(); a
    // node added later by hand would keep its own mask and be missed by the camera.
    scene->setCameraMask(kPlayMask, true);
    return scene;
  }

  // Notes of every kind on their way to the judge line, as mid-play.
  static void addField(Node* roadNode) {
    if (Node* judgeLine = Utils::createCSNode("judge_line/judge_line.csb")) {
      judgeLine->setPosition(480, kJudgeLine);
      roadNode->addChild(judgeLine, GameWorld::ORDER_OBJECTS);
    }
    addLine(roadNode, "bar/bar.csb", 700);
    addLine(roadNode, "bar/beat.csb", 1100);
    addLine(roadNode, "bar/beat.csb", 1500);
    addNote(roadNode, "single", 0, 420);
    addNote(roadNode, "single", 6, 780);
    addNote(roadNode, "single", 4, 260);
    addNote(roadNode, "same_left", 1, 900);
    addNote(roadNode, "same_right", 2, 900);
    addNote(roadNode, "same_left", 4, 1250);
    addNote(roadNode, "same_between", 5, 1250);
    addNote(roadNode, "same_right", 6, 1250);
    addNote(roadNode, "chain", 2, 560);
    addNote(roadNode, "chain", 3, 640);
    addNote(roadNode, "chain", 4, 720);
    addNote(roadNode, "single", 3, kJudgeLine, 700);  // a long note being held
    addNote(roadNode, "single", 0, 1500, 600);
  }

  // The moments that frame a play, over the same field.
  SDL_Surface* renderMoment(const std::string& theme, const std::string& moment) {
    // Called for the scene it leaves behind, not for its picture, which is freed at once. Each
    // moment thus starts from a new mid-play state, untouched by the one before.
    SDL_Surface* first = render(theme);
    SDL_FreeSurface(first);
    Director* d = Director::getInstance();
    if (moment == "ready") {
      host.flagger->startGame();
      for (int i = 0; i < 30; ++i) d->mainLoop(1.0f / 60);
    } else if (moment == "fever") {
      for (int i = 0; i < 90; ++i) {
        // The first value climbs over 60 frames and the second over 15, each then starting again.
        // After 90 frames they stand at 29/60 and 14/15, so neither is at zero in the picture.
        background->update(true, static_cast<float>(i % 60) / 60.0f, static_cast<float>(i % 15) / 15.0f);
        d->mainLoop(1.0f / 60);
      }
    } else if (moment == "pause") {
      host.flagger->stopGame();
      d->mainLoop(1.0f / 60);
    } else if (moment == "end") {
      host.flagger->endGame(RESULT_PFC);
      for (int i = 0; i < 40; ++i) d->mainLoop(1.0f / 60);
    }
    return renderer.readFrame();
  }

  SDL_Surface* render(const std::string& theme) {
    Director* d = Director::getInstance();
    d->end();
    d->runWithScene(build(theme));
    d->mainLoop(1.0f / 60);
    io->setScore(123450);
    io->setGaugeRate(0.78f);
    // Counts up one by one as a play does, instead of jumping to 57, so the combo display passes
    // through each number on the way.
    for (int c = 1; c <= 57; ++c) host.comboEvent->update(c);
    io->setCombo(57);
    EffectController* effects = world->getEffectController();
    effects->playEffect(1, JUDGE_PERFECT, false);
    effects->playEffect(3, JUDGE_PERFECT, true);
    effects->playEffect(5, JUDGE_GREAT, false);
    effects->playEffect(6, JUDGE_GOOD, false);
    effects->playEffect(0, JUDGE_MISS, false);
    road->openLane(3);
    road->openLane(1);
    for (int i = 0; i < 6; ++i) d->mainLoop(1.0f / 60);
    // Moves the HUD alone on by another 0.2 s, while the effects and the open lanes stay as they
    // are. The frame after it draws the result.
    for (int i = 0; i < 12; ++i) io->update(1.0f / 60);
    d->mainLoop(1.0f / 60);
    return renderer.readFrame();
  }

  static std::string save(SDL_Surface* frame, const std::string& name) {
    const std::string out = testing_support::buildPath("playfield-look-" + name + ".png");
    IMG_SavePNG(frame, out.c_str());
    return out;
  }

  static size_t distinctColours(SDL_Surface* s) {
    std::set<uint32_t> colours;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y += 4) {
      // Rows are found by pitch, since it may be larger than the width in bytes. Reading whole
      // uint32_t values relies on four bytes per pixel. Every fourth pixel both ways is taken, one
      // in sixteen.
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; x += 4) colours.insert(row[x]);
    }
    SDL_UnlockSurface(s);
    return colours.size();
  }

  std::string dir;
  Renderer renderer;
  // Keeps a reference to the renderer, so it has to be declared after it: members are built in
  // this order and destroyed in reverse.
  SceneDrawer drawer{renderer};
  LookHost host;
  BackGroundController* background = nullptr;
  GameWorld* world = nullptr;
  RoadController* road = nullptr;
  IOController* io = nullptr;
};

}  // namespace

TEST_F(PlayFieldLook, MidPlayFramesShowAFieldAndDifferBetweenThemes) {
  SDL_Surface* standard = render("standard");  // RGBA32, ours to free
  ASSERT_NE(standard, nullptr);
  save(standard, "standard");
  // The second render replaces the scene, but the first surface is a separate copy and can still
  // be compared.
  SDL_Surface* crystal = render("crystal");
  ASSERT_NE(crystal, nullptr);
  save(crystal, "crystal");
  EXPECT_GT(distinctColours(standard), 200u);
  EXPECT_GT(distinctColours(crystal), 200u);
  EXPECT_GT(testing_support::compareSurfaces(standard, crystal).fraction(), 0.3);
  SDL_FreeSurface(standard);
  SDL_FreeSurface(crystal);
}

TEST_F(PlayFieldLook, ReadyFeverPauseAndEndChangeTheFrame) {
  SDL_Surface* play = render("standard");
  ASSERT_NE(play, nullptr);
  for (const char* moment : {"ready", "fever", "pause", "end"}) {
    SDL_Surface* frame = renderMoment("standard", moment);
    ASSERT_NE(frame, nullptr) << moment;
    save(frame, std::string("standard-") + moment);
    // The limit is lower than between themes because the skin and the field are the same; only
    // what the moment adds or moves can differ.
    EXPECT_GT(testing_support::compareSurfaces(play, frame).fraction(), 0.05) << moment;
    SDL_FreeSurface(frame);
  }
  SDL_FreeSurface(play);
}
