// The user's videos folder on a free desktop (Linux and the like), found from
// what it depends on, so that the lookup can be tried on any values: the
// environment, and the file user-dirs.dirs that xdg-user-dirs-update writes.
#pragma once

#include <filesystem>
#include <string>

namespace zorvika {

// The environment the lookup reads; an empty field stands for an unset variable.
struct XdgEnvironment {
  std::string videosDir;   // $XDG_VIDEOS_DIR
  std::string configHome;  // $XDG_CONFIG_HOME
  std::string home;        // $HOME
};

// The videos folder:
//  1. `videosDir`, when it is an absolute path;
//  2. otherwise the last XDG_VIDEOS_DIR line of <configHome>/user-dirs.dirs
//     (configHome: `home`/.config when it is not absolute), read as the shell
//     reads it when `xdg-user-dir VIDEOS` sources the file: a double-quoted or
//     bare value, "$HOME" or "${HOME}" at its start standing for `home`, a
//     backslash keeping the next character; a value that is neither absolute
//     nor below $HOME is ignored;
//  3. otherwise `home`/Videos.
// Empty when `home` is empty and steps 1 and 2 found nothing.
// With the line XDG_VIDEOS_DIR="$HOME/视频" and home "/home/me": "/home/me/视频".
std::filesystem::path XdgVideosFolder(const XdgEnvironment& environment);

}  // namespace zorvika
