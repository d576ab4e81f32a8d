// SavedRows: the lists read once at the job's start, looked up by address in
// hash maps, and appended to (under one mutex, whichever thread ends a row).
#include "batch/job/saved_rows.h"

#include <system_error>
#include <utility>

#include "batch/files/temporary_file.h"
#include "batch/files/video_file_name.h"
#include "extract/codepage.h"

namespace zorvika {
namespace {

// path::u8string yields char8_t text. Its bytes are copied unchanged into a std::string, the form
// in which keys, folder names and file names are compared and stored.
std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

// FileKey("10", "d-02.mp4") gives "10/d-02.mp4". The constructor, Known and RecordLocked all build
// their keys this way.
std::string FileKey(const std::string& pageFolder, const std::string& fileName) { return pageFolder + "/" + fileName; }

// The size of the regular file `file`, or none.
std::optional<std::uint64_t> RegularFileSize(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

}  // namespace

// Members are initialized in declaration order, so indexAtStart_ is read before indexFile_ opens
// the same file.
SavedRows::SavedRows(const BatchContext& context)
    : programDirectory_(context.programDirectory),
      archivePath_(context.downloadArchive),
      skipExisting_(context.skipExisting),
      archiveGiven_(!context.downloadArchive.empty()),
      indexAtStart_(LoadSavedIndex(SavedIndexFile(context.programDirectory))),
      indexFile_(SavedIndexFile(context.programDirectory), TornLastLine::kDrop),
      archiveFile_(context.downloadArchive, TornLastLine::kEnd) {
  const std::filesystem::path indexFile = SavedIndexFile(context.programDirectory);
  if (IndexWantsCompaction(indexAtStart_)) CompactIndex();
  // Every file named in the starting index is marked as accounted for, so Known never adopts such
  // a file for another address.
  for (const auto& [address, entry] : indexAtStart_.entries) {
    indexedFiles_.insert(FileKey(entry.pageFolder, entry.fileName));
  }
  // An unreadable index is noted and counts in Failures. Skipped lines are only noted, with their
  // count, and leave Failures unchanged.
  if (indexAtStart_.read.unreadable) {
    loadNotices_.push_back({SavedList::kIndex, ListTrouble::kUnreadable, indexFile, 0});
    indexTroubled_ = true;
  } else if (indexAtStart_.read.skippedLines > 0) {
    loadNotices_.push_back({SavedList::kIndex, ListTrouble::kLinesSkipped, indexFile, indexAtStart_.read.skippedLines});
  }
  if (!archiveGiven_) return;
  DownloadArchive archive = LoadDownloadArchive(context.downloadArchive);
  // Created when missing, so that a name that cannot be a file shows now.
  if (!archive.read.unreadable && !archiveFile_.Open()) archive.read.unreadable = true;
  if (archive.read.unreadable) {
    loadNotices_.push_back({SavedList::kArchive, ListTrouble::kUnreadable, context.downloadArchive, 0});
    // ArchiveUnreadable reports the first flag, and Failures counts the archive through the
    // second.
    archiveUnreadable_ = true;
    archiveTroubled_ = true;
  } else if (archive.read.skippedLines > 0) {
    loadNotices_.push_back(
        {SavedList::kArchive, ListTrouble::kLinesSkipped, context.downloadArchive, archive.read.skippedLines});
  }
  archiveAtStart_ = std::move(archive.addresses);
}

void SavedRows::CompactIndex() {
  // A rewrite killed earlier left its temporary file beside the index.
  RemoveStaleTemporaryFiles(DownloadFolder(programDirectory_));
  // What the index holds meanwhile, another run's lines too, is read again
  // under its lock; should the rewrite fail the index stays as it is, whole,
  // and the next run tries again.
  indexFile_.Rewrite(CompactIndexText);
}

// An entry counts only while its file is a regular file of exactly the recorded size: recorded at
// 500000 bytes and now 499000 gives none. The RowEnd keeps the relative path.
std::optional<RowEnd> SavedRows::PresentFile(const SavedEntry& entry) const {
  const std::filesystem::path relative =
      DownloadFolder(std::filesystem::path()) / PathFromUtf8(entry.pageFolder) / PathFromUtf8(entry.fileName);
  const std::optional<std::uint64_t> size = RegularFileSize(programDirectory_ / relative);
  if (!size || *size != entry.bytes) return std::nullopt;
  return RowEnd{.outcome = RowOutcome::kAlreadySaved, .file = relative, .bytes = *size};
}

// Runs under mutex_, which Known takes. The start snapshot is looked at first, so a key in both
// gives before = true. A start entry whose file is gone falls through to this job's own entry.
std::optional<RowEnd> SavedRows::IndexedFile(const std::string& key, bool& before) const {
  if (const auto found = indexAtStart_.entries.find(key); found != indexAtStart_.entries.end()) {
    if (std::optional<RowEnd> end = PresentFile(found->second)) {
      before = true;
      return end;
    }
  }
  if (const auto found = savedByJob_.find(key); found != savedByJob_.end()) {
    if (std::optional<RowEnd> end = PresentFile(found->second)) {
      before = false;
      return end;
    }
  }
  return std::nullopt;
}

// The address is converted to UTF-8 before the lock is taken. The lock then covers every lookup
// and the recording below.
std::optional<RowEnd> SavedRows::Known(const Text& address, const std::filesystem::path& rowFile) {
  const std::string key = GbkToUtf8(address);
  const std::lock_guard<std::mutex> lock(mutex_);
  if (archiveGiven_) {
    const std::string archived = ArchiveAddress(key);
    const bool atStart = archiveAtStart_.contains(archived);
    if (atStart || archivedByJob_.contains(archived)) {
      bool indexedBefore = false;
      std::optional<RowEnd> end = IndexedFile(key, indexedBefore);
      if (!end) end = RowEnd{.outcome = RowOutcome::kInArchive};
      // savedBeforeJob follows the archive snapshot only. An address archived by this job gives
      // false, even when the index entry found predates the job.
      end->savedBeforeJob = atStart;
      return end;
    }
  }
  // An address outside the archive is always fetched when skipExisting is off.
  if (!skipExisting_) return std::nullopt;
  bool before = false;
  if (std::optional<RowEnd> end = IndexedFile(key, before)) {
    end->savedBeforeJob = before;
    return end;
  }
  // relative is rowFile seen from the program directory, as "下载视频/10/d-02.mp4". Its parent
  // folder's name and its file name make up the key.
  const std::filesystem::path relative = rowFile.lexically_relative(programDirectory_);
  const std::string pageFolder = Utf8Of(relative.parent_path().filename());
  const std::string fileName = Utf8Of(relative.filename());
  if (indexedFiles_.contains(FileKey(pageFolder, fileName))) return std::nullopt;  // another video's file
  const std::optional<std::uint64_t> size = RegularFileSize(rowFile);
  if (!size) return std::nullopt;
  // Saved before the index existed: it enters the index now.
  RecordLocked(key, relative, *size);
  return RowEnd{.outcome = RowOutcome::kAlreadySaved, .file = relative, .bytes = *size, .savedBeforeJob = true};
}

void SavedRows::Record(const Text& address, const std::filesystem::path& file, std::uint64_t bytes) {
  const std::string key = GbkToUtf8(address);
  const std::lock_guard<std::mutex> lock(mutex_);
  RecordLocked(key, file, bytes);
}

// std::exchange returns the gathered notices and leaves the list empty, so each notice is handed
// out by one call only.
std::vector<ListFileNotice> SavedRows::TakeNotices() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(notices_, {});
}

// Callers hold mutex_. The maps are updated even when an append fails, so this job's later lookups
// still see the row. Only a list's first failed append raises a notice.
void SavedRows::RecordLocked(const std::string& key, const std::filesystem::path& file, std::uint64_t bytes) {
  SavedEntry entry{key, Utf8Of(file.parent_path().filename()), Utf8Of(file.filename()), bytes};
  if (!indexFile_.Append(IndexLine(entry)) && !indexUnwritable_) {
    indexUnwritable_ = true;
    indexTroubled_ = true;
    notices_.push_back({SavedList::kIndex, ListTrouble::kUnwritable, SavedIndexFile(programDirectory_), 0});
  }
  indexedFiles_.insert(FileKey(entry.pageFolder, entry.fileName));
  savedByJob_.insert_or_assign(key, std::move(entry));
  if (!archiveGiven_) return;
  std::string archived = ArchiveAddress(key);
  // An address already archived, at the start or by this job, is not appended again. The index
  // takes a new line on every call.
  if (archiveAtStart_.contains(archived) || archivedByJob_.contains(archived)) return;
  if (!archiveFile_.Append(archived + "\n") && !archiveUnwritable_) {
    archiveUnwritable_ = true;
    archiveTroubled_ = true;
    notices_.push_back({SavedList::kArchive, ListTrouble::kUnwritable, archivePath_, 0});
  }
  archivedByJob_.insert(std::move(archived));
}

int SavedRows::Failures() {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Each list counts at most once, so the result is 0, 1 or 2.
  return (indexTroubled_ ? 1 : 0) + (archiveTroubled_ ? 1 : 0);
}

}  // namespace zorvika
