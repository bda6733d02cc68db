#!/usr/bin/env bash
# fuzz.sh SECONDS: builds the libFuzzer targets with clang into build-fuzz/ and runs
# each for SECONDS seconds on its seeds in tests/data/fuzz/<target>/. Exits non-zero
# when a target crashes (the input is kept as build-fuzz/artifacts/<target>-crash-*).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
jobs=${KORUMELI_JOBS:-$(nproc)}
dir=$root/build-fuzz
targets=(fuzz_catalogue fuzz_parts fuzz_chart fuzz_wave fuzz_ogg fuzz_mp3 fuzz_layout fuzz_package fuzz_stored_values fuzz_osu fuzz_bms fuzz_sm fuzz_osz)

options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
         -DKORUMELI_BUILD_FUZZ=ON -DKORUMELI_BUILD_TESTS=OFF -DKORUMELI_BUILD_BENCH=OFF
         "-DKORUMELI_SANITIZE=address;undefined")
# The fuzz targets need no generated content.
if grep -qs "KORUMELI_BUILD_CONTENT" "$root/CMakeLists.txt" "$root"/cmake/*.cmake; then
  options+=(-DKORUMELI_BUILD_CONTENT=OFF)
fi
cmake -S "$root" -B "$dir" "${options[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

# Small MP3 seeds: MPEG-2.5 at 8 kHz mono, and the head of an MPEG-1 stereo file.
mp3_seeds=$dir/seeds/fuzz_mp3
sound=/usr/share/sounds/alsa/Front_Center.wav
if [ ! -d "$mp3_seeds" ] && command -v lame >/dev/null && [ -f "$sound" ]; then
  mkdir -p "$mp3_seeds"
  lame --quiet -b 8 --resample 8 "$sound" "$mp3_seeds/mono8k.mp3"
  lame --quiet -b 64 -m j "$sound" "$dir/stereo.mp3" && head -c 3000 "$dir/stereo.mp3" >"$mp3_seeds/stereo-head.mp3"
  rm -f "$dir/stereo.mp3"
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  echo "== $target for ${seconds}s"
  # New inputs go to a work corpus in the build tree; the seeds stay as they are.
  corpus=$dir/corpus/$target
  mkdir -p "$corpus" "$dir/artifacts"
  log=$dir/$target.log
  seeds=$root/tests/data/fuzz/$target
  [ -d "$seeds" ] || seeds=$dir/seeds/$target
  mkdir -p "$seeds"
  if ! "$dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" "$corpus" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $target crashed (log: $log)"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$log" || true
done
echo "== fuzz targets: no crash"
