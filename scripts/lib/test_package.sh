#!/usr/bin/env bash
# The package stage of scripts/test: builds the two Debian packages
# (scripts/package-linux) and checks them:
#  - lintian, desktop-file-validate, appstreamcli, the icons, both manual pages;
#  - zorvika-cli depends on libc, libcurl4 and the C++ runtime only (libcurl4
#    declared by the package itself, since the program opens libcurl.so.4 with
#    dlopen and dpkg-shlibdeps cannot see it), zorvika on zorvika-cli of its own
#    version;
#  - unpacked into a scratch root (nothing is installed on this machine), its
#    usr/bin/zorvika --pages 1-3 runs against the demo site as a user who cannot
#    write to that usr/bin: a throwaway user made for the run when this runs as
#    root (a folder's permission bits do not stop root), otherwise the caller,
#    with the scratch usr/bin made read-only; the 11 videos must land below that
#    user's videos folder;
#  - as root: zorvika-cli is installed with apt into a fresh minimal Debian 12
#    root (debootstrap --variant=minbase; made once and kept as
#    build/debian12-minbase.tar), where no Qt, X11 or other toolkit package may
#    come with it, and the command of its daily systemd user unit, with the
#    pages named by the settings file, saves the 11 videos there, then nothing
#    new; the unit's timer is enabled there. The units pass systemd-analyze
#    verify before that.
#    Not as root (no chroot): said so, and skipped;
#  - as root, before that: the program run as root from a system folder (a copy
#    in /opt, removed again), where root could write: the videos must still go
#    to root's videos folder, never beside the program.
# Installs its checkers when missing; exits non-zero on any failure; leaves
# nothing behind but that tar, however it ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/packages.sh

ensure_packages "${PACKAGE_CHECK_PACKAGES[@]}"
scripts/package-linux
cli_package=$(ls dist/zorvika-cli_*_amd64.deb)
package=$(ls dist/zorvika_*_amd64.deb)
version=$(dpkg-deb -f "$package" Version)

scratch=$(mktemp -d)
chmod 755 "$scratch"  # the throwaway user must reach the program in it
user=""
demo_pid=""
system_copy=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  for mounted in "$scratch"/fresh/proc "$scratch"/base/proc "$scratch"/base/sys; do
    mountpoint -q "$mounted" 2>/dev/null && umount -l "$mounted"
  done
  [ -n "$user" ] && userdel --force "$user" 2>/dev/null
  [ -n "$system_copy" ] && rm -rf "$system_copy"
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# Every tag is shown, down to the pedantic ones; an error or a warning fails.
echo "package: lintian"
lintian_status=0
lintian --fail-on error,warning --info --pedantic "$cli_package" "$package" >"$scratch/lintian.txt" 2>&1 ||
  lintian_status=$?
grep -v '^running with root privileges' "$scratch/lintian.txt" || true
if [ "$lintian_status" -ne 0 ]; then
  echo "package: lintian found errors or warnings" >&2
  exit 1
fi

# zorvika-cli needs libc, libcurl4 (the package that holds libcurl.so.4, which
# it opens) and the C++ runtime (libstdc++ and the libgcc_s it builds on),
# nothing else; zorvika needs zorvika-cli of its own version besides Qt.
cli_depends=$(dpkg-deb -f "$cli_package" Depends)
echo "package: zorvika-cli depends on $cli_depends"
if ! echo "$cli_depends" | tr ',' '\n' | grep -q '^ *libcurl4 '; then
  echo "package: zorvika-cli does not depend on libcurl4, whose libcurl.so.4 it opens" >&2
  exit 1
fi
for dependency in $(echo "$cli_depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g'); do
  case $dependency in
    libc6 | libcurl4 | libstdc++6 | libgcc-s1) ;;
    *)
      echo "package: zorvika-cli depends on $dependency, beyond libc, libcurl and the C++ runtime" >&2
      exit 1
      ;;
  esac
done
if ! dpkg-deb -f "$package" Depends | tr ',' '\n' | grep -qx " *zorvika-cli (= $version)"; then
  echo "package: zorvika does not depend on zorvika-cli (= $version): $(dpkg-deb -f "$package" Depends)" >&2
  exit 1
fi

root="$scratch/root"
dpkg-deb -x "$cli_package" "$root"
dpkg-deb -x "$package" "$root"

# The daily run's systemd user units, checked against the unpacked program
# (the manager would start the one in /usr/bin; verify wants it to exist).
echo "package: systemd-analyze verify the daily run's user units"
units="$scratch/units"
mkdir -p "$units" "$scratch/runtime"
chmod 700 "$scratch/runtime"
for unit in zorvika-daily.service zorvika-daily.timer; do
  sed "s|/usr/bin/zorvika-cli|$root/usr/bin/zorvika-cli|" "$root/usr/lib/systemd/user/$unit" >"$units/$unit"
done
XDG_RUNTIME_DIR="$scratch/runtime" systemd-analyze verify --man=no --user \
  "$units/zorvika-daily.service" "$units/zorvika-daily.timer"
if ! grep -qx 'Persistent=true' "$units/zorvika-daily.timer" || grep -q '^ExecStart=.*--pages' "$units/zorvika-daily.service"; then
  echo "package: the daily timer is not persistent, or the service names pages the settings file should" >&2
  exit 1
fi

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
for program in zorvika zorvika-cli; do
  man -l "$root/usr/share/man/man1/$program.1.gz" 2>/dev/null | grep -q -- '--pages' || {
    echo "package: the manual page of $program does not describe --pages" >&2
    exit 1
  }
done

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
if [ "$(ls -A "$root/usr/bin" | tr '\n' ' ')" != "zorvika zorvika-cli " ]; then
  echo "package: the programs' folder holds more than the programs: $(ls -A "$root/usr/bin")" >&2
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

# zorvika-cli in a fresh minimal Debian 12, installed by apt as a user would.
if [ "$(id -u)" -ne 0 ]; then
  echo "package: the fresh Debian 12 root needs root (debootstrap, chroot); that check is skipped"
  exit 0
fi
base=build/debian12-minbase.tar
if [ ! -s "$base" ]; then
  mirror=$( (grep -rhE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null || true) \
             | grep -oE 'https?://[^ ]*/debian/?' | head -n 1 || true)
  echo "package: making a minimal Debian 12 root with debootstrap (once; kept as $base)"
  debootstrap --variant=minbase bookworm "$scratch/base" "${mirror:-http://deb.debian.org/debian}" \
    >"$scratch/debootstrap.txt" 2>&1 || { tail -20 "$scratch/debootstrap.txt" >&2; exit 1; }
  for mounted in "$scratch"/base/proc "$scratch"/base/sys; do
    mountpoint -q "$mounted" && umount -l "$mounted"
  done
  rm -rf "$scratch"/base/var/cache/apt/archives/*.deb
  tar -C "$scratch/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$scratch/base"
fi
fresh="$scratch/fresh"
mkdir "$fresh"
tar -C "$fresh" -xf "$base"
cp /etc/resolv.conf "$fresh/etc/resolv.conf"
cp "$cli_package" "$fresh/tmp/"
mount -t proc proc "$fresh/proc"
before=$(chroot "$fresh" dpkg-query -W -f '${Package}\n' | sort)
echo "package: apt-get install ./$(basename "$cli_package") in a fresh Debian 12 root of $(echo "$before" | wc -l) packages"
chroot "$fresh" apt-get -q update >"$scratch/apt.txt" 2>&1 || { cat "$scratch/apt.txt" >&2; exit 1; }
chroot "$fresh" env DEBIAN_FRONTEND=noninteractive apt-get -q install -y "/tmp/$(basename "$cli_package")" \
  >>"$scratch/apt.txt" 2>&1 || { cat "$scratch/apt.txt" >&2; exit 1; }
added=$(comm -13 <(echo "$before") <(chroot "$fresh" dpkg-query -W -f '${Package}\n' | sort) | tr '\n' ' ')
echo "package: it brought $added"
toolkit=$(echo "$added" | tr ' ' '\n' | grep -E '(^|-)(qt|x11|xcb|xkb|gl|egl|wayland|gtk|mesa|fontconfig|xorg)' || true)
if [ -n "$toolkit" ]; then
  echo "package: zorvika-cli brought toolkit packages into a minimal Debian 12: $toolkit" >&2
  exit 1
fi
# The daily run there as the packaged user unit runs it: its ExecStart line,
# with the pages and the rest named by root's settings file; twice, the second
# run fetching nothing new. Then the timer is enabled as a user enables it.
command=$(sed -n 's/^ExecStart=//p' "$fresh/usr/lib/systemd/user/zorvika-daily.service")
mkdir -p "$fresh/root/.config/zorvika"
printf '%s\n' "# the daily run" "pages = 1-3" "site = $site_host" "output = /tmp/videos" \
  "skip-existing = true" "break-on-existing = true" >"$fresh/root/.config/zorvika/zorvika.conf"
for run in first second; do
  status=0
  # shellcheck disable=SC2086  # the unit's command line, split into words as systemd splits it
  chroot "$fresh" env -i HOME=/root PATH=/usr/bin:/bin LANG=C.UTF-8 timeout 120 $command \
    >"$scratch/daily.txt" 2>&1 || status=$?
  count=$(find "$fresh/tmp/videos" -type f -name '*.mp4' 2>/dev/null | wc -l)
  if [ "$status" -ne 0 ] || [ "$count" -ne 11 ]; then
    cat "$scratch/daily.txt" >&2
    echo "package: the daily run's $command ($run run) in the fresh root ended with status $status" \
         "and left $count videos, not 11" >&2
    exit 1
  fi
done
echo "package: ok, zorvika-cli installed in a fresh Debian 12 root without a toolkit package; its daily" \
     "unit's command ($command) saved the 11 videos of the pages its settings file names, then nothing new"
systemctl --root="$fresh" --global enable zorvika-daily.timer
if [ ! -L "$fresh/etc/systemd/user/timers.target.wants/zorvika-daily.timer" ]; then
  echo "package: systemctl enable zorvika-daily.timer made no link in the fresh root" >&2
  exit 1
fi
echo "package: ok, zorvika-daily.timer enabled in the fresh root: $(ls "$fresh/etc/systemd/user/timers.target.wants")"
