// Makes the changes of a folder's entries (a file created, renamed or removed
// in it) last across a power cut, for the writers that rename a whole file
// into place. POSIX only: on Windows a move is written through by the move
// itself (MOVEFILE_WRITE_THROUGH). Backend: sync_folder_posix.cpp.
#pragma once

#include <filesystem>

namespace zorvika {

// Flushes `folder`'s entries to the disk; an empty path is the current
// folder. Best effort: a folder that cannot be opened or flushed is left as
// it is, since the rename it follows has already happened.
// rename(".../a.part", ".../a.mp4"); SyncFolder("...");
void SyncFolder(const std::filesystem::path& folder);

}  // namespace zorvika
