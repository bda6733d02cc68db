// PlayerSettings.cpp: defaults, edited ranges and the repair of part choices.
#include "data/PlayerSettings.h"

#include <algorithm>
#include <cstring>

#include "data/PartsInfo.h"
#include "platform/KeyValueStore.h"

namespace {

// Owned by getInstance and releaseInstance. The object holds just the defaults; the player's
// values live in the store and survive a release.
PlayerSettings* gInstance = nullptr;

// One key with its lowest and highest value, both inclusive, since getClampedParam hands them to
// std::clamp. That call needs min to be no larger than max in each row.
struct Range {
  const char* key;
  int min;
  int max;
};

// The ranges the settings screen lets the player choose from.
constexpr Range kRanges[] = {
    {PlayerSettings::SPEED, PlayerSettings::SPEED_MIN, PlayerSettings::SPEED_MAX},
    {PlayerSettings::JUDGE_TIMING, -500, 500},
    {PlayerSettings::DISPLAY_OFFSET, -500, 500},
    {PlayerSettings::GAME_BGM_VOLUME, 0, 10},
    {PlayerSettings::JUDGE_SE_VOLUME, 0, 10},
    {PlayerSettings::ROAD_DEGREE, 0, 10},
    {PlayerSettings::JUDGELINE_POS, 0, 200},
    {PlayerSettings::VISIBLE_EFFECT, 0, 1},
    {PlayerSettings::VISIBLE_COMBO, 0, 1},
    {PlayerSettings::VISIBLE_SCORE, 0, 1},
    {PlayerSettings::VISIBLE_GAUGE, 0, 1},
    {PlayerSettings::VISIBLE_JUDGE, 0, 1},
    {PlayerSettings::VISIBLE_JUDGE_LINE, 0, 1},
    {PlayerSettings::VISIBLE_BAR_LINE, 0, 1},
    {PlayerSettings::VISIBLE_LANE, 0, 1},
    {PlayerSettings::VISIBLE_LANE_EFFECT, 0, 1},
    {PlayerSettings::VISIBLE_TITLE, 0, 1},
    {PlayerSettings::FULLSCREEN, 0, 1},
    {PlayerSettings::AUTO_VOLUME, 0, 1},
    {PlayerSettings::JUDGE_OFFSET, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX},
    {PlayerSettings::VISUAL_OFFSET, PlayerSettings::OFFSET_MIN, PlayerSettings::OFFSET_MAX},
    {PlayerSettings::HIT_ERROR_METER, 0, 1},
    {PlayerSettings::ROAD_POS, PlayerSettings::ROAD_POS_MIN, PlayerSettings::ROAD_POS_MAX},
    {PlayerSettings::VIEW_POINT, PlayerSettings::VIEW_POINT_MIN, PlayerSettings::VIEW_POINT_MAX},
    {PlayerSettings::INPUT_TIMING, PlayerSettings::INPUT_TIMING_EXACT, PlayerSettings::INPUT_TIMING_FRAME},
};

// The result must spell the same key as the SKIN_ constants: "road" gives "ps_skin_road", which is
// SKIN_ROAD, so getParam finds its default.
std::string skinKey(const std::string& partsType) { return PlayerSettings::SKIN_PREFIX + partsType; }

}  // namespace

PlayerSettings* PlayerSettings::getInstance() {
  if (!gInstance) gInstance = new PlayerSettings();
  return gInstance;
}

// Clearing the pointer lets the next getInstance build a new object instead of returning the
// deleted one.
void PlayerSettings::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

// These values are handed to the store as fallbacks at read time and are not written to it, so
// changing one here changes the setting for each player who has not stored a choice. A key left
// out, such as JUDGE_TIMING or the skin of "gauge", falls back to 0.
PlayerSettings::PlayerSettings()
    : _defaults{
          {SPEED, SPEED_DEFAULT},
          {DISPLAY_OFFSET, 0},
          {JUDGE_SE, JUDGE_SE_DEFAULT},
          {JUDGE_SE_CHAIN, JUDGE_SE_DEFAULT},
          {GAME_BGM_VOLUME, 10},
          {JUDGE_SE_VOLUME, 8},
          {ROAD_DEGREE, 2},
          {JUDGELINE_POS, 120},
          {VISIBLE_EFFECT, 1},
          {VISIBLE_COMBO, 1},
          {VISIBLE_SCORE, 1},
          {VISIBLE_GAUGE, 1},
          {VISIBLE_JUDGE, 1},
          {VISIBLE_JUDGE_LINE, 1},
          {VISIBLE_BAR_LINE, 1},
          {VISIBLE_LANE, 1},
          {VISIBLE_LANE_EFFECT, 1},
          {VISIBLE_TITLE, 0},
          {FULLSCREEN, 1},
          {AUTO_VOLUME, 1},
          {JUDGE_OFFSET, 0},
          {VISUAL_OFFSET, 0},
          {HIT_ERROR_METER, 0},
          {ROAD_POS, ROAD_POS_DEFAULT},
          {VIEW_POINT, VIEW_POINT_DEFAULT},
          {HOME_SELECTED_LIST, HOME_SELECTED_LIST_FREE_PLAY},
          {NOTICE_PERMIT, 1},
          {NOTICE_INFORMATION, 1},
          {NOTICE_RANKING_COMPE, 1},
          {NOTICE_FREE_TIME, 1},
          {NOTICE_RANKING_TIME, 1},
          {NOTICE_FRIEND_APPLY, 1},
          {NOTICE_FRIEND_RANKING_COMPE, 1},
          {NOTICE_FRIEND_MISSION, 1},
          {NOTICE_GIFT_BOX, 1},
          {SKIN_ROAD, 1},
          {SKIN_NOTE, 1},
          {SKIN_JUDGE_EFFECT, 1},
          {INPUT_TIMING, INPUT_TIMING_EXACT},
      } {}

int PlayerSettings::getParam(const char* key) const {
  if (!key) return 0;
  // The map is keyed by std::string, so the lookup compares the text of the key. Keys built at run
  // time, such as those from skinKey, therefore match the constants.
  auto it = _defaults.find(key);
  const int fallback = it == _defaults.end() ? 0 : it->second;
  return engine::KeyValueStore::getInstance()->getIntegerForKey(key, fallback);
}

bool PlayerSettings::getParamRange(const char* key, int* min, int* max) {
  if (!key) return false;
  // Compared by content, since a key built at run time has a different address from the constant
  // with the same text.
  const auto* range = std::find_if(std::begin(kRanges), std::end(kRanges),
                                   [key](const Range& r) { return std::strcmp(r.key, key) == 0; });
  if (range == std::end(kRanges)) return false;
  // Either pointer may be null when the caller needs just one end, or just the answer whether a
  // range exists.
  if (min) *min = range->min;
  if (max) *max = range->max;
  return true;
}

// The limit applies to the returned value only: a stored speed of 15 is returned as 10 and stays
// 15 in the store. A null key gives 0.
int PlayerSettings::getClampedParam(const char* key) const {
  const int value = getParam(key);
  int min = 0;
  int max = 0;
  return getParamRange(key, &min, &max) ? std::clamp(value, min, max) : value;
}

// The value is stored as given, even outside the key's range. Readers that depend on the range
// have to use getClampedParam.
void PlayerSettings::setParam(const char* key, int value) {
  if (!key) return;
  auto* store = engine::KeyValueStore::getInstance();
  store->setIntegerForKey(key, value);
  store->flush();
}

// The sentinel is passed as the fallback in place of the key's default, so a key that has a
// default but no stored value still counts as not existing.
bool PlayerSettings::isExistParam(const char* key) const {
  return engine::KeyValueStore::getInstance()->getIntegerForKey(key, NOT_EXIST_SENTINEL) != NOT_EXIST_SENTINEL;
}

std::string PlayerSettings::getText(const char* key) const {
  return key ? engine::KeyValueStore::getInstance()->getStringForKey(key, "") : "";
}

void PlayerSettings::setText(const char* key, const std::string& value) {
  if (!key) return;
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(key, value);
  store->flush();
}

int PlayerSettings::getSkinParam(const std::string& partsType) const { return getParam(skinKey(partsType).c_str()); }

// The id is not checked against the catalogue here; checkParam later replaces one that does not
// name a part of this type.
void PlayerSettings::setSkinParam(const std::string& partsType, int partId) {
  setParam(skinKey(partsType).c_str(), partId);
}

std::string PlayerSettings::musicOffsetKey(int musicId) { return MUSIC_OFFSET_PREFIX + std::to_string(musicId); }

// Music offset keys have no row in kRanges, so getClampedParam would return them unlimited. The
// limit is applied here instead, and a stored 350 reads as 200.
int PlayerSettings::getMusicOffset(int musicId) const {
  return std::clamp(getParam(musicOffsetKey(musicId).c_str()), OFFSET_MIN, OFFSET_MAX);
}

void PlayerSettings::setMusicOffset(int musicId, int offsetMs) {
  setParam(musicOffsetKey(musicId).c_str(), std::clamp(offsetMs, OFFSET_MIN, OFFSET_MAX));
}

// The default is supplied on reading and not stored, so an untouched setting follows
// LANGUAGE_DEFAULT.
std::string PlayerSettings::getLanguage() const {
  return engine::KeyValueStore::getInstance()->getStringForKey(LANGUAGE, LANGUAGE_DEFAULT);
}

// The text is stored unchecked, so a reader must cope with a value that names no known language.
void PlayerSettings::setLanguage(const std::string& choice) {
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(LANGUAGE, choice);
  store->flush();
}

// Works on one judge sound key. A positive id is kept only if the catalogue knows it and its part
// is a judge sound; a known part of another type is replaced too. Without a standard part the
// stored id stays as it is.
void PlayerSettings::checkJudgeSe(const char* key, const parts_info_t* standard) {
  const int id = getParam(key);
  if (id <= 0 || !standard) return;  // 0 and below mean "off"
  const parts_info_t* part = PartsInfo::getInstance()->getInfo(id);
  if (!part || part->parts_type != PartsInfo::TYPE_JUDGE_SE) setParam(key, standard->id);
}

// Needs the parts catalogue to be filled first, because both the test of a choice and its
// replacement come from there. Valid choices are not rewritten, so a second run changes nothing
// once the standard parts have been stored.
void PlayerSettings::checkParam() {
  const auto* parts = PartsInfo::getInstance();
  const parts_info_t* standardSe = parts->getInfo(PartsInfo::THEME_STANDARD, PartsInfo::TYPE_JUDGE_SE);
  checkJudgeSe(JUDGE_SE, standardSe);
  checkJudgeSe(JUDGE_SE_CHAIN, standardSe);

  for (const char* type : SKIN_TYPES) {
    // Unlike in checkJudgeSe, 0 does not mean "off" here. A type without a stored choice or
    // default is looked up as id 0, and gets the standard part unless 0 names a part of that type.
    const parts_info_t* part = parts->getInfo(getSkinParam(type));
    if (part && part->parts_type == type) continue;
    // With no standard part for this type the old id remains in the store, and the loop goes on to
    // the next type.
    if (const parts_info_t* standard = parts->getInfo(PartsInfo::THEME_STANDARD, type)) {
      setSkinParam(type, standard->id);
    }
  }
}
