// PackageFuzz.cpp: arbitrary bytes as a music package. The first byte picks the path:
// even, the rest is taken as the deciphered ZIP archive; odd, it is deciphered with a
// fixed key first, as the loader does. Then the chart entry is read and loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ZipReader.h"
#include "scenes/game/MusicGameData.h"
#include "scenes/game/SequenceData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;

  std::vector<uint8_t> plain;
  if (data[0] & 1) {
    plain = MusicGameData::decodeBlowfish(MusicGameData::filterKey("fuzz key\x01"), data + 1, size - 1);
    if (plain.size() != size - 1) __builtin_trap();
  } else {
    plain.assign(data + 1, data + size);
  }

  // Small caps keep a claimed huge entry from costing time or memory here.
  auto archive = engine::ZipReader::create(std::move(plain), 1 << 20, 64);
  if (!archive) return 0;
  for (const auto& name : archive->getEntryNames()) {
    if (!archive->hasEntry(name)) __builtin_trap();
  }
  std::vector<uint8_t> entry;
  if (!archive->readEntry(MusicGameData::CHART_ENTRY, entry)) return 0;
  entry.resize(entry.size() + 2, 0);
  auto chart = SequenceData::create(reinterpret_cast<const char*>(entry.data()));
  chart->getNoteNum(1);
  archive->readEntry(MusicGameData::MUSIC_ENTRY, entry);
  return 0;
}
