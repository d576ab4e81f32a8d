#!/usr/bin/env bash
# The pause between requests as the site sees it: `zorvika-cli --wait WAIT
# --parallel 4` fetches PAGES listing pages of 8 small videos each from
# zorvika-bench-site on 127.0.0.1, which logs when each request came. Prints
# every request's start (ms after the first) and the least and median gap
# between two starts; the least must not be below WAIT.
#
#   bench/request_wait.sh           WAIT=0.5 PAGES=2 (18 requests, about 9 s)
#   WAIT=0.2-0.8 bench/request_wait.sh
#
# Builds the release preset's zorvika-cli and zorvika-bench-site.
set -euo pipefail
cd "$(dirname "$0")/.."
wait_seconds=${WAIT:-0.5}
pages=${PAGES:-2}
cli=build/release/src/app/zorvika-cli
site_program=build/release/bench/zorvika-bench-site

cmake --preset release >/dev/null
cmake --build --preset release --target zorvika-cli zorvika-bench-site >/dev/null

work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
site_pid=""
trap '[ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null; rm -rf "$work"' EXIT

"$site_program" --address 127.0.0.1 --port 0 --advertise 127.0.0.1 --pages "$pages" \
  --sizes-mb 0.3,0.4,0.5,0.3,0.4,0.5,0.3,0.4 --request-log "$work/requests.txt" > "$work/site.out" &
site_pid=$!
for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
site_host=$(head -1 "$work/site.out")

started=$(date +%s.%N)
"$cli" --pages "1-$pages" --site "$site_host" --output "$work/out" --parallel 4 --wait "$wait_seconds" \
  > "$work/cli.out"
ended=$(date +%s.%N)
kill "$site_pid"
wait "$site_pid" || true
site_pid=""

echo "zorvika-cli --pages 1-$pages --parallel 4 --wait $wait_seconds: $(echo "$ended - $started" | bc) s"
echo "request starts the site saw (ms after the first):"
awk '{ printf "  %9.1f  %s\n", $1, $2 }' "$work/requests.txt"
awk 'NR > 1 { print $1 - previous } { previous = $1 }' "$work/requests.txt" | sort -g > "$work/gaps.txt"
awk '{ v[NR] = $1 } END {
  median = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%d gaps: least %.1f ms, median %.1f ms, most %.1f ms\n", NR, v[1], median, v[NR] }' "$work/gaps.txt"
