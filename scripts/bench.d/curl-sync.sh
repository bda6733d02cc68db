#!/usr/bin/env bash
# curl-sync.sh BUILD_DIR: curl fetching the same files as BM_SyncAssets/100 (the artist
# pictures, jackets and previews of bench/sync100, which the benchmark program makes) over
# one kept-alive HTTPS connection to nginx on 127.0.0.1, each into a file, with the
# certificate checked; prints the median of 5 runs after a warm-up, per file.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tree="$1/bench/sync100"
if [ ! -f "$tree/configs/configs.json" ] || ! command -v curl >/dev/null || ! command -v python3 >/dev/null; then
  echo "curl_sync_100: skipped (no $tree or no curl/python3)"
  exit 0
fi
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$root/scripts/content-server.sh" "$tree" "$port" >"$work/server.txt" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q '^ca=' "$work/server.txt" && break; sleep 0.1; done
ca=$(sed -n 's/^ca=//p' "$work/server.txt")
[ -n "$ca" ] || { echo "curl_sync_100: the server did not start"; exit 0; }
# One curl call for every file, in the game's order: artists, then per music its jacket and preview.
python3 - "$tree/configs/configs.json" "https://127.0.0.1:$port/" >"$work/urls.txt" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
paths = ["artist-image/%s.jpg" % a["hash_image"] for a in sorted(doc["users"], key=lambda a: a["artist_id"])]
for m in doc["musics"]:
    paths += ["music-image/%s.jpg" % m["hash_image"], "music/%s.ogg" % m["hash_index"]]
for p in paths:
    print('url = "%s%s"\noutput = "%s"' % (sys.argv[2], p, p))
PY
files=$(grep -c '^url' "$work/urls.txt")
run() {
  rm -rf "$work/out" && mkdir "$work/out"
  (cd "$work/out" && curl -sS --fail --create-dirs --cacert "$ca" --config "$work/urls.txt")
}
run
times=()
for i in 1 2 3 4 5; do
  start=$(date +%s%N)
  run
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000000 )))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
awk -v m="$median" -v n="$files" -v runs="${times[*]}" \
  'BEGIN { printf "curl_sync_100: median %d ms for %d files over one connection, %.2f ms per file (runs: %s ms)\n", m, n, m / n, runs }'
