#!/usr/bin/env bash
# A job of many videos fetched by Zorvika's command line and, in the same run,
# by the bulk downloaders people already use: wget -i, aria2c -j1 and -j5 and a
# `curl -o` loop. Each round runs every tool once, in turn; the medians are
# printed beside the time the payload alone takes at line rate.
#
#   bench/job_vs_peers.sh slow-link [RTT_MS RATE_MBIT]   over an emulated link (default 40 ms, 50 Mbit/s; needs root)
#   bench/job_vs_peers.sh loopback                        on 127.0.0.1; every file of ours is flushed to the disk
#   bench/job_vs_peers.sh memory                          peak memory of --parallel 4 over four 256 MB videos
#   bench/job_vs_peers.sh limit-rate [RATE]               a 50 MiB job at RATE (default 2M) on 127.0.0.1, each
#                                                         tool with its own whole-job limit; /line is the time
#                                                         over the 25 s that 50 MiB take at 2 MiB/s
#
# TOOLS="zorvika-p1 wget" picks some of the tools (zorvika-p4, zorvika-p1, wget,
# aria2c-j1, aria2c-j5, curl-loop); the last one named is the reference.
#
# The job: 5 listing pages of 20 videos of 2 to 8 MB (465 MB) served by
# zorvika-bench-site with connections kept open (LAYOUT=20x5: 20 pages of 5).
# ROUNDS (default 5) rounds.
# Installs what it needs (wget, aria2, curl, GNU time) and builds the release
# preset's zorvika and zorvika-bench-site.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-5}
mode=${1:-}
zorvika=build/release/src/app/zorvika
site_program=build/release/bench/zorvika-bench-site
port=8000

# The payload: the sizes of one page's videos (MB of 10^6 bytes) and pages.
# LAYOUT=5x20 (default): 5 pages of 20 videos; LAYOUT=20x5: the same 465 MB
# on 20 pages of 5 videos, where every page boundary counts four times as often.
case ${LAYOUT:-5x20} in
  5x20) pages=5 page_sizes="2.1,7.9,3.4,5.6,2.8,6.9,4.2,5.1,3.7,4.8,2.1,7.9,3.4,5.6,2.8,6.9,4.2,5.1,3.7,4.8" ;;
  20x5) pages=20 page_sizes="2.1,7.9,3.4,5.6,4.25" ;;
  *) echo "LAYOUT is 5x20 or 20x5" >&2; exit 2 ;;
esac
videos=$((pages * $(echo "$page_sizes" | tr ',' '\n' | wc -l)))
payload_bytes=$(echo "$page_sizes" | tr ',' '\n' | awk -v pages="$pages" '{ s += int($1 * 1000000) } END { printf "%d", s * pages }')

prepare() {
  source scripts/lib/packages.sh
  ensure_packages wget aria2 curl time bc
  cmake --preset release >/dev/null
  cmake --build --preset release --target zorvika zorvika-bench-site >/dev/null
}

# Starts the bench site; sets site_pid and site_host, writes $work/urls.txt.
start_site() {
  local address=$1 advertise=$2 sizes=$3
  "$site_program" --address "$address" --port "$port" --advertise "$advertise" --pages "$pages" \
    --sizes-mb "$sizes" --url-list "$work/urls.txt" > "$work/site.out" &
  site_pid=$!
  for _ in $(seq 100); do [ -s "$work/site.out" ] && break; sleep 0.1; done
  site_host=$(head -1 "$work/site.out")
  # aria2c's input: each address with the file it goes to, so that equal names of different pages stay apart.
  awk '{ n = split($0, part, "/"); print $0; print "  out=" part[n-1] "-" part[n] }' "$work/urls.txt" > "$work/aria2.txt"
}

stop_site() { kill "$site_pid" 2>/dev/null; wait "$site_pid" 2>/dev/null || true; }

# Runs one tool into an empty folder; prints its seconds, or fails when it did
# not save every video whole.
run_tool() {
  local tool=$1 out="$work/out"
  rm -rf "$out" && mkdir -p "$out"
  sync
  local start end
  # With $limit (limit-rate mode), each tool's own limit on the whole job:
  # wget and the curl loop fetch one file at a time, so theirs is the job's too.
  local limit_zorvika=() limit_wget=() limit_aria2=() limit_curl=()
  if [ -n "${limit:-}" ]; then
    limit_zorvika=(--limit-rate "$limit") limit_wget=("--limit-rate=$limit")
    limit_aria2=("--max-overall-download-limit=$limit") limit_curl=(--limit-rate "$limit")
  fi
  start=$(date +%s.%N)
  case $tool in
    zorvika-p4) "$zorvika" --pages "1-$pages" --site "$site_host" --output "$out" --quiet --parallel 4 "${limit_zorvika[@]}" >/dev/null ;;
    zorvika-p1) "$zorvika" --pages "1-$pages" --site "$site_host" --output "$out" --quiet --parallel 1 "${limit_zorvika[@]}" >/dev/null ;;
    wget) wget -q -x -nH -P "$out" "${limit_wget[@]}" -i "$work/urls.txt" ;;
    aria2c-j1) aria2c -q -j1 -d "$out" -i "$work/aria2.txt" --allow-overwrite=true --auto-file-renaming=false "${limit_aria2[@]}" ;;
    aria2c-j5) aria2c -q -j5 -d "$out" -i "$work/aria2.txt" --allow-overwrite=true --auto-file-renaming=false "${limit_aria2[@]}" ;;
    curl-loop) while read -r url; do curl -s "${limit_curl[@]}" -o "$out/${url//\//_}" "$url"; done < "$work/urls.txt" ;;
  esac
  end=$(date +%s.%N)
  local files bytes
  files=$(find "$out" -type f -size +100k | wc -l)
  bytes=$(find "$out" -type f -size +100k -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  if [ "$files" != "$videos" ] || [ "$bytes" != "$payload_bytes" ]; then
    echo "$tool saved $files files, $bytes bytes; expected $videos, $payload_bytes" >&2
    return 1
  fi
  echo "$end - $start" | bc -l
}

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs ROUNDS rounds of `tools` and prints a table; line_rate and rtt_ms (0 for
# none) say what the times are compared with.
measure() {
  local line_rate=$1 rtt_ms=$2
  shift 2
  local tools=("$@")
  declare -A samples
  for round in $(seq "$rounds"); do
    for tool in "${tools[@]}"; do
      samples[$tool]+=" $(run_tool "$tool")"
    done
    echo "round $round done" >&2
  done
  local reference
  reference=$(echo "${samples[${tools[-1]}]}" | median)
  printf '%-12s %9s %9s %9s %10s %12s %11s  %s\n' tool median min max "/line" "/${tools[-1]}" "RTTs/video" "samples (s)"
  for tool in "${tools[@]}"; do
    local m lo hi per_video
    m=$(echo "${samples[$tool]}" | median)
    lo=$(echo "${samples[$tool]}" | tr ' ' '\n' | grep -v '^$' | sort -g | head -1)
    hi=$(echo "${samples[$tool]}" | tr ' ' '\n' | grep -v '^$' | sort -g | tail -1)
    if [ "$rtt_ms" != 0 ]; then
      per_video=$(echo "($m - $line_rate) / $videos / ($rtt_ms / 1000)" | bc -l)
    else
      per_video=0
    fi
    printf '%-12s %9.2f %9.2f %9.2f %10.3f %12.3f %11.2f  %s\n' "$tool" "$m" "$lo" "$hi" \
      "$(echo "$m / $line_rate" | bc -l)" "$(echo "$m / $reference" | bc -l)" "$per_video" "${samples[$tool]}"
  done
}

case $mode in
  slow-link)
    rtt=${2:-40} rate=${3:-50}
    prepare
    work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    ../shared/tools/slow-link/slow-link "$rtt" "$rate" "$port" -- env ROUNDS="$rounds" WORK="$work" TOOLS="${TOOLS:-}" LAYOUT="${LAYOUT:-5x20}" \
      bash "$0" inside-slow-link "$rtt" "$rate"
    ;;
  inside-slow-link)
    rtt=$2 rate=$3 work=$WORK
    start_site "$SLOW_LINK_SERVER" "$SLOW_LINK_PEER" "$page_sizes"
    trap stop_site EXIT
    # The payload in whole TCP segments of 1448 bytes, each 1500 bytes on the wire.
    line_rate=$(echo "$payload_bytes / 1448 * 1500 * 8 / ($rate * 1000000)" | bc -l)
    printf 'slow link: %s ms round trip, %s Mbit/s; %s videos, %s bytes; line rate %.1f s\n' \
      "$rtt" "$rate" "$videos" "$payload_bytes" "$line_rate"
    measure "$line_rate" "$rtt" ${TOOLS:-zorvika-p1 wget aria2c-j1 curl-loop zorvika-p4 aria2c-j5}
    ;;
  loopback)
    prepare
    work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
    start_site 127.0.0.1 127.0.0.1 "$page_sizes"
    trap 'stop_site; rm -rf "$work"' EXIT
    printf 'loopback: %s videos, %s bytes\n' "$videos" "$payload_bytes"
    measure 1 0 ${TOOLS:-zorvika-p4 zorvika-p1 wget}
    ;;
  memory)
    prepare
    work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
    pages=1
    start_site 127.0.0.1 127.0.0.1 "256,256,256,256"
    trap 'stop_site; rm -rf "$work"' EXIT
    peak=$( { /usr/bin/time -f '%M' "$zorvika" --pages 1 --site "$site_host" --output "$work/out" --quiet --parallel 4 >/dev/null; } 2>&1 | tail -1)
    stop_site
    port=8001
    start_site 127.0.0.1 127.0.0.1 "0.2"
    idle=$( { /usr/bin/time -f '%M' "$zorvika" --pages 1 --site "$site_host" --output "$work/idle" --quiet --parallel 4 >/dev/null; } 2>&1 | tail -1)
    printf 'peak resident memory: %d KB over four 256 MB videos with --parallel 4; %d KB for one small video; %.1f MB above (target: at most 64 MB)\n' \
      "$peak" "$idle" "$(echo "($peak - $idle) / 1024" | bc -l)"
    ;;
  limit-rate)
    limit=${2:-2M}
    prepare
    work=$(mktemp -d /tmp/zorvika-bench.XXXXXX)
    # One page of ten 5 MiB videos: 50 MiB.
    pages=1 videos=10 payload_bytes=52428800
    start_site 127.0.0.1 127.0.0.1 "5.24288,5.24288,5.24288,5.24288,5.24288,5.24288,5.24288,5.24288,5.24288,5.24288"
    trap 'stop_site; rm -rf "$work"' EXIT
    case $limit in
      *[kK]) rate_bytes=$(( ${limit%?} * 1024 )) ;;
      *[mM]) rate_bytes=$(( ${limit%?} * 1048576 )) ;;
      *) rate_bytes=$limit ;;
    esac
    line_rate=$(echo "$payload_bytes / $rate_bytes" | bc -l)
    printf 'limit-rate %s: %s videos, %s bytes; %.1f s at the limit\n' "$limit" "$videos" "$payload_bytes" "$line_rate"
    measure "$line_rate" 0 ${TOOLS:-zorvika-p4 zorvika-p1 aria2c-j5 wget curl-loop}
    ;;
  *)
    sed -n '7,12p' "$0" >&2
    exit 2
    ;;
esac
