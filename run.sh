#!/usr/bin/env bash
# run.sh [game options...]: installs what is missing, builds, and starts the game
# on the built-in demo content. Options go to the game (./run.sh --help).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec "$root/build/korumeli" "$@"
