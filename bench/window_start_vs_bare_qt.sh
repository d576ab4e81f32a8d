#!/usr/bin/env bash
# The main window's start beside a bare Qt 6 window of the same size
# (bench_bare_qt_window), under Xvfb, alternating round by round: the time from
# starting the program until its window is mapped (the X server's MapNotify on
# the root window), and the program's resident and proportional memory one
# second later, idle. Prints the medians of ROUNDS (default 9) rounds.
#
# A second comparison, printed below the first and not part of its yardstick:
# the bare window with one line of Chinese text in the main window's font
# (bench_bare_qt_window_with_text), the least any window that draws Chinese
# text at 12 pixels in that font pays for it.
#
#   bench/window_start_vs_bare_qt.sh
#
# Installs what it needs (Xvfb, xev and xprop, bc) and builds the release
# preset's zorvika, bench_bare_qt_window and bench_bare_qt_window_with_text.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
ensure_packages xvfb x11-utils bc
rounds=${ROUNDS:-9}
zorvika=build/release/src/app/zorvika
bare=build/release/bench/bench_bare_qt_window
bare_text=build/release/bench/bench_bare_qt_window_with_text

cmake --preset release >/dev/null
cmake --build --preset release --target zorvika bench_bare_qt_window bench_bare_qt_window_with_text >/dev/null

work=$(mktemp -d)
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
cleanup() { kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display
# The same settings for both programs: Qt's own platform plugin for X, no
# settings of a desktop session.
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP

# One start of a program: prints "milliseconds rss_kb pss_kb".
measure() {
  local events="$work/events"
  : >"$events"
  stdbuf -oL xev -root -event substructure >"$events" 2>/dev/null &
  local xev_pid=$!
  for _ in $(seq 50); do [ -s "$events" ] && break; sleep 0.02; done
  sleep 0.2
  : >"$events"
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  local pid=$!
  local deadline=$((${EPOCHREALTIME/./} + 10000000))  # microseconds, read without a fork
  until grep -q '^MapNotify' "$events"; do
    if ((${EPOCHREALTIME/./} > deadline)); then  # never wait for ever: stop the run and say so
      kill "$pid" "$xev_pid" 2>/dev/null || true
      echo "no window mapped within 10 s: $*" >&2
      return 1
    fi
    sleep 0.001
  done
  end=$(date +%s%N)
  sleep 1
  local rss pss
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
  kill "$pid" "$xev_pid" 2>/dev/null || true
  wait "$pid" "$xev_pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $rss $pss"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for round in $(seq "$rounds"); do
  measure "$bare" >>"$work/bare"
  measure "$zorvika" >>"$work/ours"
  measure "$bare_text" >>"$work/bare_text"
done

printf '%-22s %12s %12s %12s\n' "program" "ms to map" "RSS kB" "PSS kB"
for name in bare ours; do
  label=$([ "$name" = bare ] && echo "bare Qt 6 window" || echo "zorvika main window")
  printf '%-22s %12s %12s %12s\n' "$label" "$(cut -d' ' -f1 "$work/$name" | median)" \
    "$(cut -d' ' -f2 "$work/$name" | median)" "$(cut -d' ' -f3 "$work/$name" | median)"
done
ratios() {  # ratios BASE LABEL: each column of ours against BASE's
  local b o column what
  for column in 1 2 3; do
    b=$(cut -d' ' -f$column "$work/$1" | median)
    o=$(cut -d' ' -f$column "$work/ours" | median)
    what=$(case $column in 1) echo "time to map";; 2) echo "RSS";; 3) echo "PSS";; esac)
    echo "$what: $(echo "scale=2; $o / $b" | bc) x $2"
  done
}
ratios bare "the bare window"

echo
echo "Second comparison: the bare window with one line of Chinese text in WenQuanYi Micro Hei at 12 px"
printf '%-22s %12s %12s %12s\n' "bare window with text" "$(cut -d' ' -f1 "$work/bare_text" | median)" \
  "$(cut -d' ' -f2 "$work/bare_text" | median)" "$(cut -d' ' -f3 "$work/bare_text" | median)"
ratios bare_text "the bare window with text"
