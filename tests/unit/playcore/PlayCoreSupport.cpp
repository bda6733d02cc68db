// PlayCoreSupport.cpp: chart texts, packages, Ogg encoding and the engine fixture.
#include "PlayCoreSupport.h"

#include <zip.h>

#include <cmath>
#include <fstream>

#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "input/TouchDispatcher.h"
#include "platform/Crypto.h"
#include "platform/FileUtils.h"
#include "scenes/game/Judge.h"
#include "sound/Sound.h"
#include "sound/SoundCommandManager.h"
#include "sound/SoundDeviceVirtual.h"
#include "sound/SoundNodePool.h"
#include "support/Process.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace playcore_test {

namespace {

// Makes the inputs of a play and the engine it runs on. ChartText gathers event XML by track and
// str() wraps it into a chart; makeOgg encodes a synthetic WAV; makeZip and encipher turn such
// parts into a package. PlayCoreTest brings up the sound engine and a scene, and its frame() moves
// the sound and the engine on by the same time. makeOgg and makeZip return empty bytes on failure
// instead of failing the test, so callers must check for that.
std::string event(const char* type, int time, int key, int velocity, int on) {
  std::string text = std::string("<event><type>") + type + "</type><time>" + std::to_string(time) + "</time>";
  // A negative key or on, or a velocity of 0, leaves its element out; key 0 is a real lane and is
  // written.
  if (key >= 0) text += "<key>" + std::to_string(key) + "</key>";
  if (velocity > 0) text += "<velocity>" + std::to_string(velocity) + "</velocity>";
  if (on >= 0) text += "<on>" + std::to_string(on) + "</on>";
  return text + "</event>";
}

// Low byte first, as WAV needs: 48000 in four bytes becomes 80 BB 00 00 in hex.
void putLe(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> toneWav(double seconds) {
  const uint32_t frames = static_cast<uint32_t>(seconds * 48000);
  std::vector<uint8_t> v{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of header and 4 per frame, so
  // half a second gives 36 + 96000 = 96036.
  putLe(v, 36 + frames * 4, 4);
  for (char c : std::string("WAVEfmt ")) v.push_back(static_cast<uint8_t>(c));
  // The format chunk: 16 bytes long, PCM, two channels, the rate, bytes per second, bytes per
  // frame and bits per sample. These must agree with the samples written below.
  putLe(v, 16, 4);
  putLe(v, 1, 2);
  putLe(v, 2, 2);
  putLe(v, 48000, 4);
  putLe(v, 48000 * 4, 4);
  putLe(v, 4, 2);
  putLe(v, 16, 2);
  for (char c : std::string("data")) v.push_back(static_cast<uint8_t>(c));
  putLe(v, frames * 4, 4);
  for (uint32_t f = 0; f < frames; ++f) {
    const auto s = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * f / 48000.0));
    // The same sample goes to the left and the right channel.
    putLe(v, static_cast<uint16_t>(s), 2);
    putLe(v, static_cast<uint16_t>(s), 2);
  }
  return v;
}

std::vector<uint8_t> readAll(const std::string& path) {
  // A file that cannot be opened reads as empty.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

ChartText& ChartText::note(int track, int time, int key, int velocity) {
  // Events keep the order of the calls and are not sorted by time. Adding to a dropped track
  // brings it back.
  _events[track] += event("note", time, key, velocity, -1);
  return *this;
}

ChartText& ChartText::noteOff(int track, int time, int key, int on) {
  _events[track] += event("note_off", time, key, 0, on);
  return *this;
}

ChartText& ChartText::bar(int time) {
  _events[0] += event("bar", time, -1, 0, -1);
  return *this;
}

ChartText& ChartText::dropTrack(int track) {
  _events.erase(track);
  return *this;
}

std::string ChartText::str() const {
  std::string text = "<?xml version=\"1.0\"?><seqdata><version>1</version>";
  // The map gives the tracks in ascending number. A track without events is still written, empty,
  // unlike a dropped one.
  for (const auto& [number, events] : _events) {
    text += "<track><track_number>" + std::to_string(number) + "</track_number>" + events + "</track>";
  }
  return text + "</seqdata>";
}

std::vector<uint8_t> makeOgg(double seconds) {
  const std::string dir = testing_support::makeTempDir("playcore-ogg");
  if (!writeFile(dir + "/tone.wav", toneWav(seconds))) return {};
  if (testing_support::runProcess({"oggenc", "-Q", "-o", dir + "/tone.ogg", dir + "/tone.wav"}) != 0) return {};
  return readAll(dir + "/tone.ogg");
}

std::vector<uint8_t> makeZip(const std::map<std::string, std::vector<uint8_t>>& entries) {
  const std::string path = testing_support::makeTempDir("playcore-zip") + "/package.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return {};
  for (const auto& [name, bytes] : entries) {
    // The archive does not copy or own these bytes and reads them only in zip_close, so entries
    // must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      // The archive takes over a source only when adding it succeeds, so a failed one is freed
      // here.
      zip_source_free(source);
      zip_discard(archive);
      return {};
    }
  }
  // The file is written here, and a failed close leaves the archive open, so it has to be
  // discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return {};
  }
  return readAll(path);
}

std::vector<uint8_t> encipher(const std::string& key, std::vector<uint8_t> bytes) {
  const int size = static_cast<int>(bytes.size());
  // Enciphers in place on the by-value copy, so a caller can seal the same ZIP again under another
  // key.
  Crypto::encodeBlowfish(reinterpret_cast<const uint8_t*>(key.data()), static_cast<int>(key.size()), bytes.data(),
                         size, bytes.data(), size);
  return bytes;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void PlayCoreTest::SetUp() {
  engine::setLogQuiet(true);
  _dir = testing_support::makeTempDir("playcore");
  engine::FileUtils::getInstance()->setWritablePath(_dir + "/");
  sound_info_t format{48000, 16, 2};
  ASSERT_EQ(sound::Sound::getInstance()->initialize(&format, sound::E_SOUND_DEVICE_VIRTUAL), 0);
  sound::Sound::getInstance()->getVirtualDevice()->renderBlocks(1);  // the start-up silence
  _scene = engine::Scene::create();
  engine::Director::getInstance()->runWithScene(_scene);
  engine::Director::getInstance()->mainLoop(0.0f);
}

void PlayCoreTest::TearDown() {
  // The engine is reset while the sound engine still exists, and the sound is finalized before its
  // node pool and instance are released.
  testing_support::resetEngine();
  sound::Sound::getInstance()->finalize();
  sound::SoundNodePool::releaseInstance();
  sound::Sound::releaseInstance();
  sound::SoundCommandManager::releaseInstance();
  engine::setLogQuiet(false);
}

void PlayCoreTest::frame(float seconds) {
  // The sound goes first, so the engine frame already sees the later sound clock. A default frame
  // renders 16666 microseconds, the fraction being cut off.
  sound::Sound::getInstance()->getVirtualDevice()->renderForMicroseconds(static_cast<int64_t>(seconds * 1e6));
  engine::Director::getInstance()->mainLoop(seconds);
}

// The touches share one event and one phase, so a press and its release take two calls.
void PlayCoreTest::touch(engine::TouchPhase phase, const std::vector<engine::Touch>& touches) {
  engine::TouchEvent event;
  event.phase = phase;
  event.touches = touches;
  engine::TouchDispatcher::getInstance()->dispatch(event);
}

engine::Touch PlayCoreTest::onLane(int id, int key) {
  engine::Touch t;
  t.id = id;
  t.x = Judge::laneX(key);
  t.y = 100.0f;
  return t;
}

}  // namespace playcore_test
