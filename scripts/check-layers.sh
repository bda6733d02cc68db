#!/usr/bin/env bash
# check-layers.sh: fails when an #include climbs a layer, naming the file, the line and
# both layers. Run by ./test.sh before the builds; needs only bash and grep.
#
#   engine/   the engine's layers in the order of KORUMELI_ENGINE_LAYER_ORDER in
#             engine/CMakeLists.txt (read from there): a file includes its own layer and
#             the layers on the lines above it, never a layer on its own line (a sibling),
#             never the game.
#   Classes/  the game's folders in GAME_LAYER_ORDER below, on top of the whole engine,
#             with the few headers of a higher folder in ALLOWED.
# An include is resolved as the compiler does: beside the including file, then (game files)
# Classes/ before engine/. What resolves to neither (system, generated) is not checked.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The game's folders, lowest first; folders that share a line know nothing of each other.
GAME_LAYER_ORDER=(
  "sound platform"
  "data"
  "library"
  "scenes"
)

# Includes of a higher folder that a lower one may make: "FROM -> HEADER", FROM a folder or
# a file, HEADER a path under Classes/ or * for any.
ALLOWED=(
  "data -> scenes/game/SequenceData.h"     # the chart's enumerations, kept in the player's records
  "data -> scenes/game/PlayData.h"         # a play's result and rank, kept in the player's records
  "library -> scenes/game/SequenceData.h"  # imported charts become the game's chart model
  "platform/GameApp.cpp -> *"              # the application: it starts the sound engine and the first screen
)

declare -A rank=()  # "engine:base" -> 0, "game:data" -> 1, ...

read_order() {  # read_order KIND LINE... : ranks from the lines, lowest first
  local kind=$1 n=0 line name
  shift
  for line in "$@"; do
    for name in $line; do rank["$kind:$name"]=$n; done
    n=$((n + 1))
  done
}

engine_lines=()
while IFS= read -r line; do
  line=${line//\"/}
  line=${line#"${line%%[![:space:]]*}"}
  [ -n "$line" ] && engine_lines+=("$line")
done < <(sed -n '/^set(KORUMELI_ENGINE_LAYER_ORDER/,/^)/{/^set(/d;/^)/d;p}' engine/CMakeLists.txt)
if [ ${#engine_lines[@]} -eq 0 ]; then
  echo "check-layers: no KORUMELI_ENGINE_LAYER_ORDER in engine/CMakeLists.txt" >&2
  exit 2
fi
read_order engine "${engine_lines[@]}"
read_order game "${GAME_LAYER_ORDER[@]}"

allowed() {  # allowed FILE FOLDER HEADER
  local rule from header
  for rule in "${ALLOWED[@]}"; do
    from=${rule%% -> *}
    header=${rule#* -> }
    if [ "$from" = "$2" ] || [ "Classes/$from" = "$1" ]; then
      if [ "$header" = "*" ] || [ "$header" = "$3" ]; then return 0; fi
    fi
  done
  return 1
}

# The repository path an include of file resolves to, or "", in REPLY (no subshells:
# there are thousands of includes).
resolve() {  # resolve FILE INCLUDE
  local dir=${1%/*}
  REPLY=
  if [ -f "$dir/$2" ]; then
    case $2 in
      */../*|../*) REPLY=$(realpath -m --relative-to="$root" "$dir/$2") ;;
      *) REPLY="$dir/$2" ;;
    esac
  elif [ "${1%%/*}" = Classes ] && [ -f "Classes/$2" ]; then
    REPLY="Classes/$2"
  elif [ -f "engine/$2" ]; then
    REPLY="engine/$2"
  elif [ -f "Classes/$2" ]; then
    REPLY="Classes/$2"  # from the engine: reported below
  fi
}

# "engine:base" or "game:data" for a path under engine/ or Classes/, else "", in REPLY.
layer_of() {
  local rest
  REPLY=
  case $1 in
    engine/*/*) rest=${1#engine/}; REPLY="engine:${rest%%/*}" ;;
    Classes/*/*) rest=${1#Classes/}; REPLY="game:${rest%%/*}" ;;
  esac
}

failures=0
fail() {
  echo "check-layers: $1" >&2
  failures=$((failures + 1))
}

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  include=${rest#*\"}
  include=${include%%\"*}
  layer_of "$file"
  from=$REPLY
  [ -n "$from" ] || continue
  if [ -z "${rank[$from]+set}" ]; then
    fail "$file:$line: ${from#*:} is in no layer order (engine/CMakeLists.txt, scripts/check-layers.sh)"
    continue
  fi
  resolve "$file" "$include"
  target=$REPLY
  [ -n "$target" ] || continue
  layer_of "$target"
  to=$REPLY
  [ -n "$to" ] && [ "$to" != "$from" ] || continue
  case "$from>$to" in
    engine:*">"game:*)
      fail "$file:$line: ${from#*:} includes $include, but the game's ${to#*:} is above the whole engine"
      continue ;;
    game:*">"engine:*) continue ;;
  esac
  if [ -z "${rank[$to]+set}" ]; then
    fail "$file:$line: ${from#*:} includes $include, but ${to#*:} is in no layer order"
  elif [ "${rank[$to]}" -ge "${rank[$from]}" ]; then
    [ "${from%%:*}" = game ] && allowed "$file" "${from#*:}" "${target#Classes/}" && continue
    if [ "${rank[$to]}" -eq "${rank[$from]}" ]; then
      fail "$file:$line: ${from#*:} includes $include, but ${to#*:} is beside ${from#*:}, not below it"
    else
      fail "$file:$line: ${from#*:} includes $include, but ${to#*:} is above ${from#*:}"
    fi
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' engine Classes --include='*.h' --include='*.cpp')

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) climb a layer" >&2
  exit 1
fi
echo "check-layers: every include stays in its layer or looks down"
