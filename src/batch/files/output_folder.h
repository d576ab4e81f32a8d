// Which folder receives 下载视频: the program's own folder, as long as videos
// can be saved there (a portable copy, a build folder), otherwise a folder
// "Zorvika" below the user's videos folder (a program installed where only an
// administrator may write, or in a system folder whoever runs it).
#pragma once

#include <filesystem>

namespace zorvika {

// The folder chosen, and why.
struct OutputFolder {
  // The folder that receives 下载视频 (it and 下载视频 may not exist yet).
  std::filesystem::path folder;
  // True when the program's folder could not be written, so that `folder` is
  // userVideosFolder / "Zorvika".
  bool belowUserFolder = false;
};

// `programDirectory` when it is no system program folder
// (IsSystemProgramFolder) and a file can be created in programDirectory /
// 下载视频, or in `programDirectory` itself while 下载视频 is missing; otherwise
// `userVideosFolder` / "Zorvika" (for root in /usr/bin too). The check creates a temporary file there and
// removes it at once. An empty `userVideosFolder` (no user folder known) keeps
// `programDirectory`.
// ChooseOutputFolder("/home/me/zorvika", "/home/me/Videos") == {"/home/me/zorvika", false};
// ChooseOutputFolder("/usr/bin", "/home/me/Videos") == {"/home/me/Videos/Zorvika", true}, root or not.
OutputFolder ChooseOutputFolder(const std::filesystem::path& programDirectory,
                                const std::filesystem::path& userVideosFolder);

// ChooseOutputFolder(ProgramDirectory(), UserVideosFolder()): where the window's
// jobs and the command line without --output save their videos.
OutputFolder DefaultOutputFolder();

}  // namespace zorvika
