#!/usr/bin/env bash
# oggdec.sh BUILD_DIR: times oggdec decoding the 120 s BGM of BM_DecodeOggFull
# into a WAV, so the two figures can be compared. The Ogg is made by the
# benchmark program (run it first); prints the median of 5 runs after a warm-up.
set -euo pipefail
ogg="$1/bench/sound/bgm120.ogg"
if [ ! -f "$ogg" ] || ! command -v oggdec >/dev/null; then
  echo "oggdec_full_decode: skipped (no $ogg or no oggdec)"
  exit 0
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
oggdec -Q -o "$out/warm.wav" "$ogg"
times=()
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  oggdec -Q -o "$out/run$i.wav" "$ogg"
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
  rm -f "$out/run$i.wav"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "oggdec_full_decode_120s_to_wav: median ${median} ms over 5 runs (runs: ${times[*]} ms)"
