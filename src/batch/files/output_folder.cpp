#include "batch/files/output_folder.h"

#include <system_error>

#include "batch/files/program_directory.h"
#include "batch/files/temporary_file.h"
#include "batch/files/user_videos_folder.h"
#include "batch/files/video_file_name.h"

namespace zorvika {
namespace {

// Whether the videos' files can be created below `programDirectory`: tried with
// the temporary file every video is first written to, in the folder that would
// receive the page folders (下载视频 when it exists, else the program's folder,
// where the job would create it). Asking the file system, not reading
// permission bits, answers for access lists and read-only mounts too.
bool CanSaveVideosBelow(const std::filesystem::path& programDirectory) {
  const std::filesystem::path downloads = DownloadFolder(programDirectory);
  std::error_code error;
  const std::filesystem::path tried = std::filesystem::exists(downloads, error) ? downloads : programDirectory;
  return TemporaryFile(tried).IsOpen();  // removed again when it goes
}

}  // namespace

OutputFolder ChooseOutputFolder(const std::filesystem::path& programDirectory,
                                const std::filesystem::path& userVideosFolder) {
  if (userVideosFolder.empty()) return {programDirectory, false};
  if (!IsSystemProgramFolder(programDirectory) && CanSaveVideosBelow(programDirectory)) return {programDirectory, false};
  return {userVideosFolder / "Zorvika", true};
}

OutputFolder DefaultOutputFolder() { return ChooseOutputFolder(ProgramDirectory(), UserVideosFolder()); }

}  // namespace zorvika
