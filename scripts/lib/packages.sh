# Installs the Debian packages named as arguments when any of them is missing.
# Sourced by scripts/test and scripts/run; needs root (or sudo) only when something
# is missing. Without either it says what to do and stops the script.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      cat >&2 <<MESSAGE
These Debian packages are missing: ${missing[*]}
Installing them needs root, and sudo is not installed. Either
  - run this script once as root, for example:  su -c $0
    (only the package step runs as root; the build stays yours), or
  - install sudo as root (su -c 'apt-get install sudo'), add yourself to the
    sudo group (su -c 'adduser $(id -un) sudo'), log in again and run $0 again.
MESSAGE
      exit 1
    fi
    sudo="sudo"
  fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Run by a script as root (through su or sudo) in a checkout that belongs to
# someone else, after its package step: runs the script again as the checkout's
# owner, so that build/ and everything else it writes stays theirs (a build/
# left behind by an earlier run as root is handed back first). Otherwise it
# returns and the script goes on as it is.
#   continue_as_checkout_owner scripts/test "$@"
continue_as_checkout_owner() {
  local owner
  owner=$(stat -c %U .)
  if [ "$(id -u)" -ne 0 ] || [ "$owner" = root ] || [ "$owner" = UNKNOWN ]; then
    return 0
  fi
  [ -d build ] && chown -R "$owner:" build
  echo "Going on as $owner, who owns this checkout."
  exec runuser -u "$owner" -- "$@"
}

# What building and testing the project needs. libxkbcommon-dev: Qt's CMake
# files look for it (otherwise every configure reports "Could NOT find XKB").
# fonts-wqy-microhei: the window tests check that texts fit in the font users get.
# libpng-dev, libfontconfig-dev: the window decodes its icon with libpng and
# loads fontconfig ahead of its first text; Qt links both already.
# tinyproxy: the real HTTP proxy the proxy tests start (tests/proxy_server.h).
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config ca-certificates
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl curl
  qt6-base-dev libxkbcommon-dev libpng-dev libfontconfig-dev fonts-wqy-microhei libcli11-dev nlohmann-json3-dev tinyproxy
)

# What the fuzz targets and the ThreadSanitizer build need beyond the build:
# clang and its sanitizer and libFuzzer runtimes.
HARDENING_PACKAGES=(clang libclang-rt-14-dev)

# What running the window needs beyond the build.
RUN_PACKAGES=(fonts-wqy-microhei)

# What scripts/package-linux needs beyond the build: help2man writes the manual
# page from the program's --help; CPack computes the package's dependencies
# with dpkg-shlibdeps (dpkg-dev), having found the programs with file.
LINUX_PACKAGE_PACKAGES=(help2man dpkg-dev file)

# What the package stage of scripts/test checks the packages with
# (scripts/lib/test_package.sh); debootstrap makes the minimal Debian 12 root
# that zorvika-cli is installed into; systemd's systemd-analyze and systemctl
# verify and enable the daily run's user units.
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream debootstrap systemd)

# What the Windows cross-build and its tests under Wine need (scripts/lib/test_windows.sh).
# xvfb: the X server the window tests run on; fonts-wine: Marlett, which draws
# the caption buttons of Wine's windows. openbox, xdotool and x11-utils (xprop):
# the window manager, the real mouse and keyboard input of the real-input test,
# and the check that the window manager is up. dpkg-dev unpacks the cpp-httplib
# source package (dpkg-source) for its header. tinyproxy: the proxies the stage
# starts for the proxy tests under Wine.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libgtest-dev wine wine64 locales fonts-wqy-microhei xvfb fonts-wine
                  openbox xdotool x11-utils dpkg-dev xz-utils tinyproxy)
