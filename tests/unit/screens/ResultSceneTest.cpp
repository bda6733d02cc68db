// ResultSceneTest.cpp: the count-up's frames and ticks, what the screen shows of the
// play, the best-result store and the new-record rule with its animation and sounds,
// an autoplay kept out of the store, the interstitial interval and careless ad
// answers with the recording ads service, and the share text.
#include "ScreensTestEnv.h"

#include <algorithm>
#include <memory>

#include <filesystem>

#include "platform/FirebaseManager.h"
#include "platform/NativeBridge.h"
#include "render/Renderer.h"
#include "render/SceneDrawer.h"
#include "data/PlayerSettings.h"
#include "scenes/ResultScene.h"
#include "scenes/ResultTimingPanel.h"
#include "scenes/game/Judge.h"
#include "ui/Button.h"
#include "scenes/ScoreIncrementer.h"
#include "scenes/SelectScene.h"
#include "support/RecordingAdsService.h"
#include "support/SoundWatch.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

// Steps a count-up node and the result screen frame by frame on the virtual clock and checks what
// they show, store and ask of the ads service and the host bridge. One fixture hangs incrementers
// on the host scene; the other fills the singletons with a song, its artist and an ads service,
// then swaps in a result scene. A result test must set the play in PlayData before show(), because
// the first frame already stores the best and fills the labels. Best scores, offsets and the play
// count carry over from one show() to the next within a test, and several tests depend on that
// order.
class ScoreIncrementerTest : public ScreensTestEnv {
 protected:
  // Counts from 0 to `to` over a nominal 30 frames once the delay is over. The step is `to` / 30
  // but at least 1, so 900000 gives 30000, while 20 and 0 both give 1.
  ScoreIncrementer* make(int to, int delayFrames) {
    ScoreIncrementer* inc = ScoreIncrementer::create();
    host->addChild(inc);
    inc->setup(nullptr, 0, to, 30, delayFrames, [this] { ++doneCalls; });
    return inc;
  }
  int doneCalls = 0;
};

TEST_F(ScoreIncrementerTest, NineHundredThousandCountsInStepsOf30000AfterAQuarterSecond) {
  ScoreIncrementer* inc = make(900000, 15);
  EXPECT_EQ(inc->getStep(), 30000);
  frames(14);
  EXPECT_EQ(inc->getCurrent(), 0);  // still in the 15-frame delay
  int counting = 0;
  // The cap of 100 ends the loop if the count never finishes, so a fault shows as a failed
  // expectation and not as a hang.
  while (!inc->isDone() && counting < 100) {
    frames(1);
    // Frames that still show 0 belong to the delay and are left out, so the total is the counting
    // frames alone: 900000 / 30000 = 30.
    if (inc->getCurrent() > 0) ++counting;
  }
  EXPECT_EQ(counting, 30);
  EXPECT_EQ(inc->getCurrent(), 900000);
  EXPECT_EQ(inc->getTicks(), 29);  // every counting frame but the last
  EXPECT_EQ(doneCalls, 1);
  // Ten more frames after the end prove that the done callback is not called again.
  frames(10);
  EXPECT_EQ(doneCalls, 1);
}

TEST_F(ScoreIncrementerTest, ASmallBonusCountsOneAFrameAndZeroEndsAtOnceWithoutATick) {
  ScoreIncrementer* bonus = make(20, 0);
  EXPECT_EQ(bonus->getStep(), 1);
  int counting = 0;
  while (!bonus->isDone() && counting < 100) {
    frames(1);
    ++counting;
  }
  EXPECT_LE(counting, 21);  // 20 counting frames, plus at most the frame the delay ran out
  // Twenty steps of 1 give 19 ticks, because the step that reaches the target is silent, as with
  // the 29 ticks for 30 steps above.
  EXPECT_EQ(bonus->getTicks(), 19);

  ScoreIncrementer* zero = make(0, 0);
  EXPECT_EQ(zero->getStep(), 1);
  frames(3);
  EXPECT_TRUE(zero->isDone());
  EXPECT_EQ(zero->getCurrent(), 0);
  EXPECT_EQ(zero->getTicks(), 0);
}

// Puts one song and its artist in the data singletons and an ads service that records its calls in
// FirebaseManager, then shows result scenes for plays set in PlayData.
class ResultSceneTest : public ScreensTestEnv {
 protected:
  void SetUp() override {
    // The base comes first: it opens the store in a fresh directory and starts the host scene that
    // show() later replaces.
    ScreensTestEnv::SetUp();
    music_info_t music;
    music.id = 501;
    // Must equal the artist_id below, which links the song to its artist.
    music.user_id = 10;
    music.title = "星降る交差点";
    music.artist_name = "星野ミライ";
    music.tweet_option = "#星降る";
    music.level_normal = 5;
    music.level_hard = 9;
    MusicInfo::getInstance()->addMusicInfo(&music);
    artist_info_t artist;
    artist.artist_id = 10;
    ArtistInfo::getInstance()->addArtistInfo(&artist);
    PlayData::getInstance()->setMusicId(501);
    PlayData::getInstance()->setDifficulty(DIFFICULTY_HARD);
    // False means the service has no ad to give, so by default leaving the screen is not held up
    // by a shown ad.
    auto service = std::make_unique<testing_support::RecordingAdsService>(false);
    // The raw pointer is taken before the move, since the manager owns the service afterwards. A
    // test that installs another service must point `ads` at the new one.
    ads = service.get();
    FirebaseManager::getInstance()->setAdsService(std::move(service));
  }
  void TearDown() override {
    // The engine is reset before the manager is released, so that screens using the ads service
    // are gone before the service is.
    ScreensTestEnv::TearDown();
    FirebaseManager::releaseInstance();
  }

  // Each call builds a new scene and so records the current play again: calling it twice with the
  // same result tests an equal score, and the play count rises by one for a play that is not
  // autoplayed. The frame makes the scene change take effect; the screen is the scene's first
  // child, and the result is null if that child is of another type.
  ResultScene* show() {
    engine::Director::getInstance()->replaceScene(ResultScene::createScene());
    frames(1);
    return dynamic_cast<ResultScene*>(running()->getChildren().at(0));
  }
  static bool onSelect() {
    return running() && !running()->getChildren().empty() &&
           dynamic_cast<SelectScene*>(running()->getChildren()[0]) != nullptr;
  }
  // A missing label gives a text that names its path, so the failed comparison tells which node
  // was not found instead of crashing on null.
  static std::string label(engine::Node* top, const std::string& path) {
    auto* text = dynamic_cast<engine::Text*>(top->getChildByPath(path));
    return text ? text->getString() : "(no label " + path + ")";
  }
  // Frames, each followed by one block of sound, as in a headless run of the game.
  static void framesWithSound(testing_support::SoundWatch& sounds, int n) {
    for (int i = 0; i < n; ++i) {
      frames(1);
      sounds.mix();
    }
  }
  // Up to the reveal, the middle panel's "show" and the record's "open" after it.
  static constexpr int FRAMES_TO_RECORD = 15 + 30 + 15 + 30 + 30 + 40;

  // Counts attempts, not ads shown: a call counts when its text starts with the initialize name,
  // whatever follows it. The count covers just the service that `ads` points at now, so it starts
  // again at 0 when a test installs another.
  int interstitials() const {
    return static_cast<int>(std::count_if(ads->calls().begin(), ads->calls().end(), [](const std::string& call) {
      return call.rfind("interstitial.initialize", 0) == 0;
    }));
  }

  // Not owned; valid as long as FirebaseManager keeps the service.
  testing_support::RecordingAdsService* ads = nullptr;
};

TEST_F(ResultSceneTest, CountsUpStoresTheBestAndRevealsTheButtons) {
  // After the outcome and the note total come perfect, great, good, miss and the longest combo.
  // With 10 greats and no miss this is a full combo but not all perfect, hence combo grade 1
  // below; all perfect gives 2.
  PlayData::getInstance()->setResult(RESULT_CLEARED, 100, 90, 10, 0, 0, 100);
  ResultScene* result = show();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->getNode("front")->isVisible());
  // Read after a single frame, so the best is in the store well before the count-up ends and does
  // not depend on the player waiting for it.
  const play_result_t stored = PlayerData::getInstance()->getPlayResult(501, DIFFICULTY_HARD);
  EXPECT_EQ(stored.score, PlayData::getInstance()->getTotalScore());
  EXPECT_EQ(stored.combo_grade, 1);
  EXPECT_TRUE(result->isNewRecord());
  EXPECT_TRUE(result->getNode("top")->getChildByName("record") == result->getNode("record"));

  // Two rounds of 15 frames of waiting and 30 of counting, for the raw score and the combo bonus,
  // and 5 to spare: 95 frames.
  frames(15 + 30 + 15 + 30 + 5);
  EXPECT_TRUE(result->isRevealed());
  EXPECT_TRUE(result->getNode("front")->isVisible());
  EXPECT_EQ(result->getIncrementer("raw")->getCurrent(), PlayData::getInstance()->getScore());
  EXPECT_EQ(result->getIncrementer("combo")->getCurrent(), PlayData::getInstance()->getComboBonus());
  auto* level = dynamic_cast<engine::Text*>(result->getNode("top")->getChildByPath("middleNode/diff/txt_level"));
  ASSERT_NE(level, nullptr);
  // The hard level from SetUp, not the normal 5, because the play's difficulty is hard.
  EXPECT_EQ(level->getString(), "9");
}

TEST_F(ResultSceneTest, TheScreenShowsTheCountsThePictureAndTheFullComboOfThePlay) {
  struct Case {
    DIFFICULTY difficulty;
    int64_t perfect, great, good, miss, maxCombo;
    const char* picture;
    bool fullCombo;
  } cases[] = {
      {DIFFICULTY_NORMAL, 50, 30, 15, 5, 60, "resources/label_result_normal.png", false},  // a miss: no mark
      {DIFFICULTY_HARD, 70, 20, 10, 0, 100, "resources/label_result_hard.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    PlayData::getInstance()->setDifficulty(c.difficulty);
    PlayData::getInstance()->setResult(RESULT_CLEARED, 100, c.perfect, c.great, c.good, c.miss, c.maxCombo);
    // The next show() replaces this scene, so the nodes reached through `top` are used within this
    // pass alone.
    engine::Node* top = show()->getNode("top");
    EXPECT_EQ(label(top, "middleNode/txtPerfect"), std::to_string(c.perfect));
    EXPECT_EQ(label(top, "middleNode/txtGreat"), std::to_string(c.great));
    EXPECT_EQ(label(top, "middleNode/txtGood"), std::to_string(c.good));
    EXPECT_EQ(label(top, "middleNode/txtNg"), std::to_string(c.miss));
    EXPECT_EQ(label(top, "middleNode/txtCombo"), std::to_string(c.maxCombo));
    EXPECT_EQ(label(top, "middleNode/txtTotalNotes"), "/100");
    auto* mode = dynamic_cast<engine::ImageView*>(top->getChildByPath("header/imgMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getTexture(), c.picture);
    EXPECT_EQ(top->getChildByPath("middleNode/fullcomboNode")->isVisible(), c.fullCombo);
  }
}

TEST_F(ResultSceneTest, ANewRecordOpensTheRecordAfterTheRevealWithTheClearSound) {
  testing_support::SoundWatch sounds;
  PlayData::getInstance()->setResult(RESULT_CLEARED, 100, 80, 10, 5, 5, 60);
  const int64_t total = PlayData::getInstance()->getTotalScore();
  for (bool newRecord : {true, false}) {  // the second play's equal total is no record
    SCOPED_TRACE(newRecord ? "new record" : "equal to the best");
    // Clears the counts of the pass before, so that the exact numbers below speak of this screen
    // only.
    sounds.forget();
    ResultScene* result = show();
    ASSERT_EQ(result->isNewRecord(), newRecord);
    engine::Node* record = result->getNode("record");
    // The badge is set on the first frame, while the record node around it is faded in later; the
    // two are therefore checked at different times.
    EXPECT_EQ(record->getChildByName("newRecord")->isVisible(), newRecord);
    framesWithSound(sounds, FRAMES_TO_RECORD);
    ASSERT_TRUE(result->isRevealed());
    EXPECT_GT(sounds.started("point"), 0) << "the count-up ticks";
    EXPECT_EQ(sounds.started("rank"), 1);
    EXPECT_EQ(sounds.started("clear"), newRecord ? 1 : 0);
    EXPECT_EQ(record->getOpacity(), newRecord ? 255 : 0) << "the record's \"open\" fades it in";
    EXPECT_EQ(PlayerData::getInstance()->getPlayResult(501, DIFFICULTY_HARD).score, total);
  }
}

TEST_F(ResultSceneTest, AnAutoplayIsMarkedAndLeavesTheStoreAndThePlayCountAlone) {
  testing_support::SoundWatch sounds;
  PlayData* play = PlayData::getInstance();
  // The entry is looked up under the key that PlayerData itself builds, so the check below sees
  // the raw store and not a result read back from it.
  const std::string key = PlayerData::makePlayResultKey(501, DIFFICULTY_HARD);
  play->setAutoPlay(true);
  play->setResult(RESULT_PFC, 100, 100, 0, 0, 0, 100);
  ResultScene* autoplayed = show();
  EXPECT_EQ(play->getPlayCount(), 0);
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getStringForKey(key.c_str()), "") << "nothing was written";
  EXPECT_FALSE(autoplayed->isNewRecord());
  engine::Node* top = autoplayed->getNode("top");
  EXPECT_FALSE(top->getChildByPath("record/newRecord")->isVisible());
  EXPECT_TRUE(top->getChildByName(ResultScene::AUTO_PLAY_MARK)->isVisible());
  framesWithSound(sounds, FRAMES_TO_RECORD);
  EXPECT_TRUE(autoplayed->isRevealed()) << "the count-up and the buttons come all the same";
  EXPECT_EQ(sounds.started("clear"), 0);

  // The player's own play next: counted, stored, a record, and no mark.
  play->setAutoPlay(false);
  // A weaker play than the autoplay on purpose: it can be a record only if the all-perfect result
  // before it was kept out of the store.
  play->setResult(RESULT_CLEARED, 100, 90, 10, 0, 0, 100);
  ResultScene* own = show();
  EXPECT_EQ(play->getPlayCount(), 1);
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(501, DIFFICULTY_HARD).score, play->getTotalScore());
  EXPECT_TRUE(own->isNewRecord());
  EXPECT_FALSE(own->getNode("top")->getChildByName(ResultScene::AUTO_PLAY_MARK)->isVisible());
}

// Early taps count left of on time, late ones right; the histogram has a bar for each
// bin that has taps, the tallest filling the panel's height.
TEST_F(ResultSceneTest, TheTimingPanelShowsTheCountsMeanSpreadAndHistogramOfTheTaps) {
  PlayData* play = PlayData::getInstance();
  play->setResult(RESULT_CLEARED, 6, 4, 1, 1, 0, 6);
  // The errors add up to 130 ms, and 130 / 6 gives the mean of +21.7. The squared distances from
  // it add up to about 10283; divided by 6, not 5, the root is 41.4. The tap at 0 is neither early
  // nor late, which leaves 2 and 3.
  play->setHits({{JUDGE_PERFECT, -20}, {JUDGE_PERFECT, -10}, {JUDGE_PERFECT, 0},
                 {JUDGE_PERFECT, 10}, {JUDGE_GREAT, 50}, {JUDGE_GOOD, 100}});
  engine::Node* top = show()->getNode("top");
  engine::Node* panel = top->getChildByPath("middleNode/timingNode");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(label(panel, "txtEarly"), "EARLY 2");
  EXPECT_EQ(label(panel, "txtLate"), "LATE 3");
  EXPECT_EQ(label(panel, "txtMean"), "平均 +21.7 ms");
  EXPECT_EQ(label(panel, "txtDeviation"), "σ 41.4 ms");
  engine::Node* histogram = panel->getChildByName(ResultTimingPanel::HISTOGRAM);
  ASSERT_NE(histogram, nullptr);
  // The base line, the on-time mark, and one bar for each of the six bins with taps.
  ASSERT_EQ(histogram->getChildren().size(), 2u + 6u);
  float tallest = 0.0f;
  // Starts at 2 to skip the base line and the on-time mark, which are the first two children.
  for (size_t i = 2; i < histogram->getChildren().size(); ++i)
    tallest = std::max(tallest, histogram->getChildren()[i]->getContentSize().height);
  EXPECT_FLOAT_EQ(tallest, histogram->getContentSize().height);
  const engine::Node* goodBar = histogram->getChildren().back();  // the +100 bin, in the good window
  EXPECT_EQ(goodBar->getLook().fill, (engine::Color4B{90, 210, 110, 255}));
  EXPECT_GT(goodBar->getPositionX(), histogram->getContentSize().width / 2);

  // With no taps there is nothing to divide by: the mean shows a dash and the histogram keeps its
  // two fixed children without bars.
  play->setHits({});
  panel = show()->getNode("top")->getChildByPath("middleNode/timingNode");
  EXPECT_EQ(label(panel, "txtMean"), "平均 -");
  EXPECT_EQ(panel->getChildByName(ResultTimingPanel::HISTOGRAM)->getChildren().size(), 2u);
}

// The offer comes with 50 taps or more, for the player's own plays, when the mean is
// off by at least half a millisecond; its tap stores the music's offset.
TEST_F(ResultSceneTest, FiftyTapsOfferToSetTheMusicsOffsetToTheirMean) {
  PlayData* play = PlayData::getInstance();
  // An offset other than 0 shows that the offer adds the mean to the stored value: 5 + 12 = 17,
  // not 12.
  PlayerSettings::getInstance()->setMusicOffset(501, 5);
  play->setResult(RESULT_CLEARED, 60, 60, 0, 0, 0, 60);
  const struct {
    size_t taps;
    // All taps of a case share this error, so it is also their mean.
    int error;
    bool autoPlay;
    bool offered;
    // Null means that the hint is hidden, as it is for an autoplay and when the button is offered.
    const char* hint;
  } cases[] = {
      {49, 12, false, false, "50タップ以上で曲別オフセットを提案"},
      {50, 12, true, false, nullptr},
      {50, 0, false, false, "この曲のオフセットは合っています"},
      {50, 12, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.taps) + " taps of " + std::to_string(c.error) + (c.autoPlay ? " autoplayed" : ""));
    play->setAutoPlay(c.autoPlay);
    play->setHits(std::vector<hit_record_t>(c.taps, {JUDGE_PERFECT, c.error}));
    engine::Node* panel = show()->getNode("top")->getChildByPath("middleNode/timingNode");
    auto* button = panel->getChildByName<engine::Button>(ResultTimingPanel::OFFSET_BUTTON);
    auto* hint = panel->getChildByName<engine::Text>(ResultTimingPanel::OFFSET_HINT);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(button->isVisible(), c.offered);
    EXPECT_EQ(hint->isVisible(), c.hint != nullptr);
    if (c.hint) {
      EXPECT_EQ(hint->getString(), c.hint);
    }
    EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(501), 5) << "nothing stored without the tap";
    if (!c.offered) continue;
    EXPECT_EQ(button->getTitleText(), "この曲のオフセットを +17 ms に設定");
    tap(button);
    EXPECT_EQ(PlayerSettings::getInstance()->getMusicOffset(501), 17);
    EXPECT_EQ(button->getTitleText(), "この曲のオフセットを +17 ms にしました");
    // Disabled after use, so another tap cannot set the offset again.
    EXPECT_FALSE(button->isEnabled());
  }
}

TEST_F(ResultSceneTest, NewRecordOnlyForAHigherScoreThatIsNotAFail) {
  // Stored best first, then plays: equal total, higher but failed, higher and cleared.
  PlayData::getInstance()->setResult(RESULT_CLEARED, 100, 80, 10, 5, 5, 60);
  const int64_t firstTotal = PlayData::getInstance()->getTotalScore();
  EXPECT_TRUE(show()->isNewRecord());
  // Showing the screen again submits the same total to the store, and a record needs a strictly
  // higher one.
  EXPECT_FALSE(show()->isNewRecord());  // the same total again

  PlayData::getInstance()->setResult(RESULT_FAILED, 100, 95, 5, 0, 0, 100);
  // Makes sure the play really ranks as a fail, or the checks below would not test that rule.
  ASSERT_EQ(PlayData::getInstance()->getClearRank(), RANK_F);
  ResultScene* failed = show();
  EXPECT_FALSE(failed->isNewRecord());
  // The stored best is merged field by field: here the score comes from the failed play and the
  // rank from the cleared one before it.
  const play_result_t best = PlayerData::getInstance()->getPlayResult(501, DIFFICULTY_HARD);
  EXPECT_GT(best.score, firstTotal);  // the higher score is kept all the same
  EXPECT_GT(best.clear_rank, RANK_F);  // and so is the better rank of before

  PlayData::getInstance()->setResult(RESULT_PFC, 100, 100, 0, 0, 0, 100);
  EXPECT_TRUE(show()->isNewRecord());
  EXPECT_EQ(PlayerData::getInstance()->getPlayResult(501, DIFFICULTY_HARD).combo_grade, 2);
}

TEST_F(ResultSceneTest, TheInterstitialComesEveryIntervalPlays) {
  // The first argument is the play count, the second the interval: 3 plays at interval 3 are due,
  // 4 are not. An interval of 0 or less is taken as 1, which makes any play due and avoids a
  // division by zero.
  EXPECT_TRUE(ResultScene::isInterstitialDue(3, 3));
  EXPECT_FALSE(ResultScene::isInterstitialDue(4, 3));
  EXPECT_TRUE(ResultScene::isInterstitialDue(1, 0));   // 0 counts as 1
  EXPECT_TRUE(ResultScene::isInterstitialDue(5, -2));

  GameSettings::getInstance()->setValues(3, false);
  std::vector<int> shownAfter;
  for (int play = 1; play <= 6; ++play) {
    ResultScene* result = show();
    // Taken after show() but before next(), because the ad is asked for on leaving the screen.
    int before = interstitials();
    result->next();
    ASSERT_TRUE(framesUntil([] { return onSelect(); }, 10)) << play;
    // The service has no ad to give, so a due play shows up as an attempt to initialize one, and
    // the screen still moves on to the song selection.
    if (interstitials() > before) shownAfter.push_back(play);
    EXPECT_FALSE(PlayData::getInstance()->isRetry());
  }
  EXPECT_EQ(shownAfter, (std::vector<int>{3, 6}));
}

TEST_F(ResultSceneTest, AShownAdLeavesOneSecondAfterItIsClosed) {
  // True gives the service an ad to show. It replaces the one from SetUp, so `ads` has to follow.
  auto service = std::make_unique<testing_support::RecordingAdsService>(true);
  ads = service.get();
  FirebaseManager::getInstance()->setAdsService(std::move(service));
  // Interval 1 makes the ad due on the very first play.
  GameSettings::getInstance()->setValues(1, false);
  ResultScene* result = show();
  result->retry();
  frames(120);
  EXPECT_FALSE(onSelect());  // the ad covers the screen until it is closed
  EXPECT_NE(std::find(ads->calls().begin(), ads->calls().end(), "interstitial.show"), ads->calls().end());
  EXPECT_TRUE(PlayData::getInstance()->isRetry());
  ASSERT_TRUE(ads->dismissInterstitial());
  // The two steps bracket the second at 60 frames each: after 50 the screen must still be there,
  // after 70 it must have gone.
  frames(50);
  EXPECT_FALSE(onSelect());
  frames(20);
  EXPECT_TRUE(onSelect());
}

// An SDK may hand back a future it never completes (an empty one), or answer on a
// thread of its own: the screen still leaves, touches the ad only on the main thread,
// and never counts a reference on the SDK's thread.
TEST_F(ResultSceneTest, CarelessAdAnswersStillLeaveAndReachTheScreenOnTheMainThread) {
  using Answers = testing_support::RecordingAdsService::Answers;
  struct Case {
    const char* name;
    Answers answers;
    bool fill;
  } cases[] = {
      {"empty initialise", Answers::EMPTY, false},
      {"empty load", Answers::EMPTY_LOAD, false},
      {"other thread, no fill", Answers::OTHER_THREAD, false},
      {"other thread, shown and closed", Answers::OTHER_THREAD, true},
  };
  GameSettings::getInstance()->setValues(1, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto service = std::make_unique<testing_support::RecordingAdsService>(c.fill, c.answers);
    ads = service.get();
    FirebaseManager::getInstance()->setAdsService(std::move(service));
    show()->next();
    // Gives answers from another thread time to reach the main thread before the ad is closed.
    frames(10);
    if (c.fill) {
      EXPECT_TRUE(ads->dismissInterstitial()) << "the ad was shown";
    }
    EXPECT_TRUE(framesUntil([] { return onSelect(); }, 10));
    // Each case has its own service, so one attempt is expected per case and not a running sum.
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(ads->callsOffMainThread(), 0);
    EXPECT_EQ(ads->listenerCountChanges(), 0);
    // The screens with ads from this service (the select screen's banner) go before it does.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The frames carry out the scene change, so the select screen is gone before the next pass or
    // TearDown drops its service.
    frames(2);
  }
}

// A placeholder is filled at its first place only, and filled-in text is not searched again: a
// title holding "[artist]" keeps it, and a second "[title]" stays as it is. An empty tweet option
// leaves the spaces on both sides of it, hence the double space.
TEST_F(ResultSceneTest, ShareTextFillsEachPlaceholderOnce) {
  EXPECT_EQ(ResultScene::makeShareText(ResultScene::SHARE_TEMPLATE, "星降る交差点", "星野ミライ", "#星降る"),
            "「星降る交差点」by 星野ミライ #星降る #korumeli");
  EXPECT_EQ(ResultScene::makeShareText(ResultScene::SHARE_TEMPLATE, "A [artist] B", "C", ""), "「A [artist] B」by C  #korumeli");
  EXPECT_EQ(ResultScene::makeShareText("[title] [title]", "x", "", ""), "x [title]");
  EXPECT_EQ(ResultScene::makeShareText("no fields", "x", "y", "z"), "no fields");
}

namespace {

// The host bridge as the share sees it: what was tweeted, with which picture.
class ShareRecordingBridge : public INativeBridge {
 public:
  std::string getVersion() override { return "1.0"; }
  std::string getBuildCode() override { return "1"; }
  std::string getUserId() override { return "0"; }
  void excludeBackupFile(const std::string&) override {}
  void log(const char*, ...) override {}
  void cacheClear() override {}
  void share(const std::string&, const std::string&, const std::string&) override {}
  void addLocalNotification(long, const std::string&) override {}
  void clearAllLocalNotification() override {}
  void* getAdParent() override { return nullptr; }
  void tweet(const std::string& text, const std::string& imagePath) override {
    tweets.push_back(text);
    images.push_back(imagePath);
  }
  std::vector<std::string> tweets;
  std::vector<std::string> images;
};

}  // namespace

TEST_F(ResultSceneTest, ShareCapturesTheScreenAndTweetsTheText) {
  ShareRecordingBridge bridge;
  // The bridge is a local of the test, so the instance is set back to null before the test ends.
  NativeBridge::setInstance(&bridge);
  engine::Renderer renderer;
  engine::RendererConfig config;
  // No window is needed, yet frames are still drawn, which the capture depends on.
  config.headless = true;
  ASSERT_TRUE(renderer.init(config));
  engine::SceneDrawer drawer(renderer);
  drawer.install(*engine::Director::getInstance());

  ResultScene* result = show();
  result->share();
  frames(3);  // the frame is drawn and saved, then the answer comes through the main-thread queue
  ASSERT_EQ(bridge.tweets.size(), 1u);
  EXPECT_EQ(bridge.tweets[0], "「星降る交差点」by 星野ミライ #星降る #korumeli");
  EXPECT_EQ(bridge.images[0], engine::FileUtils::getInstance()->getWritablePath() + ResultScene::CAPTURE_FILE);
  // The path alone proves little; the picture must really have been written by then.
  EXPECT_TRUE(std::filesystem::exists(bridge.images[0]));

  // The drawer goes first because it was built on the renderer, and the director must not draw
  // through it once the renderer is shut down.
  drawer.uninstall();
  renderer.shutdown();
  NativeBridge::setInstance(nullptr);
}

TEST_F(ResultSceneTest, AFailedCaptureSaysSoAndSharesNothing) {
  ShareRecordingBridge bridge;
  NativeBridge::setInstance(&bridge);
  ResultScene* result = show();  // no renderer: nothing can be captured
  // The failure is reported by a dialog added as the screen's last child, so the count grows by
  // exactly one and back() finds it.
  size_t before = result->getChildrenCount();
  result->share();
  frames(3);
  EXPECT_TRUE(bridge.tweets.empty());
  ASSERT_EQ(result->getChildrenCount(), before + 1);
  auto* title = dynamic_cast<engine::Text*>(result->getChildren().back()->getChildByPath("dialog/txtTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "Twitter");
  NativeBridge::setInstance(nullptr);
}
