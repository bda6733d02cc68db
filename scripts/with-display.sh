#!/usr/bin/env bash
# with-display.sh COMMAND [ARGS...]: runs COMMAND on a display of its own: an Xvfb server
# (1280x720, 24 bits, no TCP) on a free display number with its own cookie, started and
# ready before COMMAND, stopped after it. COMMAND gets DISPLAY and XAUTHORITY, and
# KORUMELI_REQUIRE_DISPLAY=1 so that window tests fail instead of skipping. Exits with
# COMMAND's status, or 125 when the server does not come up.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: with-display.sh COMMAND [ARGS...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  echo "with-display: Xvfb or xauth is missing (scripts/deps.sh installs them)" >&2
  exit 125
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/korumeli-display.XXXXXX")
server=""
child=""
stop() {
  for pid in $child $server; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie of its -auth file whatever display it is filed under;
# the clients look theirs up by display number, added once the server has chosen one.
cookie=$(mcookie)
export XAUTHORITY=$dir/auth
: >"$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"

# -displayfd: Xvfb picks the first free number itself and writes it once it accepts
# connections, so parallel runs never race for a number. -noreset keeps it up between
# clients.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset -auth "$XAUTHORITY" \
  3>"$dir/number" </dev/null >"$dir/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$dir/number" 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    server=""
    break
  fi
  sleep 0.05
done
number=$(cat "$dir/number" 2>/dev/null || true)
if [ -z "$server" ] || ! [[ $number =~ ^[0-9]+$ ]]; then
  echo "with-display: Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 125
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"

export DISPLAY=":$number"
export KORUMELI_REQUIRE_DISPLAY=1
# In the background, so that a signal to this script stops the command at once.
"$@" <&0 &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
