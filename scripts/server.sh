#!/usr/bin/env bash
# A local PostgreSQL cluster for trying the program's server mode on one machine (and for the tests).
#   scripts/server.sh start [DIR] [--fast]   makes the cluster in DIR (default ~/.pmain-server) when it is
#                                           missing, starts it on a free port and prints the settings to enter
#   scripts/server.sh stop [DIR]            stops it (the cluster stays in DIR)
#   scripts/server.sh remove [DIR]          stops it and removes DIR
# The login is "sa" without a password, accepted from this machine only. Run as root, the cluster
# belongs to the "postgres" user (PostgreSQL refuses to run as root).
# --fast: no flushes to disk (tests only: a crash loses the cluster).
set -euo pipefail
cmd=${1:-start}
dir=${2:-$HOME/.pmain-server}
fast=""
[ "${3:-}" = "--fast" ] && fast="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/initdb" ] || { echo "PostgreSQL is not installed (apt-get install postgresql)" >&2; exit 1; }
as_owner() { if [ "$(id -u)" -eq 0 ]; then su postgres -s /bin/sh -c "$1"; else sh -c "$1"; fi; }

case $cmd in
start)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_owner "'$bin/initdb' -D '$dir/data' -U sa --auth=trust -E UTF8 --locale=C.UTF-8" >/dev/null
  fi
  if [ -f "$dir/data/postmaster.pid" ] && as_owner "'$bin/pg_ctl' -D '$dir/data' status" >/dev/null 2>&1; then
    port=$(cat "$dir/port")
  else
    started=""
    for port in $(shuf -i 40000-59999 -n 20); do
      (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
      if as_owner "'$bin/pg_ctl' -D '$dir/data' -l '$dir/log' -w -t 60 -o \"-p $port -k '$dir' -c listen_addresses=127.0.0.1 -c max_connections=200 $fast\" start" >/dev/null; then
        started=1
        break
      fi
    done
    [ -n "$started" ] || { echo "the cluster did not start: see $dir/log" >&2; exit 1; }
    echo "$port" >"$dir/port"
  fi
  echo "PostgreSQL runs in $dir on port $port. Settings to enter in 连接设置:"
  echo "  server: 127.0.0.1   port: $port   user: sa   password: (none)"
  echo "  (pmain-sql -S 127.0.0.1:$port -U sa -P \"\")"
  ;;
stop)
  [ -f "$dir/data/PG_VERSION" ] && as_owner "'$bin/pg_ctl' -D '$dir/data' -m fast -w stop" >/dev/null 2>&1 || true
  ;;
remove)
  [ -f "$dir/data/PG_VERSION" ] && as_owner "'$bin/pg_ctl' -D '$dir/data' -m immediate -w stop" >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop|remove [DIR] [--fast]" >&2; exit 2 ;;
esac
