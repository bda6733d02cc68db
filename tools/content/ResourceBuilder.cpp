// ResourceBuilder.cpp: the title music renders on its own thread while the rest is made.
#include "ResourceBuilder.h"

#include <future>
#include <utility>

#include "FileOutput.h"
#include "OggWriter.h"
#include "PicturePainter.h"
#include "SoundEffects.h"

namespace content {

namespace {

// Generates every sound and picture, encodes it and writes it below the output folder, reporting
// one overall result. A failed item turns that result false but doesn't stop the others, so one
// run still writes whatever it can. Sounds are first collected as path and buffer pairs, then
// encoded in list order; pictures are made and written one at a time.
constexpr float kEffectQuality = 0.5f;
constexpr float kTitleQuality = 0.4f;

}  // namespace

bool ResourceBuilder::build() const {
  // The explicit async policy starts the work at once; a deferred task would run only inside
  // get().
  auto title = std::async(std::launch::async, [] { return encodeOggVorbis(SoundEffects::titleTheme(), kTitleQuality, 7); });
  bool ok = buildSounds();
  // The call stands left of && so that pictures are built even when the sounds failed.
  ok = buildPictures() && ok;
  // Waits for the title thread and rethrows here an exception raised on it.
  const auto titleBytes = title.get();
  ok = !titleBytes.empty() && writeFile(_outDir + "/bgm/bgm_title.ogg", titleBytes) && ok;
  return ok;
}

bool ResourceBuilder::buildSounds() const {
  std::vector<std::pair<std::string, AudioBuffer>> sounds = {
      {"se/point.ogg", SoundEffects::point()},
      {"se/rank.ogg", SoundEffects::rank()},
      {"se/clear.ogg", SoundEffects::clear()},
      {"se/button.ogg", SoundEffects::button()},
  };
  const std::pair<const char*, JudgeGrade> grades[] = {
      {"perfect", JudgeGrade::Perfect}, {"great", JudgeGrade::Great}, {"good", JudgeGrade::Good}};
  for (const char* theme : kThemes) {
    for (const auto& [name, grade] : grades) {
      sounds.push_back({std::string("parts/se/") + theme + "/" + name + ".ogg", SoundEffects::judge(theme, grade)});
    }
    // The play copies a skin's telop files into its runtime skin folder, where the flow finds them.
    for (const char* telop : SoundEffects::kTelops) {
      sounds.push_back({std::string("parts/skin/") + theme + "/res/telop/resources/" + telop + ".ogg", SoundEffects::telop(theme, telop)});
    }
  }
  bool ok = true;
  // Gives each stream its own number. Four general effects plus two themes with three grades and
  // five telops make 20 sounds, so 100 to 119 are used, apart from the title's 7.
  int serial = 100;
  for (const auto& [path, buffer] : sounds) {
    const auto bytes = encodeOggVorbis(buffer, kEffectQuality, serial++);
    ok = !bytes.empty() && writeFile(_outDir + "/" + path, bytes) && ok;
  }
  return ok;
}

bool ResourceBuilder::buildPictures() const {
  bool ok = true;
  for (const auto& name : PicturePainter::resourceNames()) {
    const auto png = PicturePainter::resource(name);
    ok = !png.empty() && writeFile(_outDir + "/resources/" + name, png) && ok;
  }
  for (const char* theme : kThemes) {
    for (const auto& type : PicturePainter::thumbnailTypes()) {
      const auto png = PicturePainter::thumbnail(theme, type);
      ok = !png.empty() && writeFile(_outDir + "/parts/thumbnail/" + theme + "/" + type + ".png", png) && ok;
    }
  }
  return ok;
}

}  // namespace content
