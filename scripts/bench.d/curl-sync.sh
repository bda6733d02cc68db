#!/usr/bin/env bash
# curl-sync.sh BUILD_DIR: curl fetching the same files as BM_SyncAssets/100 and /2000 (the
# artist pictures, jackets and previews of bench/sync100 and bench/sync2000, which the
# benchmark program makes) from nginx over HTTPS on 127.0.0.1, each into a file, with the
# certificate checked. Two ways, each the median of 5 runs (3 for the big tree) after a warm-up:
#   sequential: one file after another over one kept-alive connection;
#   parallel:   --parallel with as many transfers at once as the game's HTTP client
#               (HttpClient::DEFAULT_MAX_TRANSFERS), streams of one HTTP/2 connection.
# The parallel run is the game's peer: the same server, protocol and transfers at once.
# Neither syncs the files to disk, which the game does before it records them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
max_transfers=12
if ! command -v curl >/dev/null || ! command -v python3 >/dev/null; then
  echo "curl_sync: skipped (no curl/python3)"
  exit 0
fi
work=$(mktemp -d)
server=""
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  fi
  server=""
  return 0
}
trap 'stop_server; rm -rf "$work"' EXIT

for musics in 100 2000; do
  tree="$1/bench/sync$musics"
  if [ ! -f "$tree/configs/configs.json" ]; then
    echo "curl_sync_$musics: skipped (no $tree)"
    continue
  fi
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "$root/scripts/content-server.sh" "$tree" "$port" >"$work/server.txt" 2>&1 &
  server=$!
  for _ in $(seq 100); do grep -q '^ca=' "$work/server.txt" && break; sleep 0.1; done
  ca=$(sed -n 's/^ca=//p' "$work/server.txt")
  if [ -z "$ca" ]; then
    echo "curl_sync_$musics: the server did not start"
    stop_server
    continue
  fi
  # Every file, in the game's order: artists, then per music its jacket and preview.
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
  runs=5
  [ "$musics" -ge 1000 ] && runs=3
  for mode in sequential parallel; do
    options=()
    [ "$mode" = parallel ] && options=(--parallel --parallel-max "$max_transfers")
    run() {
      rm -rf "$work/out" && mkdir "$work/out"
      (cd "$work/out" && curl -sS --fail --create-dirs --cacert "$ca" "${options[@]}" --config "$work/urls.txt" 2>/dev/null)
    }
    run
    times=()
    for _ in $(seq "$runs"); do
      start=$(date +%s%N)
      run
      end=$(date +%s%N)
      times+=($(( (end - start) / 1000000 )))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
    awk -v m="$median" -v n="$files" -v runs="${times[*]}" -v name="curl_sync_$musics" -v mode="$mode" \
      'BEGIN { printf "%s: %s median %d ms for %d files, %.3f ms per file (runs: %s ms)\n", name, mode, m, n, m / n, runs }'
  done
  rm -rf "$work/out"
  stop_server
done
