#!/usr/bin/env bash
# One PostgreSQL server for every test of a run that needs one: "start DIR" makes and starts it in
# DIR (its port in DIR/port), "stop DIR" stops it and removes DIR. CTest runs them as the setup and
# the clean-up of the fixture the index tests require. Without PostgreSQL 15 nothing is started and
# those tests skip. PostgreSQL refuses to run as root: under root the server runs as "nobody".
set -euo pipefail
action=${1:?start or stop}
dir=${2:?folder}
bin=/usr/lib/postgresql/15/bin
as_server=()
[ "$(id -u)" -ne 0 ] || as_server=(runuser -u nobody --)
case $action in
start)
  rm -rf "$dir"
  mkdir -p "$dir"
  [ -x "$bin/initdb" ] && [ -x "$bin/pg_ctl" ] || { echo "PostgreSQL 15 is not installed: no server"; exit 0; }
  [ "$(id -u)" -ne 0 ] || chown nobody "$dir"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  (cd "$dir" && "${as_server[@]}" "$bin/initdb" -D "$dir/data" -U zunel --auth=trust -E UTF8 --locale=C -N >"$dir/initdb.log")
  (cd "$dir" && "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w start \
    -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" >/dev/null)
  echo "$port" >"$dir/port"
  echo "PostgreSQL for the tests on 127.0.0.1:$port"
  ;;
stop)
  if [ -f "$dir/port" ]; then
    (cd "$dir" && "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null) || true
  fi
  rm -rf "$dir"
  ;;
esac
