#!/usr/bin/env bash
# openssl-blowfish.sh BENCH_BUILD_DIR: OpenSSL's own Blowfish-ECB figure, to compare with BM_Blowfish/1MiB.
# EVP Blowfish lives in the legacy provider; fall back to the old low-level speed test when it is missing.
set -uo pipefail
out=$(openssl speed -provider legacy -provider default -evp bf-ecb -seconds 1 -bytes 16384 2>/dev/null) ||
  out=$(openssl speed -seconds 1 -bytes 16384 blowfish 2>/dev/null) || { echo "openssl-blowfish: openssl speed failed"; exit 0; }
line=$(printf '%s\n' "$out" | grep -iE '^(bf-ecb|blowfish)' | tail -n 1)
[ -n "$line" ] || { echo "openssl-blowfish: no figure"; exit 0; }
# The last column is thousands of bytes per second over 16384-byte blocks.
kbps=$(printf '%s\n' "$line" | awk '{print $NF}' | tr -d 'k')
awk -v k="$kbps" 'BEGIN { printf "openssl bf-ecb (16 KiB blocks): %.1f MiB/s\n", k * 1000 / 1048576 }'
