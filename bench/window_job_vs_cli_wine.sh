#!/usr/bin/env bash
# The Windows build's window and zorvika-cli.exe on the same job, under Wine:
# 1,000 short videos (50 listing pages of 20 videos of 255 kB, 255 MB) from
# zorvika-bench-site (a Linux program) on 127.0.0.1, four at once. The
# window's time runs from the click on 解析并下载 until the window shows the
# job's end (bench_window_job.exe, the Win32 window on an Xvfb of its own); the
# command line's is its whole run less the run of `zorvika-cli.exe --version`
# just before it (Wine's own start, with the wineserver already up). Each
# round runs both, in turn, into a fresh folder; prints the medians of ROUNDS
# (default 3) rounds and the window's time over the command line's.
#
#   bench/window_job_vs_cli_wine.sh
#
# PAGES (default 50) and SIZE_MB (default 0.255) change the job. Builds
# zorvika-bench-site (release preset) and a release Windows build of
# zorvika-cli.exe and bench_window_job.exe in build/windows-bench.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-3}
pages=${PAGES:-50}
size_mb=${SIZE_MB:-0.255}
build=build/windows-bench
site_program=build/release/bench/zorvika-bench-site

cmake --preset release >/dev/null
cmake --build --preset release --target zorvika-bench-site >/dev/null
cmake -S . -B "$build" -G Ninja --toolchain cmake/toolchain-mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DZORVIKA_BUILD_TESTS=OFF -DZORVIKA_BUILD_WINDOW_BENCH=ON >/dev/null
cmake --build "$build" --target zorvika-cli bench_window_job >/dev/null
cli=$build/src/app/zorvika-cli.exe
window=$build/bench/bench_window_job.exe

export WINEPREFIX="$PWD/$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
mkdir -p "$WINEPREFIX"

work=$(mktemp -d)
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"

sizes=$(printf "%s," $(for _ in $(seq 20); do echo "$size_mb"; done))
"$site_program" --pages "$pages" --sizes-mb "${sizes%,}" >"$work/site.out" &
site_pid=$!
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$site_pid" "$xvfb_pid" 2>/dev/null || true
  wait "$site_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
site_host=$(head -1 "$work/site.out")

wineserver -p
wine "$cli" --version >/dev/null  # creates the prefix on the first run

seconds_since() { echo "scale=3; ($(date +%s%N) - $1) / 1000000000" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

out_windows=$(winepath -w "$work/out")
out_windows=${out_windows//\\//}  # Z:/tmp/...: no backslash for the settings file's reader to take as an escape
for round in $(seq "$rounds"); do
  rm -rf "$work/out" && mkdir "$work/out"
  printf 'site = %s\r\nparallel = 4\r\noutput = %s\r\n' "$site_host" "$out_windows" >"$work/zorvika.conf"
  wine "$window" "$(winepath -w "$work/zorvika.conf")" 1 "$pages" | tr -d '\r' >>"$work/window"
  saved=$(find "$work/out" -name '*.mp4' | wc -l)
  [ "$saved" -eq $((pages * 20)) ] || { echo "the window saved $saved videos" >&2; exit 1; }

  rm -rf "$work/out" && mkdir "$work/out"
  start=$(date +%s%N)
  wine "$cli" --version >/dev/null
  start_up=$(seconds_since "$start")
  start=$(date +%s%N)
  wine "$cli" --pages "1-$pages" --site "$site_host" --output "$out_windows" --parallel 4 --quiet >/dev/null
  whole=$(seconds_since "$start")
  echo "scale=3; $whole - $start_up" | bc >>"$work/cli"
  echo "$start_up" >>"$work/start_up"
  saved=$(find "$work/out" -name '*.mp4' | wc -l)
  [ "$saved" -eq $((pages * 20)) ] || { echo "zorvika-cli.exe saved $saved videos" >&2; exit 1; }
done

window_median=$(median <"$work/window")
cli_median=$(median <"$work/cli")
echo "job: $((pages * 20)) videos of $size_mb MB on $pages pages, 4 at once, $rounds rounds, under Wine"
echo "window (Win32):  $window_median s   (rounds: $(paste -sd' ' "$work/window"))"
echo "zorvika-cli.exe: $cli_median s   (rounds: $(paste -sd' ' "$work/cli"); Wine's start taken off: $(paste -sd' ' "$work/start_up") s)"
echo "window / cli: $(echo "scale=2; $window_median / $cli_median" | bc) x"
