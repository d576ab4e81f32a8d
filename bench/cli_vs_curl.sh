#!/usr/bin/env bash
# The command-line program beside curl, in one run, side by side:
#   start-up  `zorvika-cli --help` (and the window program's `zorvika --help`)
#             against `curl --version`: hyperfine, RUNS runs each after a
#             warm-up; median wall time (robust to a busy machine's outliers)
#             and mean CPU time (user + system)
#   memory    peak resident memory (GNU time) of `zorvika-cli --pages 1` and of
#             `curl -o` fetching the same 256 MB video from zorvika-bench-site
#             on 127.0.0.1, alternating, median of ROUNDS rounds
# Targets: zorvika-cli --help at most 1.2 x curl --version; its peak memory at
# most 1.3 x curl's.
#
#   bench/cli_vs_curl.sh            both
#   bench/cli_vs_curl.sh start-up   or: memory
#
# Installs what it needs (hyperfine, curl, GNU time, bc) and builds the
# release preset's zorvika-cli, zorvika and zorvika-bench-site.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
runs=${RUNS:-200}
rounds=${ROUNDS:-5}
cli=build/release/src/app/zorvika-cli
window=build/release/src/app/zorvika
site_program=build/release/bench/zorvika-bench-site

source scripts/lib/packages.sh
ensure_packages hyperfine curl time bc
cmake --preset release >/dev/null
cmake --build --preset release --target zorvika-cli zorvika zorvika-bench-site >/dev/null

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
site_pid=""
trap '[ -n "$site_pid" ] && kill "$site_pid" 2>/dev/null; rm -rf "$work"' EXIT

start_up() {
  # No shell between hyperfine and the programs (-N): the times are the programs' own.
  hyperfine -N --style none --warmup 10 --runs "$runs" --export-json "$work/start.json" \
    "curl --version" "$cli --help" "$window --help" >/dev/null
  python3 - "$work/start.json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
curl = results[0]
print(f"{'start-up':<22} {'median ms':>9} {'mean ms':>8} {'x curl':>7} {'CPU ms':>7} {'x curl':>7}")
for r in results:
    cpu = r["user"] + r["system"]
    print(f"{r['command'].split('/')[-1]:<22} {r['median'] * 1000:9.2f} {r['mean'] * 1000:8.2f} "
          f"{r['median'] / curl['median']:7.2f} {cpu * 1000:7.2f} {cpu / (curl['user'] + curl['system']):7.2f}")
ratio = results[1]["median"] / curl["median"]
print(f"target zorvika-cli --help <= 1.2 x curl --version (medians): {'met' if ratio <= 1.2 else 'NOT met'} ({ratio:.2f})")
PYTHON
}

# Peak resident memory in KB of the command given, by GNU time.
peak_kb() { /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1; cat "$work/peak"; }

memory() {
  "$site_program" --address 127.0.0.1 --port 0 --advertise 127.0.0.1 --pages 1 --sizes-mb 256 \
    --url-list "$work/urls.txt" > "$work/site.out" &
  site_pid=$!
  for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
  local site_host url
  site_host=$(head -1 "$work/site.out")
  url=$(head -1 "$work/urls.txt")
  local cli_samples="" window_samples="" curl_samples=""
  for _ in $(seq "$rounds"); do
    rm -rf "$work/out"
    curl_samples+=" $(peak_kb curl -s -o "$work/curl.mp4" "$url")"
    cli_samples+=" $(peak_kb "$cli" --pages 1 --site "$site_host" --output "$work/out" --quiet)"
    rm -rf "$work/out"
    window_samples+=" $(peak_kb "$window" --pages 1 --site "$site_host" --output "$work/out" --quiet)"
    local saved
    saved=$(find "$work/out" -name '*.mp4' -size 256000000c | wc -l)
    if [ "$saved" != 1 ] || [ "$(stat -c %s "$work/curl.mp4")" != 256000000 ]; then
      echo "a run did not save the whole 256 MB video" >&2
      exit 1
    fi
  done
  local curl cli window
  curl=$(echo "$curl_samples" | median)
  cli=$(echo "$cli_samples" | median)
  window=$(echo "$window_samples" | median)
  printf '%-28s %8s %8s  %s\n' "peak memory, 256 MB video" "KB" "x curl" "samples (KB)"
  printf '%-28s %8d %8.2f  %s\n' "curl -o" "$curl" 1 "$curl_samples"
  printf '%-28s %8d %8.2f  %s\n' "zorvika-cli --pages 1" "$cli" "$(echo "$cli / $curl" | bc -l)" "$cli_samples"
  printf '%-28s %8d %8.2f  %s\n' "zorvika --pages 1" "$window" "$(echo "$window / $curl" | bc -l)" "$window_samples"
  local ratio
  ratio=$(echo "$cli / $curl" | bc -l)
  printf 'target zorvika-cli peak <= 1.3 x curl: %s (%.2f)\n' \
    "$( [ "$(echo "$ratio <= 1.3" | bc -l)" = 1 ] && echo met || echo 'NOT met')" "$ratio"
}

case $mode in
  start-up) start_up ;;
  memory) memory ;;
  all) start_up; echo; memory ;;
  *) sed -n '13,14p' "$0" >&2; exit 2 ;;
esac
