#!/usr/bin/env bash
# run.sh [--server] [game options...]: installs what is missing, builds the game (only the
# game, its content tool and the demo content: the tests are ./test.sh's), and starts it on
# the built-in demo content. With --server the demo tree is served over HTTPS by a private
# nginx on 127.0.0.1 (scripts/content-server.sh) and the game plays from it, as from a real
# content server. Other options go to the game (./run.sh --help). It shares build/ with
# ./test.sh, so neither builds again what the other built.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
game=$root/build/korumeli

# --help and --version are answered by the game as it is, before any install or build.
for arg in "$@"; do
  case $arg in
    --help | --version)
      if [ "$arg" = --help ]; then
        echo "usage: ./run.sh [--server] [options]: builds and starts the game"
        echo "  --server                 play from the demo tree served over HTTPS by a private nginx"
      fi
      if [ -x "$game" ]; then exec "$game" "$arg"; fi
      echo "run.sh: the game is not built yet; ./run.sh with no option installs what is missing," \
           "builds it (a few minutes the first time) and starts it" >&2
      [ "$arg" = --help ] && exit 0 || exit 1
      ;;
  esac
done

"$root/scripts/deps.sh"
KORUMELI_PROGRESS=1 KORUMELI_TARGETS=korumeli "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "${1:-}" != "--server" ]; then
  exec "$game" "$@"
fi
shift
port=${KORUMELI_SERVER_PORT:-8443}
fifo=$(mktemp -u)
mkfifo "$fifo"
"$root/scripts/content-server.sh" "$root/build/content" "$port" >"$fifo" &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$fifo"' EXIT
base="" ca=""
while read -r line; do
  case $line in
    base=*) base=${line#base=} ;;
    ca=*) ca=${line#ca=}; break ;;
  esac
done <"$fifo"
[ -n "$base" ] && [ -n "$ca" ] || { echo "run.sh: the content server did not start" >&2; exit 1; }
echo "run.sh: content from $base"
"$game" --content-url "$base" --ca-file "$ca" "$@"
