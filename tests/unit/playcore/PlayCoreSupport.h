// PlayCoreSupport.h: fixtures of the play core tests: chart texts, music packages
// made on the spot (libzip, Blowfish, an Ogg from oggenc), the sound engine on the
// virtual device, and a running scene whose dispatcher takes synthetic touches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/Touch.h"

namespace engine {
class Scene;
}

namespace playcore_test {

// A chart text: tracks 0 (one bar line per second up to lastBar), 1 and 2.
class ChartText {
 public:
  ChartText& note(int track, int time, int key, int velocity = 0);
  ChartText& noteOff(int track, int time, int key, int on);
  ChartText& bar(int time);
  ChartText& dropTrack(int track);  // leave a track out (without track 0 the chart is unusable)
  std::string str() const;

 private:
  std::map<int, std::string> _events{{0, ""}, {1, ""}, {2, ""}};
};

// A 48 kHz stereo Ogg Vorbis of a tone, encoded by oggenc in a separate process
// (this program links Tremor and must never link libvorbis). Empty on failure.
std::vector<uint8_t> makeOgg(double seconds);

// A ZIP archive of the named entries (stored as given, deflated by libzip).
std::vector<uint8_t> makeZip(const std::map<std::string, std::vector<uint8_t>>& entries);
// The bytes enciphered as a package is (Blowfish ECB, little-endian halves); a tail
// shorter than one block stays as it is.
std::vector<uint8_t> encipher(const std::string& key, std::vector<uint8_t> bytes);
std::vector<uint8_t> bytesOf(const std::string& text);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The sound engine on the virtual device and a fresh writable directory; the
// Director runs an empty scene so nodes added to it are running.
class PlayCoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void frame(float seconds = 1.0f / 60.0f);  // renders the sound of that time, then one engine frame
  void touch(engine::TouchPhase phase, const std::vector<engine::Touch>& touches);
  static engine::Touch onLane(int id, int key);  // at the lane's centre on the judge line

  std::string _dir;  // the writable directory
  engine::Scene* _scene = nullptr;
};

}  // namespace playcore_test
