// DataSingletons.h: the player's data held in memory, let go between tests.
#pragma once

namespace testing_support {

// Releases the catalogue (musics, artists, game settings), the player's results, favourites
// and settings, the skin parts, and the local library's connection. Each comes back empty, read from the store again on
// its next use.
void releaseDataSingletons();

}  // namespace testing_support
