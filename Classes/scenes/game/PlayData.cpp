// PlayData.cpp: score, combo bonus, rank and outcome rules of a play.
#include "scenes/game/PlayData.h"

#include <cmath>

namespace {

PlayData* gInstance = nullptr;

// Lowest score of each rank from SSS down to D; below them E.
struct RankFloor {
  int64_t score;
  CLEAR_RANK rank;
};
// Must stay in descending order, because scoreToRank returns the first floor the score reaches:
// 774671 passes over 800000 and stops at 700000, RANK_B.
constexpr RankFloor kRankFloors[] = {
    {990000, RANK_SSS}, {950000, RANK_SS}, {900000, RANK_S}, {800000, RANK_A},
    {700000, RANK_B},   {600000, RANK_C},  {500000, RANK_D},
};

// Indexed by the value of CLEAR_RANK, so the order and length must follow that enum.
constexpr const char* kRankNodeNames[] = {"NO", "f", "e", "d", "c", "b", "a", "s", "ss", "sss"};

}  // namespace

PlayData* PlayData::getInstance() {
  // After releaseInstance the next call builds a new object with the default figures, and pointers
  // taken earlier are no longer valid.
  if (!gInstance) gInstance = new PlayData();
  return gInstance;
}

void PlayData::releaseInstance() {
  delete gInstance;
  gInstance = nullptr;
}

int64_t PlayData::calcScore(int64_t notes, int64_t perfect, int64_t great, int64_t good, int64_t miss) {
  if (notes <= 0) return 0;
  // Multiplies before dividing, so only the final fraction is lost. For 912 notes with 543
  // perfect, 321 great and 30 good, 7065 x 100000 / 912 gives 774671. A miss adds no points but
  // still counts in notes.
  return (10 * perfect + 5 * great + good) * (MAX_SCORE / 10) / notes;
}

int64_t PlayData::calcComboBonus(int64_t score, int64_t notes, int64_t maxCombo) {
  if (notes <= 0) return 0;
  // Divided as doubles, since integers would give 0 for every broken combo. A combo of 743 in 912
  // notes on a score of 774671 gives 631119.
  const double ratio = static_cast<double>(maxCombo) / static_cast<double>(notes);
  return static_cast<int64_t>(std::trunc(static_cast<double>(score) * ratio));
}

CLEAR_RANK PlayData::scoreToRank(int64_t score, RESULT_TYPE result) {
  // Tested before the floors, so a failed play gets RANK_F however high its score.
  if (result == RESULT_FAILED) return RANK_F;
  for (const RankFloor& floor : kRankFloors) {
    if (score >= floor.score) return floor.rank;
  }
  return RANK_E;
}

RESULT_TYPE PlayData::decideResult(int64_t notes, bool perfectFullCombo, bool fullCombo, bool cleared) {
  if (notes <= 0) return RESULT_FAILED;  // nothing was played
  if (perfectFullCombo) return RESULT_PFC;
  if (fullCombo) return RESULT_FULLCOMBO;
  return cleared ? RESULT_CLEARED : RESULT_FAILED;
}

const char* PlayData::rankNodeName(CLEAR_RANK rank) {
  // An enum variable can hold a value outside its names, which would read past the table.
  if (rank < RANK_NO || rank > RANK_SSS) return kRankNodeNames[RANK_NO];
  return kRankNodeNames[rank];
}

void PlayData::setResult(RESULT_TYPE result, int64_t notes, int64_t perfect, int64_t great,
                         int64_t good, int64_t miss, int64_t maxCombo) {
  _result = result;
  _notes = notes;
  _perfect = perfect;
  _great = great;
  _good = good;
  _miss = miss;
  _maxCombo = maxCombo;
}

// Worked out from the counts on each call, so nothing needs refreshing after setResult.
int64_t PlayData::getScore() const { return calcScore(_notes, _perfect, _great, _good, _miss); }

int64_t PlayData::getComboBonus() const { return calcComboBonus(getScore(), _notes, _maxCombo); }

int64_t PlayData::getTotalScore() const { return getScore() + getComboBonus(); }

CLEAR_RANK PlayData::getClearRank() const { return scoreToRank(getScore(), _result); }

bool PlayData::isFullCombo() const { return _notes > 0 && _maxCombo >= _notes; }

bool PlayData::isExcellent() const { return isFullCombo() && _perfect == _notes; }
