#!/usr/bin/env bash
# The same job in the main window and in zorvika-cli: 1,000 short videos
# (50 listing pages of 20 videos of 255 kB, 255 MB) from zorvika-bench-site on
# 127.0.0.1, four at once. The window's time runs from the click on 解析并下载
# until the window shows the job's end (bench_window_job, Qt offscreen); the
# command line's is its whole run (zorvika-cli --parallel 4 --quiet). Each
# round runs both, in turn, into a fresh folder; prints the medians of ROUNDS
# (default 3) rounds and the window's time over the command line's.
#
#   bench/window_job_vs_cli.sh
#
# PAGES (default 50) and SIZE_MB (default 0.255) change the job. Builds the
# release preset's zorvika-cli, zorvika-bench-site and bench_window_job.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-3}
pages=${PAGES:-50}
size_mb=${SIZE_MB:-0.255}
cli=build/release/src/app/zorvika-cli
window=build/release/bench/bench_window_job
site_program=build/release/bench/zorvika-bench-site

cmake --preset release >/dev/null
cmake --build --preset release --target zorvika-cli zorvika-bench-site bench_window_job >/dev/null

work=$(mktemp -d)
sizes=$(printf "%s," $(for _ in $(seq 20); do echo "$size_mb"; done))
"$site_program" --pages "$pages" --sizes-mb "${sizes%,}" >"$work/site.out" &
site_pid=$!
cleanup() { kill "$site_pid" 2>/dev/null || true; wait "$site_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
site_host=$(head -1 "$work/site.out")

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
  rm -rf "$work/out" && mkdir "$work/out"
  printf 'site = %s\nparallel = 4\noutput = %s\n' "$site_host" "$work/out" >"$work/zorvika.conf"
  QT_QPA_PLATFORM=offscreen "$window" "$work/zorvika.conf" 1 "$pages" >>"$work/window"
  saved=$(find "$work/out" -name '*.mp4' | wc -l)
  [ "$saved" -eq $((pages * 20)) ] || { echo "the window saved $saved videos" >&2; exit 1; }

  rm -rf "$work/out" && mkdir "$work/out"
  start=$(date +%s%N)
  "$cli" --pages "1-$pages" --site "$site_host" --output "$work/out" --parallel 4 --quiet >/dev/null
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc >>"$work/cli"
  saved=$(find "$work/out" -name '*.mp4' | wc -l)
  [ "$saved" -eq $((pages * 20)) ] || { echo "zorvika-cli saved $saved videos" >&2; exit 1; }
done

window_median=$(median <"$work/window")
cli_median=$(median <"$work/cli")
echo "job: $((pages * 20)) videos of $size_mb MB on $pages pages, 4 at once, $rounds rounds"
echo "window (Qt offscreen): $window_median s   (rounds: $(paste -sd' ' "$work/window"))"
echo "zorvika-cli:           $cli_median s   (rounds: $(paste -sd' ' "$work/cli"))"
echo "window / cli: $(echo "scale=2; $window_median / $cli_median" | bc) x"
