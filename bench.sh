#!/usr/bin/env bash
# bench.sh [benchmark options...]: builds the benchmarks in release mode and prints their figures,
# then the figures of the peer tools they are compared with.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
./scripts/deps.sh
KORUMELI_TARGETS=korumeli_bench ./scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DKORUMELI_BUILD_TESTS=OFF >/dev/null
./build-bench/tests/korumeli_bench "$@"
for peer in scripts/bench.d/*.sh; do
  [ -f "$peer" ] && bash "$peer" "$root/build-bench"
done
exit 0
