#!/usr/bin/env bash
# test.sh: checks the layers, installs what is missing, builds, and runs every test:
#   0. no #include climbs a layer (scripts/check-layers.sh),
#   1. the whole suite (build/),
#   2. the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/),
#   3. the sound tests, the engine base tests (the main-thread hops), the play core (its loader
#      thread) and the end-to-end journey under ThreadSanitizer (build-tsan/, on the demo
#      content that build/ made: the content tool is far too slow under it),
#   4. each fuzz target for a short time (build-fuzz/, clang), when there are any.
# The window tests (ctest label "window") open real windows, each on an Xvfb display of its
# own (scripts/with-display.sh); with KORUMELI_REQUIRE_DISPLAY=1 a test that finds no
# display fails instead of skipping.
# Exits non-zero on the first failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
jobs=${KORUMELI_JOBS:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1
export KORUMELI_REQUIRE_DISPLAY=1

echo "== layers"
./scripts/check-layers.sh

./scripts/deps.sh

echo "== build and test"
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build -j "$jobs" --timeout 600

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug "-DKORUMELI_SANITIZE=address;undefined" -DKORUMELI_BUILD_BENCH=OFF
ctest --test-dir build-asan -j "$jobs" --timeout 900

if ls tests/unit/sound/*.cpp >/dev/null 2>&1; then
  echo "== ThreadSanitizer (sound, engine base, the play core, the journey)"
  KORUMELI_TARGETS="unit_sound engine_base unit_playcore korumeli e2e_journey" ./scripts/build.sh build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORUMELI_SANITIZE=thread -DKORUMELI_BUILD_BENCH=OFF "-DKORUMELI_CONTENT_FROM=$root/build"
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    ctest --test-dir build-tsan -j "$jobs" -L 'unit_sound|engine_base|unit_playcore|e2e_journey' --timeout 900
fi

if [ -f tests/fuzz/CMakeLists.txt ]; then
  echo "== fuzz targets (short)"
  ./scripts/fuzz.sh "${KORUMELI_FUZZ_SECONDS:-10}"
fi

echo "== all tests passed"
