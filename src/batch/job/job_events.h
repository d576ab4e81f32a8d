// What a batch job reports while it runs: typed events, in the order they
// happen, to one observer. The window, the terminal and the tests each turn
// them into what they show; nothing here is a display text.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "batch/command/run_command.h"
#include "core/text.h"

namespace zorvika {

// How a row's download ended.
enum class RowOutcome {
  kSaved,           // the whole video is in its file
  kDownloadFailed,  // no request within the job's bound gave the whole video
  kSaveFailed,      // the video could not be written to its file
  kAlreadySaved,    // its file was there already and was not asked for again
  kInArchive,       // its address is in the download archive and its file is gone: not asked for again
};

// How a row ended, and where its video is.
struct RowEnd {
  RowOutcome outcome = RowOutcome::kDownloadFailed;
  // The video's file relative to the folder that holds 下载视频, as
  // "下载视频/10/d-02.mp4"; empty for a row that has no file.
  std::filesystem::path file{};
  // The size of that file in bytes; 0 for a row that has no file.
  std::uint64_t bytes = 0;
  // For kAlreadySaved and kInArchive: it was saved before the job began, not
  // by this job (a video the job saved and then met again on a later page
  // is not).
  bool savedBeforeJob = false;
  // For kSaved with a command after each saved video: how it ended (the video
  // stays saved whatever it did). None when no command ran for the row.
  std::optional<CommandResult> command{};

  // A command ran for the row and failed or could not be started.
  bool CommandFailed() const { return command.has_value() && !command->Succeeded(); }
};

// The lists of saved videos a job keeps (batch/files/saved_lists.h).
enum class SavedList {
  kIndex,    // the saved index beside the page folders
  kArchive,  // the download archive the user named
};

// What went wrong with one of those lists.
enum class ListTrouble {
  kLinesSkipped,  // `lines` lines of it are not entries (damaged or foreign) and were passed over
  kUnreadable,    // it exists but could not be read
  kUnwritable,    // an entry could not be added to it; reported once, the job goes on
};

struct ListFileNotice {
  SavedList list = SavedList::kIndex;
  ListTrouble trouble = ListTrouble::kLinesSkipped;
  std::filesystem::path file{};
  int lines = 0;
};

// Why a job requested no page after the one it ended at.
enum class RangeEnd {
  kLastPage,        // the range's last page was done (or the range held no page)
  kEmptyPage,       // an open range met a page that lists no entry
  kUnreadablePage,  // an open range met a page that could not be read
  kSavedRowFound,   // the page held a row saved before the job began (break on existing)
  kListUnreadable,  // the download archive could not be read: no page was requested
  kProxyUnreachable,  // every try of a request found the job's proxy unreachable: nothing more was requested
};

// Which row: the page it was listed on and its place there, from 0.
struct RowId {
  std::int32_t page = 0;
  int index = 0;

  friend bool operator==(const RowId&, const RowId&) = default;
};

// A row as the job lists it from one entry of a listing page.
struct ListedRow {
  RowId id;
  std::int32_t number = 0;  // the entry's number on its listing page, from 1
  Text title;               // decoded, in code page 936
  Text address;             // the video's address
};

// What a job did, counted as its rows and pages ended.
struct JobCounts {
  int savedRows = 0;
  int failedRows = 0;        // the download or the save failed
  int failedPages = 0;       // listing pages that could not be read
  int alreadySavedRows = 0;  // rows whose file was there already
  int archivedRows = 0;      // rows in the download archive whose file is gone
  int listFailures = 0;      // lists of saved videos that could not be read or written
  int failedCommands = 0;    // commands after a saved video that failed or could not be started
  // Where the page range ended: after page `rangeEndPage`, for `rangeEnd`
  // (rangeEndPage is 0 for kLastPage and kListUnreadable).
  RangeEnd rangeEnd = RangeEnd::kLastPage;
  std::int32_t rangeEndPage = 0;

  // Counts one row that ended as `end` says.
  void CountRow(const RowEnd& end) {
    if (end.CommandFailed()) ++failedCommands;
    switch (end.outcome) {
      case RowOutcome::kSaved: ++savedRows; break;
      case RowOutcome::kAlreadySaved: ++alreadySavedRows; break;
      case RowOutcome::kInArchive: ++archivedRows; break;
      case RowOutcome::kDownloadFailed:
      case RowOutcome::kSaveFailed: ++failedRows; break;
    }
  }
  // Adds what `more` counted (another page's rows, say); where the range
  // ended stays as it is.
  void Add(const JobCounts& more) {
    savedRows += more.savedRows;
    failedRows += more.failedRows;
    failedPages += more.failedPages;
    alreadySavedRows += more.alreadySavedRows;
    archivedRows += more.archivedRows;
    listFailures += more.listFailures;
    failedCommands += more.failedCommands;
  }
};

// Receives one job's events, one at a time and in order: JobStarted (and
// VideosBelowUserFolder when the program's folder could not be written, and
// ListTroubled for a list of saved videos with damaged lines); per page
// PageStarted, then either PageUnreadable or RowListed for each row,
// PageListed, for each row RowStarted, RowProgress and RowFinished (a row whose
// file is there already gets RowFinished alone; a row saved with a command to
// run after it gets CommandEnded right before its RowFinished), and
// PageFinished; then
// JobEnded. ProxyUnreachable, HttpClientUnavailable and SiteAskedToWait may
// come between any two of them. ListTroubled with kUnwritable comes, once per
// list, right after the RowFinished of the first row whose entry could not be
// added. When several videos come down at once, the events of their rows
// interleave. Once the job's stop token fired, no further event arrives (not
// even JobEnded).
class JobObserver {
 public:
  virtual ~JobObserver() = default;

  // The job begins; its page range is asked for right after.
  virtual void JobStarted() = 0;
  // The videos go to `folder` (.../Zorvika/下载视频) below the user's videos
  // folder, because the program's own folder cannot be written.
  virtual void VideosBelowUserFolder(const std::filesystem::path& folder) = 0;
  // A list of saved videos has lines that are not entries, cannot be read, or
  // cannot take an entry.
  virtual void ListTroubled(const ListFileNotice& notice) = 0;
  // A page begins; its listing is requested next.
  virtual void PageStarted(std::int32_t page) = 0;
  // The page's listing could not be read within the bound; the page ends here.
  virtual void PageUnreadable(std::int32_t page) = 0;
  // One entry of the page's listing became a row; rows come in listing order.
  virtual void RowListed(const ListedRow& row) = 0;
  // Every row of the page is listed; their downloads begin.
  virtual void PageListed(std::int32_t page) = 0;
  // A row's download begins.
  virtual void RowStarted(const RowId& row) = 0;
  // The row's transfer so far: bytes received of bytes expected (-1 when
  // unknown). Reported once as the row starts and then at most every 100 ms;
  // a new request of the same row starts again from 0.
  virtual void RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) = 0;
  // The command run after the row's video was saved ended as `result`; `file`
  // is the video's file as RowEnd names it. Observers that keep a log say it;
  // the others leave it (RowFinished carries the result too).
  virtual void CommandEnded(const RowId& row, const std::filesystem::path& file, const CommandResult& result) {
    static_cast<void>(row);
    static_cast<void>(file);
    static_cast<void>(result);
  }
  // A row's download ended: how, and for a saved or already saved row, its file.
  virtual void RowFinished(const RowId& row, const RowEnd& end) = 0;
  // Every row of the page has its outcome.
  virtual void PageFinished(std::int32_t page) = 0;
  // The last page is done (also at once when the range holds no page).
  virtual void JobEnded(const JobCounts& counts) = 0;

  // The job's proxy (shown without its credentials: "http://127.0.0.1:3128")
  // could not be reached. Said once a job, at the first request that found it
  // so; that request fails as any failed request does. Once every try of one
  // request found it so, the job requests nothing more: rows still queued
  // fail at once, no further page starts, and JobEnded says
  // RangeEnd::kProxyUnreachable.
  virtual void ProxyUnreachable(const Text& proxy) = 0;
  // `host` (host or host:port) answered 429 or 503 asking for `wait` before the
  // next request: no transfer of the job sends it one until then. Said once
  // per wait, whichever transfer got the answer first.
  virtual void SiteAskedToWait(const Text& host, std::chrono::seconds wait) = 0;
  // The platform's HTTP client library could not be loaded, so no request of
  // the job can go out; `reason` says why and names the library, in UTF-8 as
  // the system put it ("libcurl.so.4 could not be loaded: ..."). Said once a
  // job, at the first request that found it so; that request and later ones
  // fail as any failed request does, without being asked again.
  virtual void HttpClientUnavailable(const std::string& reason) = 0;
};

}  // namespace zorvika
