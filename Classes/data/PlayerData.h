// PlayerData.h: the player's user id (stored enciphered) and the best result of
// every music and difficulty, in the key-value store. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "scenes/game/SequenceData.h"

// One best result. clear_rank holds a CLEAR_RANK; 0 means no record.
struct play_result_t {
  int32_t music_id = 0;
  DIFFICULTY difficulty = DIFFICULTY_NORMAL;
  int32_t score = 0;
  int32_t clear_rank = 0;
  int32_t combo_grade = 0;  // 0 none, 1 full combo, 2 excellent
};

class PlayerData {
 public:
  static constexpr const char* KEY_USER_ID = "user_id";
  static constexpr size_t USER_ID_MAX_DIGITS = 127;

  static PlayerData* getInstance();  // reads the stored user id on first use
  static void releaseInstance();

  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

  // The deciphered id's decimal digits, at most USER_ID_MAX_DIGITS; "" when none.
  std::string getUserId() const;
  // "123.456.789"; "123.4"; "123".
  std::string getUserIdWithPeriod() const;
  // Stores the id enciphered under the build's user-id key and flushes.
  void setUserId(const std::string& id);

  static std::string makePlayResultKey(int musicId, DIFFICULTY difficulty);  // "1024_2"
  static std::string makePlayResultValue(const play_result_t* result);      // "987654/8/1"
  // The stored best, read from the store every time; zeros when none or unreadable.
  play_result_t getPlayResult(int musicId, DIFFICULTY difficulty) const;
  // Keeps the larger of stored and new for score, rank and grade, each on its own; flushes.
  void setPlayResult(const play_result_t* result);

 private:
  PlayerData();
  ~PlayerData() = default;

  std::string _userIdCipher;  // as stored: enciphered
};
