# Helpers for the benchmarks: a server on a fresh database, and an account signed in on it.
# shellcheck shell=bash
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SERVER=$ROOT/build/server/ferrovex-server

free_port() { local p; while :; do p=$(( 30000 + RANDOM % 20000 )); ! (echo >/dev/tcp/127.0.0.1/$p) 2>/dev/null && { echo $p; return; }; done; }

# start_server DATA_DIR DATABASE_URL [flags...]: sets SERVER_PID and BASE.
start_server() {
  local dir=$1 db=$2; shift 2
  local port; port=$(free_port)
  "$SERVER" --listen 127.0.0.1:$port --database "$db" --data-dir "$dir" --web-root "" --rate-limits off \
    --log-level warn --public-url http://bench.test "$@" >"$dir/server.log" 2>&1 &
  SERVER_PID=$!
  BASE=http://127.0.0.1:$port/api
  for _ in $(seq 1 200); do curl -sf "$BASE/health" >/dev/null && return 0; sleep 0.05; done
  echo "server did not start"; cat "$dir/server.log"; return 1
}

stop_server() { kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; }

# new_account DATA_DIR EMAIL: prints an access token.
new_account() {
  local dir=$1 email=$2 token
  curl -sf -XPOST "$BASE/users" -H 'Content-Type: application/json' \
    -d "{\"fullname\":\"Bench\",\"email\":\"$email\",\"password\":\"Bench123!\"}" >/dev/null
  for _ in $(seq 1 100); do
    # The message to this address: several accounts may be made on one server.
    token=$(grep -l "^To: $email" "$dir"/outbox/*.eml 2>/dev/null | xargs -r grep -ho "verify-email?t=[A-Za-z0-9_-]*" |
            tail -n 1 | cut -d= -f2) && [ -n "$token" ] && break
    sleep 0.05
  done
  curl -sf "$BASE/users/verify/$token" >/dev/null
  curl -sf -XPOST "$BASE/auth" -H 'Content-Type: application/json' \
    -d "{\"username\":\"$email\",\"password\":\"Bench123!\"}" | sed 's/.*"accessToken":"\([^"]*\)".*/\1/'
}

# wrk_run NAME DURATION URL [wrk args...]: prints "NAME requests/s p99_ms" (latencies in ms).
wrk_run() {
  local name=$1 duration=$2 url=$3; shift 3
  local out; out=$(wrk -t2 -c${BENCH_CONNECTIONS:-16} -d"$duration" --timeout 10s --latency "$@" "$url")
  local rps p99
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1=="99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v=v/1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} else if (v ~ /s$/) {sub(/s$/,"",v); v=v*1000}; print v}' <<<"$out")
  echo "$name $rps $p99"
}
