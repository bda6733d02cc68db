// ShortContentTree.h: a copy of the demo content tree whose musics last seconds, for
// end-to-end runs that play through whole musics (many plays, or plays in real time).
#pragma once

#include <string>

namespace testing_support {

// The demo tree copied to dir, every package replaced by one of the first 8 s of its
// preview and a short chart (notes from 2 s to about 7 s), the catalogue's md5 updated.
// False with the reason in error when it cannot be made.
bool makeShortContentTree(const std::string& dir, std::string& error);

}  // namespace testing_support
