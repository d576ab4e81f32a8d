#!/usr/bin/env bash
# The package stage of scripts/test: builds the Debian package
# (scripts/package-linux), checks it with lintian, desktop-file-validate and
# appstreamcli, unpacks it into a scratch root (nothing is installed on this
# machine) and runs its usr/bin/zorvika --pages 1-3 against the demo site as a
# user who cannot write to that usr/bin: a throwaway user made for the run when
# this runs as root (a folder's permission bits do not stop root), otherwise
# the caller, with the scratch usr/bin made read-only. The 11 videos must land
# below that user's videos folder. Run as root, it also runs the program as root
# from a system folder (a copy in /opt, removed again), where root could write:
# the videos must still go to root's videos folder, never beside the program.
# Installs its checkers when missing; exits
# non-zero on any failure; leaves nothing behind, however it ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

ensure_packages "${PACKAGE_CHECK_PACKAGES[@]}"
scripts/package-linux
package=$(ls dist/zorvika_*_amd64.deb)

scratch=$(mktemp -d)
chmod 755 "$scratch"  # the throwaway user must reach the program in it
user=""
demo_pid=""
system_copy=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$user" ] && userdel --force "$user" 2>/dev/null
  [ -n "$system_copy" ] && rm -rf "$system_copy"
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Every tag is shown, down to the pedantic ones; an error or a warning fails.
echo "package: lintian"
lintian_status=0
lintian --fail-on error,warning --info --pedantic "$package" >"$scratch/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
if [ "$lintian_status" -ne 0 ]; then
  echo "package: lintian found errors or warnings" >&2
  exit 1
fi

root="$scratch/root"
dpkg-deb -x "$package" "$root"

echo "package: desktop-file-validate, appstreamcli validate"
desktop-file-validate "$root"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# Each icon of the theme is as large as the folder it is in says.
for icon in "$root"/usr/share/icons/hicolor/*/apps/zorvika.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")  # 48x48
  if ! file "$icon" | grep -q "PNG image data, ${size/x/ x }"; then
    echo "package: $icon is not a ${size} PNG: $(file -b "$icon")" >&2
    exit 1
  fi
done
man -l "$root/usr/share/man/man1/zorvika.1.gz" 2>/dev/null | grep -q -- '--pages' || {
  echo "package: the manual page does not describe --pages" >&2
  exit 1
}

# The user the program runs as, with a home of its own whose videos folder is
# named as a Chinese desktop names it (xdg-user-dirs writes user-dirs.dirs).
home="$scratch/home"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  user="zorvika-test-$$"
  useradd --create-home --home-dir "$home" --shell /usr/sbin/nologin --user-group "$user"
  run_as=(runuser -u "$user" --)
else
  mkdir "$home"
  chmod a-w "$root/usr/bin"
fi
"${run_as[@]}" mkdir -p "$home/.config"
"${run_as[@]}" sh -c 'printf "%s\n" "XDG_VIDEOS_DIR=\"\$HOME/视频\"" > "$1/.config/user-dirs.dirs"' sh "$home"
if "${run_as[@]}" touch "$root/usr/bin/.zorvika-write-test" 2>/dev/null; then
  echo "package: the test user can write to the program's folder" >&2
  exit 1
fi

coproc DEMO_SITE { exec build/linux-release/demo/zorvika-demo-site; }
demo_pid=$DEMO_SITE_PID
if ! read -r -t 10 site_host <&"${DEMO_SITE[0]}" || [ -z "$site_host" ]; then
  echo "package: the demo site did not start" >&2
  exit 1
fi

echo "package: $root/usr/bin/zorvika --pages 1-3 as $("${run_as[@]}" id -un)"
status=0
"${run_as[@]}" env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
  timeout 120 "$root/usr/bin/zorvika" --pages 1-3 --site "$site_host" --quiet || status=$?
if [ "$status" -ne 0 ]; then
  echo "package: zorvika ended with status $status" >&2
  exit 1
fi

videos="$home/视频/Zorvika/下载视频"
count=$(find "$videos" -type f -name '*.mp4' 2>/dev/null | wc -l)
if [ "$count" -ne 11 ]; then
  echo "package: $count videos below $videos, not 11:" >&2
  find "$home" "$root/usr/bin" -newer "$package" >&2 || true
  exit 1
fi
if [ "$(ls -A "$root/usr/bin")" != zorvika ]; then
  echo "package: the program's folder holds more than the program: $(ls -A "$root/usr/bin")" >&2
  exit 1
fi
echo "package: ok, 11 videos in 视频/Zorvika/下载视频/{1,2,3} of the test user's home"

# Root, who may write anywhere, runs the program from a system folder.
if [ "$(id -u)" -eq 0 ]; then
  system_copy=$(mktemp -d /opt/zorvika-package-test.XXXXXX)
  cp "$root/usr/bin/zorvika" "$system_copy/"
  root_home="$scratch/root-home"
  mkdir -p "$root_home"
  echo "package: $system_copy/zorvika --pages 1-3 as root"
  status=0
  env -i HOME="$root_home" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    timeout 120 "$system_copy/zorvika" --pages 1-3 --site "$site_host" --quiet || status=$?
  if [ "$status" -ne 0 ]; then
    echo "package: zorvika as root ended with status $status" >&2
    exit 1
  fi
  count=$(find "$root_home/Videos/Zorvika/下载视频" -type f -name '*.mp4' 2>/dev/null | wc -l)
  if [ "$count" -ne 11 ] || [ "$(ls -A "$system_copy")" != zorvika ]; then
    echo "package: as root, $count videos in root's videos folder, and beside the program: $(ls -A "$system_copy")" >&2
    exit 1
  fi
  echo "package: ok, as root from $system_copy the 11 videos went to root's Videos/Zorvika/下载视频"
fi
