// PlayData.h: the current play's choice and figures: score, combo bonus, rank and outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/game/HitRecord.h"
#include "scenes/game/SequenceData.h"

// Outcome of a play, decided when the music ends (see PlayData::decideResult).
enum RESULT_TYPE : int32_t {
  RESULT_FAILED = 0,
  RESULT_CLEARED = 1,
  RESULT_FULLCOMBO = 2,  // no miss, even with the gauge below the clear mark
  RESULT_PFC = 3,        // no miss and every verdict perfect
};

// Letter rank; rankNodeName gives the badge picture of each.
enum CLEAR_RANK : int32_t {
  RANK_NO = 0,  // no result yet
  RANK_F = 1,
  RANK_E = 2,
  RANK_D = 3,
  RANK_C = 4,
  RANK_B = 5,
  RANK_A = 6,
  RANK_S = 7,
  RANK_SS = 8,
  RANK_SSS = 9,
};

// Process-wide, main thread only. Screens write the choice, the judge the
// figures when the music ends; the result screen reads them.
class PlayData {
 public:
  static constexpr int64_t MAX_SCORE = 1000000;

  static PlayData* getInstance();
  static void releaseInstance();
  virtual ~PlayData() = default;

  PlayData(const PlayData&) = delete;
  PlayData& operator=(const PlayData&) = delete;

  // Score of the counts, 0..MAX_SCORE; 0 for a play without notes.
  static int64_t calcScore(int64_t notes, int64_t perfect, int64_t great, int64_t good, int64_t miss);
  // score x (maxCombo / notes); 0 for a play without notes.
  static int64_t calcComboBonus(int64_t score, int64_t notes, int64_t maxCombo);
  // Rank of a score without bonus; a failed play is always RANK_F.
  static CLEAR_RANK scoreToRank(int64_t score, RESULT_TYPE result);
  // Outcome from the play's end state, best first. A play without notes fails.
  static RESULT_TYPE decideResult(int64_t notes, bool perfectFullCombo, bool fullCombo, bool cleared);
  // Name of the badge picture of a rank ("NO", "f" .. "sss"); "NO" for a value out of range.
  static const char* rankNodeName(CLEAR_RANK rank);

  void setResult(RESULT_TYPE result, int64_t notes, int64_t perfect, int64_t great, int64_t good,
                 int64_t miss, int64_t maxCombo);
  int64_t getScore() const;
  int64_t getComboBonus() const;
  int64_t getTotalScore() const;
  CLEAR_RANK getClearRank() const;
  bool isFullCombo() const;   // no miss; false without notes
  bool isExcellent() const;   // full combo, every verdict perfect

  RESULT_TYPE getResult() const { return _result; }
  int64_t getNotes() const { return _notes; }
  int64_t getPerfectCount() const { return _perfect; }
  int64_t getGreatCount() const { return _great; }
  int64_t getGoodCount() const { return _good; }
  int64_t getMissCount() const { return _miss; }
  int64_t getMaxCombo() const { return _maxCombo; }
  // The taps of the last play with their errors (Judge::getHits); empty before the first.
  const std::vector<hit_record_t>& getHits() const { return _hits; }
  void setHits(std::vector<hit_record_t> hits) { _hits = std::move(hits); }

  // The choice of the select screen.
  int getMusicId() const { return _musicId; }
  void setMusicId(int musicId) { _musicId = musicId; }
  DIFFICULTY getDifficulty() const { return _difficulty; }
  void setDifficulty(DIFFICULTY difficulty) { _difficulty = difficulty; }
  const std::string& getPackageKey() const { return _packageKey; }  // secret: never log it
  void setPackageKey(const std::string& key) { _packageKey = key; }
  const std::string& getPackagePath() const { return _packagePath; }  // "music/<hash>.zip"
  void setPackagePath(const std::string& path) { _packagePath = path; }
  const std::string& getPackageAddress() const { return _packageAddress; }  // server address + path
  void setPackageAddress(const std::string& address) { _packageAddress = address; }
  const std::string& getPackageName() const { return _packageName; }  // the hash
  void setPackageName(const std::string& name) { _packageName = name; }
  const std::string& getBrowserPath() const { return _browserPath; }
  void setBrowserPath(const std::string& path) { _browserPath = path; }

  bool isRetry() const { return _retry; }
  void setRetry(bool retry) { _retry = retry; }
  int getPlayCount() const { return _playCount; }
  void increasePlayCount() { ++_playCount; }
  // The game pressed the notes itself: the result is shown but never counted or stored.
  bool isAutoPlay() const { return _autoPlay; }
  void setAutoPlay(bool autoPlay) { _autoPlay = autoPlay; }

 private:
  PlayData() = default;

  int _musicId = 10280001;
  DIFFICULTY _difficulty = DIFFICULTY_NORMAL;
  std::string _packageKey;  // no built-in key: the select screen copies the catalogue's
  std::string _packagePath;
  std::string _packageAddress;
  std::string _packageName;
  std::string _browserPath;
  // A sample result, shown until the first play ends.
  int64_t _notes = 912;
  int64_t _perfect = 543;
  int64_t _great = 321;
  int64_t _good = 30;
  int64_t _miss = 18;
  int64_t _maxCombo = 743;
  RESULT_TYPE _result = RESULT_CLEARED;
  std::vector<hit_record_t> _hits;
  bool _retry = false;
  bool _autoPlay = false;
  int _playCount = 0;
};
