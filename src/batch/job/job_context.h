// What a batch job needs beyond its page range: where the site is, where the
// videos go, how patiently and how many at once they are requested, and the
// token that stops it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <vector>

#include "core/text.h"
#include "web/transfer.h"

namespace zorvika {

// The most videos of a page that come down at once.
constexpr int kMaxParallelTransfers = 16;

// The least time between the starts of two requests of a job: `least` when
// `most` equals it, else a time drawn uniformly from least to most for each
// gap. Zero (the default): requests start as soon as they are made.
struct RequestSpacing {
  std::chrono::microseconds least{0};
  std::chrono::microseconds most{0};

  bool spaced() const { return most > std::chrono::microseconds::zero(); }
  friend bool operator==(const RequestSpacing&, const RequestSpacing&) = default;
};

struct BatchContext {
  // Host (or host:port) of the listing site.
  Text siteHost;
  // Videos go below programDirectory / "下载视频" / <page>.
  std::filesystem::path programDirectory;
  // True when programDirectory is not the program's folder, which could not be
  // written, but the Zorvika folder below the user's videos folder
  // (batch/files/output_folder.h).
  bool videosBelowUserFolder = false;
  // Pauses between the requests of one video; their number + 1 is the bound on
  // requests per row. Default: 0.5, 1, 2 and 4 seconds (five requests).
  std::vector<std::chrono::milliseconds> retryPauses{std::chrono::milliseconds(500), std::chrono::milliseconds(1000),
                                                     std::chrono::milliseconds(2000), std::chrono::milliseconds(4000)};
  // Limits of every request of the job (tests shorten them).
  TransferLimits limits;
  // How many videos of a page come down at once (1 to kMaxParallelTransfers).
  int parallelTransfers = 1;
  // Whether the next page's listing is read, and its rows start, while the last
  // rows of a page still come down, so that no transfer idles at a page
  // boundary. Off: each page starts once the page before it is finished.
  bool overlapPages = false;
  // A row already saved is not asked for again (RowOutcome::kAlreadySaved):
  // one the saved index lists with its file still there, wherever it was
  // saved, or one whose file is in its page folder. Every job keeps the index
  // (下载视频/zorvika-index.txt), whatever this says.
  bool skipExisting = false;
  // A file of video addresses, one a line, created when missing: a row whose
  // address is in it is never requested again (RowOutcome::kInArchive when its
  // file is gone), and each saved row's address is appended. Empty: none.
  std::filesystem::path downloadArchive;
  // Once a page holds a row that was saved before the job began (by the rule of
  // skipExisting or downloadArchive), no further page is requested.
  bool breakOnExisting = false;
  // Every request of the job, listings and videos, goes through this proxy
  // ("http://host:port", with "user:password@" when given); empty: direct.
  Text proxy;
  // The job's body bytes, across all its transfers, stay within this many bytes
  // a second; 0: no limit.
  std::int64_t limitRateBytesPerSecond = 0;
  // The least time between the starts of any two requests of the job,
  // listings and videos, whichever transfer makes them (request_schedule.h).
  // A retry's pause and a wait the site asked for come besides it.
  RequestSpacing requestSpacing;
  // Run after each video this job saves, once its file has its name and its
  // entries are in the index and the archive: the program and its arguments
  // (batch/command/command_words.h: {} stands for the file's path, which is
  // appended when no argument holds {}). One at a time, in the order the
  // videos end. Empty: no command.
  std::vector<std::string> commandAfterSave;
  // The command's standard output goes to the job's standard error (the
  // standard output carries the run report).
  bool commandOutputToStandardError = false;
  // A saved video's file takes its modification time from the response's
  // Last-Modified, when it has a readable one; otherwise, and when off, the
  // file keeps the time it was written.
  bool fileTimeFromServer = false;
  // Once it fires, the job ends at once: a running transfer is aborted, a pause
  // ends, nothing half-written stays and no further event is reported. A
  // command already running is waited for (it is not killed halfway through
  // its work); no further one starts.
  std::stop_token stop;
};

}  // namespace zorvika
