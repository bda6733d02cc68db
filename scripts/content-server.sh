#!/usr/bin/env bash
# content-server.sh DIR PORT: serves the content tree DIR over HTTPS on 127.0.0.1:PORT with
# nginx (HTTP/2 or HTTP/1.1, as the client asks), using a self-signed certificate made for
# this run. Prints "base=..." and "ca=..." once it accepts connections; stops when sent
# SIGTERM or when its parent process ends.
# Everything it makes lives in a temporary folder that is removed on exit.
set -euo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: content-server.sh DIR PORT" >&2
  exit 2
fi
root=$(cd "$1" && pwd)
port=$2
parent=$PPID
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/korumeli-content-server.XXXXXX")
nginx_pid=""
cleanup() {
  if [ -n "$nginx_pid" ] && kill -0 "$nginx_pid" 2>/dev/null; then
    kill -QUIT "$nginx_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$nginx_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 0' TERM INT HUP

openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/server.key" -out "$tmp/ca.pem" -days 2 \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" >/dev/null 2>&1

cat >"$tmp/nginx.conf" <<CONF
daemon off;
worker_processes 1;
# An idle HTTP/2 connection would otherwise hold a stopping nginx for 5 s of lingering close.
worker_shutdown_timeout 200ms;
pid $tmp/nginx.pid;
error_log $tmp/error.log warn;
events { worker_connections 64; }
http {
  access_log off;
  client_body_temp_path $tmp/client_body;
  proxy_temp_path $tmp/proxy;
  fastcgi_temp_path $tmp/fastcgi;
  uwsgi_temp_path $tmp/uwsgi;
  scgi_temp_path $tmp/scgi;
  types {
    application/json json;
    application/zip zip;
    audio/ogg ogg;
    image/jpeg jpg;
    image/png png;
  }
  default_type application/octet-stream;
  server {
    listen 127.0.0.1:$port ssl http2;
    server_name 127.0.0.1 localhost;
    ssl_certificate $tmp/ca.pem;
    ssl_certificate_key $tmp/server.key;
    root $root;
    autoindex off;
    location / { try_files \$uri =404; }
  }
}
CONF

"$nginx_bin" -p "$tmp" -c "$tmp/nginx.conf" -e "$tmp/error.log" &
nginx_pid=$!

# Ready once the port answers a TLS handshake with our certificate.
ready=0
for _ in $(seq 100); do
  if ! kill -0 "$nginx_pid" 2>/dev/null; then break; fi
  if curl -s -o /dev/null --cacert "$tmp/ca.pem" "https://127.0.0.1:$port/" 2>/dev/null; then
    ready=1
    break
  fi
  sleep 0.1
done
if [ "$ready" -ne 1 ]; then
  echo "content-server: nginx did not start:" >&2
  cat "$tmp/error.log" >&2 || true
  exit 1
fi

echo "base=https://127.0.0.1:$port/"
echo "ca=$tmp/ca.pem"

# Stay until nginx dies, we are told to stop, or the process that started us is gone.
while kill -0 "$nginx_pid" 2>/dev/null && kill -0 "$parent" 2>/dev/null; do
  sleep 0.5 &
  wait $! || true
done
