// ContentTreeBuilder.cpp: musics on worker threads, pictures on this one, files named by their SHA-1.
#include "ContentTreeBuilder.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "CatalogueWriter.h"
#include "Digest.h"
#include "FileOutput.h"
#include "JacketPainter.h"
#include "MusicBuilder.h"
#include "ParallelFor.h"

namespace content {

namespace {

// Builds the tree in stages: the musics are rendered in parallel into slots sized beforehand, then
// pictures, packages and previews are hashed and written one by one on the calling thread. The
// catalogue is written last, since its records need the hashes that also name the files. A failure
// clears `ok` without stopping the run, so one bad music does not hide problems in the others.
constexpr GameSetting kGameSetting{3, true};

// Clears what an earlier run left: old files carry old hashes in their names.
void clearTree(const std::filesystem::path& root) {
  // Errors are dropped on purpose: on a first run these folders do not exist yet. Other entries
  // under the root stay untouched.
  std::error_code ec;
  for (const char* sub : {"configs", "music", "music-image", "artist-image"}) std::filesystem::remove_all(root / sub, ec);
}

}  // namespace

bool ContentTreeBuilder::build() const {
  const std::filesystem::path root(_options.outDir);
  clearTree(root);
  const DemoCatalogue catalogue = makeDemoCatalogue(_options.musicCount);
  // The map points into `catalogue.artists`, so that vector must stay alive and unchanged while
  // the workers and the loops below look artists up. An artist id without an entry makes `at`
  // throw.
  std::map<int, const DemoArtist*> artists;
  for (const auto& a : catalogue.artists) artists[a.id] = &a;

  // One slot per music is allocated before the workers start. Each job writes just its own index,
  // so no lock is needed and the results keep catalogue order whichever job ends first.
  std::vector<BuiltMusic> built(catalogue.musics.size());
  parallelFor(static_cast<int>(built.size()), _options.threads, [&](int i) {
    const DemoMusic& m = catalogue.musics[static_cast<size_t>(i)];
    built[static_cast<size_t>(i)] = MusicBuilder(m, *artists.at(m.artistId), _options.seed).build();
  });

  bool ok = true;
  std::vector<CatalogueArtist> artistRecords;
  for (const auto& a : catalogue.artists) {
    const auto picture = JacketPainter::artistPicture(a);
    const std::string hash = sha1Hex(picture);
    // `&& ok` stands last so that the write still runs after an earlier failure; putting it first
    // would skip the file.
    ok = !picture.empty() && writeFile((root / "artist-image" / (hash + ".jpg")).string(), picture) && ok;
    artistRecords.push_back({a, hash});
  }
  std::vector<CatalogueMusic> musicRecords;
  for (size_t i = 0; i < built.size(); ++i) {
    const DemoMusic& m = catalogue.musics[i];
    const BuiltMusic& b = built[i];
    if (!b.error.empty()) {
      std::fprintf(stderr, "content: music %d: %s\n", m.id, b.error.c_str());
      ok = false;
      // A failed music gets neither files nor a record. The position comes from the loop index, so
      // if the third music fails the records are numbered 1, 2, 4 and so on.
      continue;
    }
    const auto jacket = JacketPainter::jacket(m, *artists.at(m.artistId));
    CatalogueMusic r{m, artists.at(m.artistId)->name, static_cast<int>(i) + 1, b.levelNormal, b.levelHard, b.bpm, b.key,
                     sha1Hex(b.package), sha1Hex(b.preview), sha1Hex(jacket), md5Hex(b.package)};
    ok = !jacket.empty() && writeFile((root / "music-image" / (r.hashImage + ".jpg")).string(), jacket) && ok;
    ok = writeFile((root / "music" / (r.hashData + ".zip")).string(), b.package) && ok;
    ok = writeFile((root / "music" / (r.hashIndex + ".ogg")).string(), b.preview) && ok;
    musicRecords.push_back(r);
    std::printf("content: %d %s (%.0f s, levels %d/%d)\n", m.id, m.title.c_str(), b.seconds, b.levelNormal, b.levelHard);
  }
  ok = writeFile((root / "configs" / "configs.json").string(), writeCatalogue(musicRecords, artistRecords, kGameSetting)) && ok;
  return ok;
}

}  // namespace content
