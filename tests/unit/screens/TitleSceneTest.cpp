// TitleSceneTest.cpp: data repair asks first, removes the cached files only on "yes",
// counts a missing folder as removed, tries every folder, and says in its dialog
// whether it worked; the title music plays once while the title's "loop" animation repeats.
#include "ScreensTestEnv.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "layout/Timeline.h"
#include "platform/Utils.h"
#include "scenes/TitleScene.h"
#include "sound/SoundManager.h"
#include "support/SoundWatch.h"
#include "ui/Text.h"

class TitleSceneTest : public ScreensTestEnv {};

TEST_F(TitleSceneTest, RepairRemovesTheDownloadedFoldersAndKeepsTheRest) {
  // The five files lie in four top-level folders, one of them two levels deep, so the removal has
  // to take whole trees and not just the files directly inside.
  const std::vector<std::string> cached = {"music/a.ogg", "music/b.zip", "music-image/j.jpg", "artist-image/a.jpg",
                                           "skin/note/x.png"};
  for (const std::string& path : cached) {
    std::vector<uint8_t> bytes{'x'};
    ASSERT_TRUE(Utils::writeAssetFile(path, &bytes));
  }
  std::vector<uint8_t> keep{'k'};
  ASSERT_TRUE(Utils::writeAssetFile("other/keep.txt", &keep));
  EXPECT_TRUE(TitleScene::repairData());
  for (const std::string& path : cached) EXPECT_FALSE(Utils::isAssetFileExist(path)) << path;
  // Checks the folder itself, since a removal that only emptied it would still pass the loop
  // above.
  EXPECT_FALSE(std::filesystem::exists(Utils::getWritableDirectory() + "music"));
  EXPECT_TRUE(Utils::isAssetFileExist("other/keep.txt"));
  EXPECT_TRUE(TitleScene::repairData());  // nothing left to remove still succeeds
}

// "No" is answered first and "yes" second. After "no" only the layout is left under the title, so
// the second round starts from the same child count as the first. After "yes" the report stays
// open, which is why that answer has to come last.
TEST_F(TitleSceneTest, RepairAsksFirstAndRemovesNothingOnNo) {
  TitleScene* title = TitleScene::create();
  host->addChild(title);
  engine::Node* layout = title->getChildByName("title");
  ASSERT_NE(layout, nullptr);
  // The path has to lead to a Text, because the result of the cast is used without a check.
  auto text = [](engine::Node* dialog, const char* path) {
    return dynamic_cast<engine::Text*>(dialog->getChildByPath(path))->getString();
  };
  for (const char* answer : {"dialog/double/btn02", "dialog/double/btn01"}) {
    std::vector<uint8_t> bytes{'x'};
    // Written anew in each round, so that the check after the answer never depends on what the
    // round before left behind.
    ASSERT_TRUE(Utils::writeAssetFile("music/a.zip", &bytes));
    tap(layout->getChildByName("btnRepair"));
    ASSERT_EQ(title->getChildrenCount(), 2u) << "the question";
    // The dialog was added last, so it is the last child, behind the layout.
    engine::Node* question = title->getChildren().back();
    EXPECT_EQ(text(question, "dialog/txtTitle"), "データ修復");
    EXPECT_EQ(text(question, "dialog/txtComment"), TitleScene::REPAIR_CONFIRM);
    EXPECT_TRUE(Utils::isAssetFileExist("music/a.zip")) << "nothing goes before the answer";
    tap(question->getChildByPath(answer));
    const bool yes = std::string(answer).ends_with("btn01");
    EXPECT_EQ(Utils::isAssetFileExist("music/a.zip"), !yes) << answer;
    // The question closes on either answer. "No" leaves the layout alone, a count of 1, while
    // "yes" puts the report in the question's place, which makes it 2 again.
    ASSERT_EQ(title->getChildrenCount(), yes ? 2u : 1u) << "the report follows a yes only";
    if (yes) {
      EXPECT_EQ(text(title->getChildren().back(), "dialog/txtComment"), "データ修復が完了しました。");
    }
  }
}

TEST_F(TitleSceneTest, AFailedRemovalStillTriesTheOthersAndSaysSo) {
  std::vector<std::string> tried;
  // The remover is passed in, so nothing is deleted here. It records each path without the
  // writable directory in front and reports a failure for the second of the four folders. The
  // result must be false, yet the two folders after it must still have been tried, in this order.
  bool ok = TitleScene::repairData([&](const std::string& path) {
    tried.push_back(path.substr(Utils::getWritableDirectory().size()));
    return path.find("music-image") == std::string::npos;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(tried, (std::vector<std::string>{"music/", "music-image/", "artist-image/", "skin/"}));

  TitleScene* title = TitleScene::create();
  host->addChild(title);
  // The result dialog is opened directly with each outcome, and removed at the end of the round so
  // that the two never stand on top of each other.
  for (bool succeeded : {true, false}) {
    engine::Node* dialog = title->showRepairResult(succeeded);
    ASSERT_NE(dialog, nullptr);
    auto* heading = dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtTitle"));
    auto* comment = dynamic_cast<engine::Text*>(dialog->getChildByPath("dialog/txtComment"));
    EXPECT_EQ(heading->getString(), "データ修復");
    EXPECT_EQ(comment->getString(), succeeded ? "データ修復が完了しました。" : TitleScene::REPAIR_FAILED);
    dialog->removeFromParent();
  }
}

TEST_F(TitleSceneTest, TheTitleShowsTheVersionAndHidesTheUserDeletion) {
  TitleScene* title = TitleScene::create();
  host->addChild(title);
  engine::Node* layout = title->getChildByName("title");
  ASSERT_NE(layout, nullptr);
  auto* version = dynamic_cast<engine::Text*>(layout->getChildByName("txtVersion"));
  // The version is followed by the build code in brackets, so version 1.2 with build code 34 would
  // read "1.2(34)".
  EXPECT_EQ(version->getString(), std::string(build_settings::VERSION) + "(" + std::to_string(build_settings::BUILD_CODE) + ")");
  EXPECT_FALSE(layout->getChildByName("btnDeleteUser")->isVisible());
}

TEST_F(TitleSceneTest, TheTitleMusicPlaysOnceWhileTheLoopAnimationRepeats) {
  testing_support::SoundWatch sounds;
  TitleScene* title = TitleScene::create();
  host->addChild(title);
  sounds.mix();
  std::shared_ptr<sound::SoundSource> music = SoundManager::getInstance()->getBgm();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->isPlay());
  // The whole music and a second more, block by block as the device would ask.
  const long long blocks = (static_cast<long long>(music->getBuffer()->getSampleLength()) + 48000) / 384;
  // Leaves early once the music stops, so the full count is only used up when the music repeats.
  for (long long i = 0; i < blocks && music->isPlay(); ++i) sounds.mix();
  EXPECT_TRUE(music->isStop()) << "still playing at " << music->getCurrentTime() << " ms: it loops";

  // 200 frames run well past the 40 of "open", so by now the animation that follows it must be the
  // one playing.
  frames(200);  // "open" is 40 frames
  engine::Timeline* timeline = nullptr;
  // The layout may be running other actions too, so the timeline is picked out by its type.
  for (const auto& action : title->getChildByName("title")->getRunningActions())
    if (auto* found = dynamic_cast<engine::Timeline*>(action.get())) timeline = found;
  ASSERT_NE(timeline, nullptr);
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_TRUE(timeline->isLooping());
  EXPECT_TRUE(Utils::isBetweenAnimation(timeline, "loop"));
}
