#!/usr/bin/env bash
# build.sh DIR [cmake options...]: configures DIR (once, and again only when the options
# differ from the last ones; the build itself re-runs CMake when a CMake file changes) and
# builds the project into it.
#   KORUMELI_TARGETS="a b": only those targets (and what they need).
#   KORUMELI_JOBS=N: parallel jobs (default: every core).
#   KORUMELI_PROGRESS=1: a line per step and the build's percentage in place of the build
#     tool's own lines, which go to DIR/build.log (its end is shown when the build fails).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
jobs=${KORUMELI_JOBS:-$(nproc)}
progress=${KORUMELI_PROGRESS:-0}
say() { if [ "$progress" = 1 ]; then echo "build: $*"; fi; }

options="$*"
configured="$dir/.korumeli-options"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  say "configuring $dir"
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  printf '%s\n' "$options" >"$configured"
elif [ "$(cat "$configured" 2>/dev/null)" != "$options" ]; then
  say "configuring $dir with new options"
  cmake "$dir" "$@" >/dev/null
  printf '%s\n' "$options" >"$configured"
fi

build=(cmake --build "$dir" -j "$jobs")
if [ -n "${KORUMELI_TARGETS:-}" ]; then
  read -r -a targets <<<"$KORUMELI_TARGETS"
  build+=(--target "${targets[@]}")
fi
if [ "$progress" != 1 ]; then
  exec "${build[@]}"
fi

log="$dir/build.log"
tty=0
if [ -t 1 ]; then tty=1; fi
# Make prints "[ 45%] ...", Ninja (a tree configured with -G Ninja) "[12/345] ...": either becomes "build: 45%", on one
# line rewritten in place on a terminal, else a line per tenth. The generators' own
# steps (their CMake comments) get a line each, as they run long without a percentage.
if ! "${build[@]}" 2>&1 | tee "$log" | awk -v tty="$tty" '
    function show(p) {
      if (p == last) return
      if (tty) { printf "\rbuild: %3d%%", p } else if (int(p / 10) > int(last / 10) || last < 0) { printf "build: %d%%\n", p }
      last = p; fflush()
    }
    BEGIN { last = -1 }
    /^\[ *[0-9]+%\]/ && !/Built target/ { p = $0; sub(/^\[ */, "", p); sub(/%.*/, "", p); show(p + 0) }
    /^\[[0-9]+\/[0-9]+\]/ { s = $0; sub(/^\[/, "", s); sub(/\].*/, "", s); split(s, n, "/"); if (n[2] > 0) show(int(n[1] * 100 / n[2])) }
    /(Generating|Writing|Drawing) / {
      step = $0; sub(/^\[[^]]*\] */, "", step)
      if (tty) printf "\r"
      printf "build: %s\n", tolower(substr(step, 1, 1)) substr(step, 2); fflush()
      if (tty && last >= 0) printf "build: %3d%%", last
    }
    END { if (tty && last >= 0) printf "\n" }'; then
  echo "build: failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
