#!/usr/bin/env bash
# The Windows stage of scripts/test: installs MinGW-w64, Wine, the zh_CN.UTF-8
# locale, a CJK font and Xvfb when missing, cross-builds the windows preset and
# runs its tests under Wine on an X server of its own. Arguments go to ctest.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

ensure_packages "${WINDOWS_PACKAGES[@]}"

# Wine takes its Windows locale (and so the ANSI code page, 936) from LANG.
if ! locale -a 2>/dev/null | grep -qx 'zh_CN.utf8'; then
  echo "Making the zh_CN.UTF-8 locale"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# cpp-httplib for the Windows build of the test servers and the demo site.
# Debian's libcpp-httplib-dev is split into a Linux library; the whole header
# comes from Debian's source package (with Debian's patches applied). apt-get
# fetches it through a configuration of its own below build/, with only the
# deb-src entries of the mirror this machine already uses: the system's apt
# configuration stays as it is, and no root is needed.
fetch_httplib_header() {
  local destination="build/cpp-httplib/httplib.h"
  [ -s "$destination" ] && return 0
  local apt_root="$PWD/build/apt-sources"
  rm -rf "$apt_root"
  mkdir -p "$apt_root/parts" "$apt_root/lists/partial" "$apt_root/cache/archives/partial" "$apt_root/work"
  local mirror
  mirror=$( (grep -rhE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true) \
             | grep -oE 'https?://[^ ]*/debian/?' | head -n 1 || true)
  : >"$apt_root/sources.list"
  cat >"$apt_root/parts/debian-src.sources" <<SOURCES
Types: deb-src
URIs: ${mirror:-http://deb.debian.org/debian}
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local options=(-q -o "Dir::Etc::SourceList=$apt_root/sources.list" -o "Dir::Etc::SourceParts=$apt_root/parts"
                 -o "Dir::State::Lists=$apt_root/lists" -o "Dir::Cache=$apt_root/cache"
                 -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
  echo "Fetching Debian's cpp-httplib source package for its single header"
  apt-get "${options[@]}" update >/dev/null
  (cd "$apt_root/work" && apt-get "${options[@]}" source cpp-httplib >/dev/null)
  mkdir -p "$(dirname "$destination")"
  cp "$apt_root"/work/cpp-httplib-*/httplib.h "$destination"
  rm -rf "$apt_root"
}
fetch_httplib_header

cmake --preset windows
cmake --build --preset windows

# A Wine of our own below the build folder, quiet, without the .NET and HTML
# installers. One wineserver stays up for the whole run (started with -p, ended
# on exit); the first program creates the prefix, which takes seconds, so a
# warm-up run comes before the tests.
export WINEPREFIX="$PWD/build/windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=zh_CN.UTF-8
mkdir -p "$WINEPREFIX"

# The window tests need an X server: one Xvfb of our own for this stage, on a
# free display number that it picks and reports itself; stopped on exit.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"

# A window manager on that X server, for the real-input test (test_real_input):
# openbox, light and quiet. It is up once it has announced itself on the root
# window (_NET_SUPPORTING_WM_CHECK).
openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

wineserver -p || echo "(a wineserver for $WINEPREFIX is already up; using it)"
proxy_pids=()
trap 'wineserver -k 2>/dev/null || true; kill "$openbox_pid" "$xvfb_pid" "${proxy_pids[@]}" 2>/dev/null || true' EXIT

# The proxy tests (tests/proxy_server.h) cannot start a Linux program from
# under Wine: two tinyproxies run for the whole stage instead, one open and
# one that asks for the tests' credentials, each on a free port of 127.0.0.1
# with a configuration of its own, named to the tests in environment variables.
proxy_folder="$PWD/build/windows/tinyproxy"
mkdir -p "$proxy_folder"
# start_proxy NAME EXTRA_LINE: starts one, sets proxy_port.
start_proxy() {
  local name=$1 extra=$2 port pid
  for _ in $(seq 20); do
    port=$((20000 + RANDOM % 40000))
    cat >"$proxy_folder/$name.conf" <<CONFIG
Port $port
Listen 127.0.0.1
Allow 127.0.0.1
Timeout 60
MaxClients 64
LogLevel Critical
LogFile "$proxy_folder/$name.log"
ViaProxyName "zorvika-test-proxy"
$extra
CONFIG
    tinyproxy -d -c "$proxy_folder/$name.conf" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 50); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        proxy_pids+=("$pid")
        proxy_port=$port
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break  # it ended: the port was taken
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
  done
  echo "tinyproxy did not start" >&2
  return 1
}
start_proxy open ""
export ZORVIKA_TEST_PROXY_PORT=$proxy_port
start_proxy credentials "BasicAuth zorvika s3cret"
export ZORVIKA_TEST_AUTH_PROXY_PORT=$proxy_port

wine cmd /c exit 0 >/dev/null 2>&1 || true
# Wine draws the caption buttons (minimize, close) with the Marlett font, which
# it looks for in the prefix's Fonts folder; fonts-wine puts it below
# /usr/share/wine/fonts, where this Wine does not look. Without it the buttons
# show the letters "0", "1" and "r".
fonts_folder="$WINEPREFIX/drive_c/windows/Fonts"
if [ -d "$fonts_folder" ] && [ ! -e "$fonts_folder/marlett.ttf" ]; then
  cp /usr/share/wine/fonts/marlett.ttf "$fonts_folder/"
fi
# Windows open inside one Wine desktop window, which keeps the window tests
# apart from the window manager. Only the real-input test runs on a desktop
# without a size of its own ("Managed"), where each window is an X window that
# openbox manages as a user's window manager does.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\AppDefaults\test_real_input.exe\Explorer' /v Desktop /d Managed /f >/dev/null 2>&1

# The failed tests of the last ctest run whose process printed nothing at all,
# one name a line. Under Wine a program now and then fails to start (about once
# in a few thousand starts here): such a test never reached its main(), whose
# first act is a line of output.
silent_failures() {
  local temporary=build/windows/Testing/Temporary
  [ -s "$temporary/LastTestsFailed.log" ] || return 0
  awk 'NR == FNR { failed[substr($0, index($0, ":") + 1)] = 1; next }
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reading = 0; next }
    /^Output:$/ { getline; reading = 1; output = ""; next }
    /^<end of output>$/ { if (reading && (name in failed) && output !~ /[^[:space:]]/) print name; reading = 0; next }
    reading { output = output $0 "\n" }' "$temporary/LastTestsFailed.log" "$temporary/LastTest.log"
}

# ctest over the windows preset with these arguments. When every test that
# failed failed without printing a line, those tests run once more, by name,
# and decide; any other failure fails the stage as it is.
run_windows_tests() {
  ctest --preset windows "$@" && return 0
  local silent failed
  silent=$(silent_failures)
  failed=$(grep -c . build/windows/Testing/Temporary/LastTestsFailed.log || true)
  [ -n "$silent" ] && [ "$(grep -c . <<<"$silent")" = "$failed" ] || return 1
  echo "windows: these tests failed without printing a line (Wine did not start them); running them once more:"
  sed 's/^/  /' <<<"$silent"
  ctest --preset windows "$@" -R "^($(sed 's/[][().*+?^$|\\{}]/\\&/g' <<<"$silent" | paste -sd'|'))\$"
}

run_windows_tests "$@"

# zorvika-cli.exe as a script runs it through `cmd /c`: cmd waits for it, its
# output comes before what follows, and cmd ends with its exit status (2: a
# page range refused; 0: --version). The tests of tests/app/cli do the same
# through a cmd prompt, with a download and a Ctrl-C.
cli='build\windows\src\app\zorvika-cli.exe'
status=0
printed=$(wine cmd /v:on /c "$cli --version & (echo after: !ERRORLEVEL!) & $cli --pages 2-1 2>NUL" 2>/dev/null | tr -d '\r') ||
  status=$?
expected=$(printf 'zorvika-cli %s\nafter: 0' "$(sed -n 's/^project(Zorvika VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)")
if [ "$status" -ne 2 ] || [ "$printed" != "$expected" ]; then
  echo "windows: cmd /c zorvika-cli.exe ended with $status (not 2) and printed: $printed" >&2
  exit 1
fi
echo "windows: cmd /c waited for zorvika-cli.exe and ended with its status"

# The code page, path, window toolkit and command-line tests, and a job that
# saves videos under Chinese names, once more on a Windows whose system code
# page is 1252, not 936: nothing may depend on it (a Chinese folder name cannot
# even pass through that code page's argv). They carry the label any-code-page
# where the tests/ CMakeLists.txt files declare them (zorvika_discover_tests).
LANG=C.UTF-8 run_windows_tests -L '^any-code-page$'
