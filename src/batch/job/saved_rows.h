// What a job knows of the videos saved before it began and of those it saves:
// the saved index and the download archive as they were at the job's start (a
// snapshot, so that "saved before" never means "saved by this job"), what the
// job added since, and the files both are appended to.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batch/files/line_appender.h"
#include "batch/files/saved_lists.h"
#include "batch/job/job_context.h"
#include "batch/job/job_events.h"
#include "core/text.h"

namespace zorvika {

class SavedRows {
 public:
  // Reads the saved index below context.programDirectory and, when
  // context.downloadArchive names one, the archive (created when missing).
  explicit SavedRows(const BatchContext& context);
  SavedRows(const SavedRows&) = delete;
  SavedRows& operator=(const SavedRows&) = delete;

  // What reading the lists found wrong, to report as the job starts.
  const std::vector<ListFileNotice>& LoadNotices() const { return loadNotices_; }
  // True when an archive was named but could not be read: the job must
  // request nothing, lest it fetch again what the archive holds.
  bool ArchiveUnreadable() const { return archiveUnreadable_; }

  // How a row ends without being fetched, or none when its video is to be
  // fetched into `rowFile` (its file in its page folder):
  // - its address is in the archive: kAlreadySaved where the index has its
  //   file still there, else kInArchive;
  // - with skipExisting, the index has its file still there (same size),
  //   wherever it was saved: kAlreadySaved;
  // - with skipExisting, `rowFile` exists and no index entry names it (saved
  //   before the index existed): kAlreadySaved, and it enters the index.
  // savedBeforeJob tells whether that knowledge predates the job.
  std::optional<RowEnd> Known(const Text& address, const std::filesystem::path& rowFile);

  // Records a video saved under its final name `file` (relative to the
  // program directory, as "下载视频/10/d-02.mp4"): appends its index entry and,
  // with an archive, its address.
  void Record(const Text& address, const std::filesystem::path& file, std::uint64_t bytes);

  // The lists that failed to take an entry since the last call, each reported
  // once in the job (kUnwritable).
  std::vector<ListFileNotice> TakeNotices();

  // How many of the lists (the index, the archive) could not be read or written.
  int Failures();

 private:
  // The entry of `key` whose file is still there with its size, looked up in
  // the index of the job's start first; `before` tells which one it came from.
  // Rewrites the index file with its live lines only (it has grown mostly
  // superseded ones); the snapshot of the job's start stays as it was read.
  void CompactIndex();
  std::optional<RowEnd> IndexedFile(const std::string& key, bool& before) const;
  std::optional<RowEnd> PresentFile(const SavedEntry& entry) const;
  void RecordLocked(const std::string& key, const std::filesystem::path& file, std::uint64_t bytes);

  const std::filesystem::path programDirectory_;
  const std::filesystem::path archivePath_;
  const bool skipExisting_;
  const bool archiveGiven_;
  std::mutex mutex_;
  SavedIndex indexAtStart_;
  std::unordered_map<std::string, SavedEntry> savedByJob_;
  // "pageFolder/fileName" of every entry: files the index accounts for.
  std::unordered_set<std::string> indexedFiles_;
  std::unordered_set<std::string> archiveAtStart_;
  std::unordered_set<std::string> archivedByJob_;
  LineAppender indexFile_;
  LineAppender archiveFile_;
  std::vector<ListFileNotice> loadNotices_;
  std::vector<ListFileNotice> notices_;
  bool archiveUnreadable_ = false;
  // A list that could not be read or written; one that could not be written.
  bool indexTroubled_ = false;
  bool archiveTroubled_ = false;
  bool indexUnwritable_ = false;
  bool archiveUnwritable_ = false;
};

}  // namespace zorvika
