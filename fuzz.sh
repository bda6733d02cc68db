#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets (clang, ASan+UBSan) and runs each for
# SECONDS seconds (20 by default) on its seeds; see scripts/fuzz.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
exec "$root/scripts/fuzz.sh" "$@"
