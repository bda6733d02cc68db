// PlayerSettingsTest.cpp: defaults, stored values, clamped reads and the repair of part choices.
#include "unit/data/DataTestEnv.h"

namespace {

class PlayerSettingsTest : public DataTestEnv {
 protected:
  // Asks for the instance at each use, so the tests need not fetch a pointer again after
  // reopenStore.
  static PlayerSettings* settings() { return PlayerSettings::getInstance(); }
};

TEST_F(PlayerSettingsTest, DefaultsWhileNothingIsStored) {
  // A default is supplied on reading and is not written: each key gives its value here and still
  // does not exist. A key without a default reads as 0.
  const std::pair<const char*, int> cases[] = {
      {PlayerSettings::SPEED, 2},
      {PlayerSettings::JUDGE_TIMING, 0},
      {PlayerSettings::JUDGELINE_POS, 120},
      {PlayerSettings::JUDGE_SE_VOLUME, 8},
      {PlayerSettings::GAME_BGM_VOLUME, 10},
      {PlayerSettings::VISIBLE_TITLE, 0},
      {PlayerSettings::AUTO_VOLUME, 1},
      {PlayerSettings::JUDGE_SE_CHAIN, 1},
      {PlayerSettings::SKIN_ROAD, 1},
      {"ps_skin_bar", 0},
      {PlayerSettings::HOME_SELECTED_PAGE, 0},
      {PlayerSettings::NOTICE_GIFT_BOX, 1},
      {PlayerSettings::INPUT_TIMING, PlayerSettings::INPUT_TIMING_EXACT},
      {"ps_unknown", 0},
  };
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(settings()->getParam(key), value) << key;
    EXPECT_FALSE(settings()->isExistParam(key)) << key;
  }
  EXPECT_EQ(settings()->getSkinParam("note"), 1);
  EXPECT_EQ(settings()->getSkinParam("telop"), 0);
  // JUDGE_TIMING reads as 0 without an entry in the defaults table, so code that walks the table
  // does not come across it.
  EXPECT_EQ(settings()->getDefaults().count(PlayerSettings::JUDGE_TIMING), 0u);
  EXPECT_EQ(settings()->getDefaults().at(PlayerSettings::ROAD_POS), 20);
  EXPECT_EQ(settings()->getParam(nullptr), 0);
}

TEST_F(PlayerSettingsTest, StoredValuesSurviveAReopen) {
  // 0 differs from the default of 2, which shows that a stored 0 is not taken for a missing value.
  settings()->setParam(PlayerSettings::SPEED, 0);
  settings()->setParam(PlayerSettings::JUDGE_TIMING, -120);
  settings()->setSkinParam("bar", 9);
  reopenStore();
  EXPECT_EQ(settings()->getParam(PlayerSettings::SPEED), 0);
  EXPECT_TRUE(settings()->isExistParam(PlayerSettings::SPEED));
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_TIMING), -120);
  EXPECT_EQ(settings()->getSkinParam("bar"), 9);
  // The key of a skin choice is "ps_skin_" followed by the part type, so setSkinParam and setParam
  // can reach the same entry.
  EXPECT_EQ(store()->getIntegerForKey("ps_skin_bar"), 9);
}

TEST_F(PlayerSettingsTest, TimingSettingsStartAtZeroAndMusicOffsetsAreKeptPerMusicInTheRange) {
  for (const char* key : {PlayerSettings::JUDGE_OFFSET, PlayerSettings::VISUAL_OFFSET, PlayerSettings::HIT_ERROR_METER}) {
    EXPECT_EQ(settings()->getParam(key), 0) << key;
    EXPECT_EQ(settings()->getDefaults().at(key), 0) << key;  // the settings screen's reset gives 0
  }
  settings()->setParam(PlayerSettings::JUDGE_OFFSET, 350);
  // setParam stores 350 as it is and the limit acts in getClampedParam, unlike setMusicOffset
  // below, which limits the value before writing it.
  EXPECT_EQ(settings()->getClampedParam(PlayerSettings::JUDGE_OFFSET), PlayerSettings::OFFSET_MAX);

  EXPECT_EQ(settings()->getMusicOffset(7), 0);
  settings()->setMusicOffset(7, -35);
  settings()->setMusicOffset(8, 900);
  reopenStore();
  EXPECT_EQ(store()->getIntegerForKey("ps_music_offset_7"), -35);
  EXPECT_EQ(settings()->getMusicOffset(7), -35);
  EXPECT_EQ(settings()->getMusicOffset(8), PlayerSettings::OFFSET_MAX) << "stored clamped";
  EXPECT_EQ(store()->getIntegerForKey("ps_music_offset_8"), PlayerSettings::OFFSET_MAX);
  EXPECT_EQ(settings()->getMusicOffset(9), 0);
  // The offset is limited on reading as well, because a value that did not pass through
  // setMusicOffset can lie outside the range.
  store()->setIntegerForKey("ps_music_offset_9", -5000);  // written by something else
  EXPECT_EQ(settings()->getMusicOffset(9), PlayerSettings::OFFSET_MIN);
}

TEST_F(PlayerSettingsTest, SentinelValueReadsAsAbsent) {
  // Storing the very number that marks absence makes the setting look unset, so no setting can use
  // it as a real value.
  settings()->setParam(PlayerSettings::SPEED, PlayerSettings::NOT_EXIST_SENTINEL);
  EXPECT_FALSE(settings()->isExistParam(PlayerSettings::SPEED));
  // The number is pinned because changing it would change which stored value reads as missing.
  EXPECT_EQ(PlayerSettings::NOT_EXIST_SENTINEL, 1699396830);
}

TEST_F(PlayerSettingsTest, GarbageTextReadsAsTheDefaultUntilTheNextWrite) {
  // Text under a key that is read as an integer counts as not stored, so both the default and
  // isExistParam act as if the key were missing. The next setParam replaces the text with a
  // number.
  store()->setStringForKey(PlayerSettings::JUDGELINE_POS, "high");
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGELINE_POS), 120);
  EXPECT_FALSE(settings()->isExistParam(PlayerSettings::JUDGELINE_POS));
  settings()->setParam(PlayerSettings::JUDGELINE_POS, 150);
  reopenStore();
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGELINE_POS), 150);
}

TEST_F(PlayerSettingsTest, ClampedReadsStayInTheEditedRange) {
  struct Case {
    const char* key;
    int stored;
    int clamped;
  };
  // Covers both ends, a value inside the range and the smallest int, which is written as a
  // subtraction because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {PlayerSettings::SPEED, 99, 10},
      {PlayerSettings::SPEED, -3, 0},
      {PlayerSettings::SPEED, 5, 5},
      {PlayerSettings::ROAD_DEGREE, 11, 10},
      {PlayerSettings::ROAD_DEGREE, -2147483647 - 1, 0},
      {PlayerSettings::JUDGE_TIMING, -900, -500},
      {PlayerSettings::JUDGELINE_POS, 201, 200},
      {PlayerSettings::VISIBLE_LANE, 7, 1},
      {PlayerSettings::JUDGE_SE, 999, 999},  // a part id has no range
  };
  for (const auto& c : cases) {
    settings()->setParam(c.key, c.stored);
    EXPECT_EQ(settings()->getClampedParam(c.key), c.clamped) << c.key << " " << c.stored;
    // The clamped read does not write back: after 99 is stored for the speed, getClampedParam
    // gives 10 and getParam still gives 99.
    EXPECT_EQ(settings()->getParam(c.key), c.stored);  // the stored value itself is kept
  }
  // Both start at 1, which is neither limit of the speed range (0 to 10), so the checks pass only
  // if the call fills them in.
  int min = 1;
  int max = 1;
  ASSERT_TRUE(PlayerSettings::getParamRange(PlayerSettings::SPEED, &min, &max));
  EXPECT_EQ(min, PlayerSettings::SPEED_MIN);
  EXPECT_EQ(max, PlayerSettings::SPEED_MAX);
  EXPECT_FALSE(PlayerSettings::getParamRange(PlayerSettings::JUDGE_SE, &min, &max));
  settings()->setParam(PlayerSettings::ROAD_DEGREE, 11);
  // A separate string has another address than the constant, so comparing the key pointers would
  // find no range and return 11.
  const std::string sameKey = "ps_road_degree";  // matched by text, not by address
  EXPECT_EQ(settings()->getClampedParam(sameKey.c_str()), 10);
}

// checkParam against the parts fixture: standard note 1, road 2, gauge 3, judge_se 4,
// judge_effect 5; cool note 7 and 8, cool road 9, cool judge_se 10.
TEST_F(PlayerSettingsTest, CheckParamRepairsChoicesThatNameNoSuitablePart) {
  settings()->setSkinParam("road", 999);  // no such part
  settings()->setSkinParam("note", 9);    // a road, not a note
  settings()->setSkinParam("judge_effect", 5);
  settings()->setParam(PlayerSettings::JUDGE_SE, 7);         // a note, not a sound set
  settings()->setParam(PlayerSettings::JUDGE_SE_CHAIN, 10);  // fine as it is
  // For a skin choice the stored id must exist and have the type of its slot; otherwise the
  // standard part of that type replaces it. Road 999 does not exist and becomes 2, note 9 is a
  // road and becomes 1, while effect 5 fits and stays.
  settings()->checkParam();
  // The reopen proves that the repaired choices were written to the store, not just corrected in
  // memory.
  reopenStore();

  EXPECT_EQ(settings()->getSkinParam("road"), 2);
  EXPECT_EQ(settings()->getSkinParam("note"), 1);
  EXPECT_EQ(settings()->getSkinParam("judge_effect"), 5);
  EXPECT_EQ(settings()->getSkinParam("gauge"), 3);  // unset (0) is no part either
  // The sound settings are checked against the type "judge_se": 7 is a note and gives way to 4,
  // while 10 is a sound set of another theme and may stay.
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_SE), 4);
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_SE_CHAIN), 10);
  // Types without a standard part are left as they are.
  EXPECT_EQ(settings()->getSkinParam("telop"), 0);
  // A type with no standard part gets no entry at all, not even a stored 0.
  EXPECT_FALSE(settings()->isExistParam("ps_skin_telop"));
}

// For the judge sounds 0 and -1 are choices of their own and are not looked up as parts. A skin
// slot differs: its 0 is replaced when a standard part exists, as for the gauge above.
TEST_F(PlayerSettingsTest, CheckParamLeavesJudgeSoundsThatAreOff) {
  settings()->setParam(PlayerSettings::JUDGE_SE, 0);
  settings()->setParam(PlayerSettings::JUDGE_SE_CHAIN, -1);
  settings()->checkParam();
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_SE), 0);
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_SE_CHAIN), -1);
}

TEST_F(PlayerSettingsTest, CheckParamWithoutStandardPartsChangesNothing) {
  // This has to come before checkParam, so that the parts are looked for where there are none.
  engine::FileUtils::getInstance()->setSearchPaths({dir + "/"});  // no parts files at all
  settings()->setSkinParam("road", 999);
  settings()->setParam(PlayerSettings::JUDGE_SE, 999);
  settings()->checkParam();
  // With nothing to replace it, an unknown id is kept, so a missing parts file does not cost the
  // player the choice.
  EXPECT_EQ(settings()->getSkinParam("road"), 999);
  EXPECT_EQ(settings()->getParam(PlayerSettings::JUDGE_SE), 999);
  // The untouched note slot stays unset too: without a standard part checkParam writes nothing for
  // it.
  EXPECT_FALSE(settings()->isExistParam(PlayerSettings::SKIN_NOTE));
}

}  // namespace
