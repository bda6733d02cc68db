// PlayerData.cpp: user id cipher and the better-result rule.
#include "data/PlayerData.h"

#include <algorithm>
#include <charconv>

#include "BuildSettings.h"
#include "platform/KeyValueStore.h"
#include "platform/NativeBridgeAndroid.h"
#include "platform/Utils.h"

namespace {

// Created by the first getInstance and deleted by releaseInstance. A getInstance after that builds
// a new object, which reads the cipher from the store again; pointers handed out earlier are dead
// by then.
PlayerData* gInstance = nullptr;

// Parsing stops at the first character that is not part of the number, so "12ab" gives 12, while
// "ab" and "" give 0. A number too large for int also gives 0, because from_chars leaves value
// untouched on failure.
int leadingInteger(const std::string& text) {
  int value = 0;  // kept when the text has no number in range
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

PlayerData* PlayerData::getInstance() {
  if (!gInstance) gInstance = new PlayerData();
  return gInstance;
}

void PlayerData::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

PlayerData::PlayerData() : _userIdCipher(engine::KeyValueStore::getInstance()->getStringForKey(KEY_USER_ID)) {}

std::string PlayerData::getUserId() const {
  // Without a stored id there is nothing to decipher, so the cipher routine is not called.
  if (_userIdCipher.empty()) return {};
  // The padding spaces and anything that did not decipher to digits drop out here.
  std::string digits = Utils::onlyNumber(Utils::decryptWithBase64urlsafe(_userIdCipher, build_settings::USER_ID_KEY));
  if (digits.size() > USER_ID_MAX_DIGITS) digits.resize(USER_ID_MAX_DIGITS);
  return digits;
}

std::string PlayerData::getUserIdWithPeriod() const {
  const std::string digits = getUserId();
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    text += digits[i];
    // A period follows each third digit unless it is the last one: with "1234" it comes after i =
    // 2, giving "123.4", but with "123" the test i + 1 < 3 fails and nothing is appended.
    if (i % 3 == 2 && i + 1 < digits.size()) text += '.';
  }
  return text;
}

void PlayerData::setUserId(const std::string& id) {
  // The member is replaced together with the stored value, because getUserId deciphers the member
  // and does not go back to the store.
  _userIdCipher = Utils::cryptWithBase64urlsafe(id, build_settings::USER_ID_KEY);
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(KEY_USER_ID, _userIdCipher);
  store->flush();
}

std::string PlayerData::makePlayResultKey(int musicId, DIFFICULTY difficulty) {
  return std::to_string(musicId) + "_" + std::to_string(int(difficulty));
}

std::string PlayerData::makePlayResultValue(const play_result_t* result) {
  if (!result) return {};
  return std::to_string(result->score) + "/" + std::to_string(result->clear_rank) + "/" +
         std::to_string(result->combo_grade);
}

play_result_t PlayerData::getPlayResult(int musicId, DIFFICULTY difficulty) const {
  play_result_t result;
  result.music_id = musicId;
  result.difficulty = difficulty;
  const std::string key = makePlayResultKey(musicId, difficulty);
  const std::string text = engine::KeyValueStore::getInstance()->getStringForKey(key.c_str());
  if (text.empty()) return result;
  const std::vector<std::string> pieces = Utils::splitPath(text);
  // makePlayResultValue writes three numbers joined by "/". Any other count of pieces is treated
  // as no record, so the caller gets zeros with the music and difficulty filled in.
  if (pieces.size() != 3) {
    NativeBridgeAndroid::log("PLAYER: unreadable result under %s ignored", key.c_str());
    return result;
  }
  result.score = leadingInteger(pieces[0]);
  result.clear_rank = leadingInteger(pieces[1]);
  result.combo_grade = leadingInteger(pieces[2]);
  return result;
}

void PlayerData::setPlayResult(const play_result_t* result) {
  if (!result) return;
  // Starting from the stored record keeps each best apart: stored 900000/5/1 and new 950000/4/0
  // become 950000/5/1. An absent or unreadable record counts as zeros, so the new result replaces
  // it, except that negative values become 0.
  play_result_t best = getPlayResult(result->music_id, result->difficulty);
  best.score = std::max(best.score, result->score);
  best.clear_rank = std::max(best.clear_rank, result->clear_rank);
  best.combo_grade = std::max(best.combo_grade, result->combo_grade);
  auto* store = engine::KeyValueStore::getInstance();
  store->setStringForKey(makePlayResultKey(best.music_id, best.difficulty).c_str(), makePlayResultValue(&best));
  store->flush();
}
