// SceneDrawerTest.cpp: a scene graph drawn through the director's draw hook:
// looks, pictures, z order, visibility, cascaded opacity and colour, clipping,
// global z, a perspective camera drawing the nodes of its flag, and the director's
// resolution policy reaching the frame.
#include <gtest/gtest.h>

#include "ReferencePictures.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/LayerColor.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "base/Sprite.h"
#include "layout/LayoutReader.h"
#include "platform/FileUtils.h"
#include "render/SceneDrawer.h"
#include "ui/ScrollView.h"
#include "support/SurfaceCompare.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"
#include "ui/WidgetDrawing.h"

namespace {

using namespace engine;

constexpr auto kPlayFlag = CameraFlag::USER2;  // 4, as the play scene uses it

struct Changes {
  float panelShift = 0.0f;
  bool hideRing = false;
  bool withCamera = true;
};

Node* shape(Look::Kind kind, Color4B fill, float x, float y, float w, float h) {
  Node* node = Node::create();
  Look look;
  look.kind = kind;
  look.fill = fill;
  look.cornerRadius = 20;
  look.thickness = 18;
  node->setLook(look);
  node->setPosition(x, y);
  node->setContentSize(Size(w, h));
  return node;
}

class SceneDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picture = render_test::writeTestPicture(testing_support::makeTempDir("scene"));
    RendererConfig config;
    config.headless = true;
    ASSERT_TRUE(renderer.init(config));
    drawer.install(*Director::getInstance());
    drawer.setClipTest([](const Node& n) { return n.getName() == "clip"; });
  }
  void TearDown() override {
    drawer.uninstall();
    testing_support::resetEngine();
  }

  Scene* build(const Changes& c) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(16, 24, 48, 255)));

    Node* panel = shape(Look::Kind::RoundedRectangle, Color4B(48, 200, 232, 255), 60 + c.panelShift, 300, 300, 180);
    panel->setOpacity(128);  // cascades to the circle
    panel->addChild(shape(Look::Kind::Circle, Color4B(255, 255, 255, 255), 200, 40, 100, 100));
    panel->addChild(shape(Look::Kind::Rectangle, Color4B(232, 184, 48, 255), -30, -30, 90, 90), -1);  // under the panel
    scene->addChild(panel);

    Sprite* sprite = Sprite::create(picture);
    sprite->setPosition(560, 400);
    sprite->setRotation(20);
    sprite->setScale(1.5f);
    sprite->setColor(Color3B(255, 160, 160));
    scene->addChild(sprite);

    Node* ring = shape(Look::Kind::Ring, Color4B(255, 255, 255, 255), 720, 330, 140, 140);
    Look ringLook = ring->getLook();
    ringLook.gradient = Look::Gradient::Vertical;
    ringLook.gradientTo = Color4B(72, 200, 96, 255);
    ring->setLook(ringLook);
    ring->setVisible(!c.hideRing);
    scene->addChild(ring);

    Node* hidden = shape(Look::Kind::Rectangle, Color4B(255, 0, 0, 255), 0, 0, 960, 540);
    hidden->setVisible(false);
    scene->addChild(hidden);

    Node* clip = shape(Look::Kind::Rectangle, Color4B(40, 40, 60, 255), 60, 60, 220, 140);
    clip->setName("clip");
    clip->addChild(shape(Look::Kind::Circle, Color4B(200, 96, 200, 255), 60, -60, 260, 260));
    scene->addChild(clip);

    // Drawn first in the tree but lifted above everything by its global z.
    Node* lifted = shape(Look::Kind::Rectangle, Color4B(255, 255, 255, 255), 250, 170, 60, 60);
    lifted->setGlobalZOrder(1);
    scene->addChild(lifted, -5);

    Sprite* road = Sprite::create(picture);
    road->setAnchorPoint(Vec2(0.5f, 0.0f));
    road->setContentSize(Size(320, 320));
    road->setPosition(700, 10);
    road->setRotation3D(Vec3(-55, 0, 0));
    road->setCameraMask(static_cast<unsigned short>(kPlayFlag));
    scene->addChild(road);

    if (c.withCamera) {
      float zEye = Director::getInstance()->getZEye();
      Camera* camera = Camera::createFacingScreen(Size(960, 540), zEye, kPlayFlag);
      camera->setDepth(20);
      scene->addChild(camera);
    }
    return scene;
  }

  SDL_Surface* render(const Changes& c) {
    Director* d = Director::getInstance();
    d->end();
    d->runWithScene(build(c));
    d->mainLoop(1.0f / 60);
    return renderer.readFrame();
  }

  Renderer renderer;
  SceneDrawer drawer{renderer};
  std::string picture;
};

TEST_F(SceneDrawerTest, SceneMatchesTheReferenceAndMovedOrHiddenNodesDoNot) {
  SDL_Surface* drawn = render({});
  ASSERT_NE(drawn, nullptr);
  SDL_Surface* reference = render_test::loadReference(testing_support::dataPath("render/scene.png"), drawn);
  ASSERT_NE(reference, nullptr) << "tests/data/render/scene.png missing";
  EXPECT_LE(testing_support::compareSurfaces(drawn, reference, 8).differing, 50);
  for (Changes changed : {Changes{5.0f, false, true}, Changes{0.0f, true, true}, Changes{0.0f, false, false}}) {
    SDL_Surface* other = render(changed);
    EXPECT_GT(testing_support::compareSurfaces(other, reference, 8).differing, 50)
        << "shift " << changed.panelShift << " ring hidden " << changed.hideRing << " camera " << changed.withCamera;
    SDL_FreeSurface(other);
  }
  SDL_FreeSurface(reference);
  SDL_FreeSurface(drawn);
}

TEST_F(SceneDrawerTest, OrderVisibilityOpacityAndClipping) {
  SDL_Surface* s = render({});
  auto at = [&](int x, int y) { return render_test::pixelAt(s, x, 539 - y); };  // design coordinates
  // The hidden full-screen red rectangle left no trace.
  EXPECT_EQ(at(5, 530).r, 16);
  // Half-transparent panel over navy; its child below z 0 (half gold, cascaded) lies under it.
  SDL_Color panel = at(150, 400);
  EXPECT_NEAR(panel.r, (48 + 16) / 2, 2);
  EXPECT_NEAR(panel.b, (232 + 48) / 2, 2);
  EXPECT_NEAR(at(40, 280).r, (232 + 16) / 2, 2);             // gold alone
  EXPECT_NEAR(at(100, 340).r, (48 + (232 + 16) / 2) / 2, 2);  // the panel over the gold, not under it
  // The circle inherits the panel's opacity: half white over the panel.
  SDL_Color circle = at(310, 390);
  EXPECT_GT(circle.r, 130);
  EXPECT_LT(circle.r, 200);
  // Clipped: the purple circle inside the box, not below it.
  EXPECT_EQ(at(150, 70).r, 200);
  EXPECT_EQ(at(150, 50).r, 16);
  // The lifted rectangle sits above the clip box it overlaps.
  EXPECT_EQ(at(270, 180).r, 255);
  SDL_FreeSurface(s);
}

TEST_F(SceneDrawerTest, PictureSizesItsSpriteAndThePurgeEmptiesTheCaches) {
  SDL_Surface* s = render({});
  SDL_FreeSurface(s);
  Node* sprite = Director::getInstance()->getRunningScene()->getChildren()[3];
  EXPECT_EQ(sprite->getContentSize(), Size(64, 64));
  EXPECT_GT(renderer.textures().size(), 0u);
  Director::getInstance()->purgeCachedData();
  EXPECT_EQ(renderer.textures().size(), 0u);
}

// A screen as the game builds them: a layout file with a panel, labels, a bar,
// a button, a text field's hint, a scroll view clipping its rows and a tilted picture.
TEST_F(SceneDrawerTest, LayoutScreenMatchesItsReference) {
  WidgetDrawing::install(drawer);
  FileUtils* files = FileUtils::getInstance();
  std::vector<std::string> searchPaths = files->getSearchPaths();
  files->addSearchPath(picture.substr(0, picture.rfind('/')));
  auto renderLayout = [&](const std::function<void(Node*)>& change) {
    Director* d = Director::getInstance();
    d->end();
    Scene* scene = Scene::create();
    Node* layout = LayoutReader::createNode(testing_support::dataPath("render/screen.csb"));
    EXPECT_NE(layout, nullptr);
    if (!layout) return static_cast<SDL_Surface*>(nullptr);
    change(layout);
    scene->addChild(layout);
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
    return renderer.readFrame();
  };
  SDL_Surface* drawn = renderLayout([](Node*) {});
  ASSERT_NE(drawn, nullptr);
  SDL_Surface* reference = render_test::loadReference(testing_support::dataPath("render/screen.png"), drawn);
  ASSERT_NE(reference, nullptr) << "tests/data/render/screen.png missing";
  EXPECT_LE(testing_support::compareSurfaces(drawn, reference, 8).differing, 50);

  std::vector<std::function<void(Node*)>> changes = {
      [](Node* root) { root->getChildByName("panel")->setPositionX(46); },
      [](Node* root) { root->getChildByPath("scroll/dot")->setVisible(false); },
      [](Node* root) { static_cast<ScrollView*>(root->getChildByName("scroll"))->setClippingEnabled(false); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    SDL_Surface* other = renderLayout(changes[i]);
    EXPECT_GT(testing_support::compareSurfaces(other, reference, 8).differing, 50) << "change " << i;
    SDL_FreeSurface(other);
  }
  files->setSearchPaths(searchPaths);
  SDL_FreeSurface(reference);
  SDL_FreeSurface(drawn);
}

TEST_F(SceneDrawerTest, TextureRectanglesCutAndRepeatThePicture) {
  Director* d = Director::getInstance();
  d->end();
  Scene* scene = Scene::create();
  Sprite* repeated = Sprite::create(picture);  // two pictures side by side
  repeated->setAnchorPoint(Vec2::ZERO);
  repeated->setTextureRect(Rect(0, 0, 128, 64));
  repeated->setPosition(100, 100);
  scene->addChild(repeated);
  Sprite* corner = Sprite::create(picture);  // the top-right quarter, stretched
  corner->setAnchorPoint(Vec2::ZERO);
  corner->setTextureRect(Rect(32, 0, 32, 32));
  corner->setContentSize(Size(64, 64));
  corner->setPosition(300, 100);
  scene->addChild(corner);
  Sprite* absurd = Sprite::create(picture);
  absurd->setTextureRect(Rect(0, 0, 1e7f, 1e7f));
  absurd->setScale(1e-5f);
  scene->addChild(absurd);
  d->runWithScene(scene);
  setLogQuiet(true);
  d->mainLoop(1.0f / 60);
  setLogQuiet(false);
  SDL_Surface* s = renderer.readFrame();
  auto at = [&](int x, int y) { return render_test::pixelAt(s, x, 539 - y); };
  EXPECT_EQ(repeated->getContentSize(), Size(128, 64));
  for (int y : {110, 150}) {
    for (int x : {110, 140}) {
      SDL_Color left = at(x, y), right = at(x + 64, y);
      EXPECT_EQ(left.r, right.r) << x << "," << y;
      EXPECT_EQ(left.b, right.b) << x << "," << y;
    }
  }
  SDL_Color quarter = at(340, 140);
  EXPECT_EQ(quarter.r, 240);  // top-right quadrant: magenta
  EXPECT_EQ(quarter.b, 220);
  SDL_FreeSurface(s);
}

// The director says which policy fits the design area to the output; the frames drawn follow it.
TEST(SceneDrawerPolicy, TheDirectorsPolicyPlacesTheDrawnDesignArea) {
  Renderer renderer;
  RendererConfig config;
  config.headless = true;
  config.outputWidth = 1280;  // wider than 16:9
  ASSERT_TRUE(renderer.init(config));
  SceneDrawer drawer(renderer);
  Director* d = Director::getInstance();
  drawer.install(*d);
  d->runWithScene(Scene::create());
  struct Case {
    ResolutionPolicy policy;
    PixelRect area;
  } cases[] = {
      {ResolutionPolicy::EXACT_FIT, {0, 0, 1280, 540}},
      {ResolutionPolicy::SHOW_ALL, {160, 0, 960, 540}},  // pillars on both sides
  };
  for (const Case& c : cases) {
    d->setDesignResolutionSize(kDefaultDesignWidth, kDefaultDesignHeight, c.policy);
    d->mainLoop(1.0f / 60);
    const PixelRect area = renderer.viewport().designArea();
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.w, c.area.w);
    EXPECT_EQ(area.h, c.area.h);
  }
  d->end();
  drawer.uninstall();
}

}  // namespace
