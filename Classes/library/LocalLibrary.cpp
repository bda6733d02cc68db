// LocalLibrary.cpp: a library record as the catalogue's record.
#include "library/LocalLibrary.h"

#include <algorithm>
#include <climits>

namespace library {

namespace {

constexpr int64_t ORDER_EPOCH_MS = 1577836800000;  // 2020-01-01 00:00:00 UTC

}  // namespace

music_info_t LocalLibrary::toMusicInfo(const library_music_t& music) {
  music_info_t info;
  info.id = music.id;
  // Worked out in 64 bits and clamped before the cast: an import before 2020 gives 0, one past the
  // 32-bit range gives INT32_MAX. An import at 1577836860000 is 60 seconds after the epoch and
  // gives 60.
  info.new_order = static_cast<int32_t>(std::clamp<int64_t>((music.importedAtMs - ORDER_EPOCH_MS) / 1000, 0, INT32_MAX));
  // Either chart may be null, so each use below is guarded; a missing one also leaves its line out
  // of the comment.
  const library_chart_t* normal = music.chart(1);
  const library_chart_t* hard = music.chart(2);
  info.level_normal = normal ? normal->level : 0;
  info.level_hard = hard ? hard->level : 0;
  info.artist_name = music.artist;
  info.title = music.title;
  info.title_kana = music.titleReading.empty() ? music.title : music.titleReading;
  info.bpm = music.bpm;
  info.image_file = music.jacketFile;
  info.comment = "取り込み元: " + music.sourceName;
  if (normal) info.comment += "\nNORMAL: " + normal->difficultyName;
  if (hard) info.comment += "\nHARD: " + hard->difficultyName;
  return info;
}

}  // namespace library
