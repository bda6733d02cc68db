// MusicGameData.cpp: package deciphering, unzipping, chart and music loading.
#include "scenes/game/MusicGameData.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/Log.h"
#include "library/LibraryMusicLoader.h"
#include "platform/Crypto.h"
#include "platform/FileUtils.h"
#include "platform/ZipReader.h"
#include "sound/OggVorbisBuffer.h"

namespace {

constexpr const char* kTag = "PACKAGE";

// Normal plays track 1; every other difficulty value shares track 2.
int trackOf(int difficulty) { return difficulty == DIFFICULTY_NORMAL ? 1 : 2; }

}  // namespace

std::shared_ptr<MusicGameData> MusicGameData::create(const std::string& fileName, const std::string& key) {
  auto data = std::make_shared<MusicGameData>();
  data->load(fileName, key);
  return data;
}

std::shared_ptr<MusicGameData> MusicGameData::createFromLibrary(const library::library_music_t& music) {
  auto data = std::make_shared<MusicGameData>();
  data->loadLibrary(music);
  return data;
}

std::string MusicGameData::filterKey(const std::string& key) {
  std::string kept;
  for (char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces, line ends and bytes above 0x7E drop out, so "a b" followed by a newline becomes
    // "ab".
    if (byte >= 0x21 && byte <= 0x7E) kept.push_back(c);
  }
  return kept;
}

std::vector<uint8_t> MusicGameData::decodeBlowfish(const std::string& key, const uint8_t* bytes, size_t size) {
  // The cipher call takes int lengths, so a larger buffer is refused here before the casts below
  // could change its size.
  if (key.empty() || size > static_cast<size_t>(INT_MAX)) return {};
  std::vector<uint8_t> plain(bytes, bytes + size);
  const int length = static_cast<int>(size);
  const int done = Crypto::decodeBlowfish(reinterpret_cast<const uint8_t*>(key.data()),
                                          static_cast<int>(key.size()), plain.data(), length, plain.data(),
                                          length);
  // Zero bytes done is a failure only if there was at least one whole block to decipher. Blowfish
  // works on 8-byte blocks, so 5 bytes come back as the plain copy.
  if (done == 0 && size >= static_cast<size_t>(Crypto::BLOWFISH_BLOCK)) return {};
  return plain;
}

// Drops both members, so a half-finished load is never playable, and returns -1 for the caller to
// pass on. The reason goes to the log, so it must never contain the key.
int MusicGameData::fail(const std::string& reason) {
  _error = reason;
  bgmSource.reset();
  sequenceData.reset();
  engine::log(kTag, "%s", reason.c_str());
  return -1;
}

int MusicGameData::load(const std::string& fileName, const std::string& rawKey) {
  bgmSource.reset();
  sequenceData.reset();
  const std::string key = filterKey(rawKey);
  // Blowfish has no empty key; an empty one would decipher nothing and fail later less clearly.
  if (key.empty()) return fail("the music package has no usable key");

  std::vector<uint8_t> sealed = engine::FileUtils::getInstance()->getDataFromFile(fileName);
  if (sealed.empty()) return fail("the music package is missing or empty");
  std::vector<uint8_t> plain = decodeBlowfish(key, sealed.data(), sealed.size());
  // Swapping with an empty temporary gives the memory back, which clear() need not do; otherwise
  // the enciphered copy would stay allocated through the unzipping and decoding.
  std::vector<uint8_t>().swap(sealed);
  if (plain.empty()) return fail("the music package cannot be deciphered");

  auto archive = engine::ZipReader::create(std::move(plain));
  // Deciphering with a wrong key still yields bytes, only meaningless ones, so the mistake first
  // shows when they do not open as an archive.
  if (!archive) return fail("the music package is damaged or its key is wrong");

  std::vector<uint8_t> entry;
  if (!archive->readEntry(CHART_ENTRY, entry)) return fail("the music package has no readable chart (seq.xml)");
  entry.resize(entry.size() + 2, 0);  // NUL-terminated text for the chart parser
  auto chart = SequenceData::create(reinterpret_cast<const char*>(entry.data()));
  if (!chart->isUsable()) return fail("the chart of the music package is unusable");

  // The same buffer is filled again with the music, so the chart has to be parsed before this
  // point.
  if (!archive->readEntry(MUSIC_ENTRY, entry)) return fail("the music package has no readable music (bgm.ogg)");
  if (entry.size() > static_cast<size_t>(INT_MAX)) return fail("the music of the music package is too large");
  auto music = sound::OggVorbisBuffer::create();
  const int decoded = music->initialize(entry.data(), static_cast<int>(entry.size()));
  std::vector<uint8_t>().swap(entry);
  // The rate must be positive because it is also the length of the silence inserted below: a rate
  // of 0 would add none while the chart still moved by LEAD_IN_MS.
  if (decoded != 0 || music->getSampleLength() <= 0 || music->getInfo()->rate <= 0) {
    return fail("the music of the music package does not decode");
  }
  // At 44100 Hz this inserts 44100 samples, which matches the 1000 ms of LEAD_IN_MS; changing one
  // without the other puts the notes out of step with the music.
  music->insertBuffer(0, music->getInfo()->rate);  // one second of silence in front

  chart->shiftTime(LEAD_IN_MS);
  // The members are set only after every step has succeeded, so a load leaves either both of them
  // or neither.
  sequenceData = std::move(chart);
  bgmSource = sound::SoundSource::create(std::move(music));
  _error.clear();
  return 0;
}

int MusicGameData::loadLibrary(const library::library_music_t& music) {
  bgmSource.reset();
  sequenceData.reset();
  std::string error;
  auto chart = library::LibraryMusicLoader::loadChart(music, &error);
  if (!chart) return fail(std::string(LOCAL_FILES_UNUSABLE) + ": " + error);
  auto audio = library::LibraryMusicLoader::loadAudio(music, &error);
  if (!audio) return fail(std::string(LOCAL_FILES_UNUSABLE) + ": " + error);
  audio->insertBuffer(0, audio->getInfo()->rate);  // one second of silence in front, as for a package
  chart->shiftTime(LEAD_IN_MS);
  // As in load, nothing is published until both the chart and the audio are ready.
  sequenceData = std::move(chart);
  bgmSource = sound::SoundSource::create(std::move(audio));
  _error.clear();
  return 0;
}

std::string MusicGameData::getPlayRefusal(int difficulty) const {
  // The fixed text covers members that were reset from outside after a good load, when _error is
  // already empty.
  if (!sequenceData || !bgmSource) return _error.empty() ? "the music package is not loaded" : _error;
  const auto track = sequenceData->tracks.find(trackOf(difficulty));
  // A track that is absent, null or without a note or note end counts as having no chart for the
  // difficulty.
  const bool hasNotes = track != sequenceData->tracks.end() && track->second &&
                        std::any_of(track->second->begin(), track->second->end(), [](const sequence_t& e) {
                          return e.type == SEQ_TYPE_NOTE || e.type == SEQ_TYPE_NOTE_OFF;
                        });
  return hasNotes ? "" : NO_CHART_FOR_DIFFICULTY;
}

float MusicGameData::bgmVolumeFor(int autoVolume, int gameBgmVolume) {
  if (autoVolume == 0) return -1.0f;
  // A setting of 10 gives 0.5 and a setting of 4 gives 0.2, so the player's setting never raises
  // the music above half.
  return static_cast<float>(gameBgmVolume) / 10.0f * 0.5f;
}

void MusicGameData::applyBgmVolume(float volume) {
  // Zero is a real volume and is applied; only the negative result of bgmVolumeFor leaves the
  // source as it is.
  if (volume >= 0.0f && bgmSource) bgmSource->setVolume(volume);
}
