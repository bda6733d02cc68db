#!/usr/bin/env bash
# run.sh [--server] [game options...]: installs what is missing, builds, and starts the game
# on the built-in demo content. With --server the demo tree is served over HTTPS by a private
# nginx on 127.0.0.1 (scripts/content-server.sh) and the game plays from it, as from a real
# content server. Other options go to the game (./run.sh --help).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

if [ "${1:-}" != "--server" ]; then
  exec "$root/build/korumeli" "$@"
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
"$root/build/korumeli" --content-url "$base" --ca-file "$ca" "$@"
