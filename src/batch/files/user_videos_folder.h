// The user's own folder for videos, as the desktop names it: where the videos
// go when the program's folder cannot be written (output_folder.h). Platform
// backends: user_videos_folder_posix.cpp (the XDG user directories),
// user_videos_folder_win32.cpp (the known folder for videos).
#pragma once

#include <filesystem>

namespace zorvika {

// The current user's videos folder; it may not exist yet. On Linux what
// `xdg-user-dir VIDEOS` would name, else ~/Videos (xdg_user_dirs.h); on
// Windows the known folder FOLDERID_Videos. Empty when no home folder is known.
// UserVideosFolder() == "/home/me/Videos" or "C:\\Users\\me\\Videos", for example.
std::filesystem::path UserVideosFolder();

}  // namespace zorvika
