#!/usr/bin/env bash
# The Windows stage of scripts/test: installs MinGW-w64, Wine, the zh_CN.UTF-8
# locale and a CJK font when missing, cross-builds the windows preset and runs
# its tests under Wine. Arguments go to ctest. Exits non-zero on any failure.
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
wineserver -p || echo "(a wineserver for $WINEPREFIX is already up; using it)"
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit 0 >/dev/null 2>&1 || true

ctest --preset windows "$@"

# The code page and path tests once more on a Windows whose system code page is
# 1252, not 936: nothing may depend on it.
LANG=C.UTF-8 ctest --preset windows \
  -R '^(Cp936KnownAnswersTest|VideoPathTest|PathFromGbkTest|PathFromUtf8Test|PageFolderTest)\.'
