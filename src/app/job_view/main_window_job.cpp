// RunBatch: a JobObserver that turns each event of the job into the main
// window's control calls, in the window's own words (job_words.h).
#include "app/job_view/main_window_job.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <stop_token>
#include <vector>

#include "app/job_view/job_words.h"
#include "app/job_view/main_window_controls.h"
#include "app/job_view/taskbar_progress.h"
#include "batch/job/batch_job.h"
#include "batch/job/observer_list.h"
#include "core/text_ops.h"

namespace zorvika {
namespace {

// Controls that do nothing: what the job sees of the window once it was told
// to stop (a read gives an empty text, a row count of 0, a new row of -1).
class NoControls final : public WindowControls {
 public:
  int InsertRow(const Text&) override { return -1; }
  void SetCellText(const Text&, int, int, const Text&) override {}
  Text GetCellText(const Text&, int, int) override { return Text(); }
  int RowCount(const Text&) override { return 0; }
  void DeleteAllRows(const Text&) override {}
  void AppendText(const Text&, const Text&) override {}
  void SetEnabled(const Text&, bool) override {}
  Text GetText(const Text&) override { return Text(); }
  void SetText(const Text&, const Text&) override {}
  void SetCellProgress(const Text&, int, int, std::int64_t, std::int64_t) override {}
};

// A page box's text as a page number: the leading number, cut toward zero.
std::int32_t PageNumberFrom(const Text& boxText) { return TruncateToInteger(ToNumber(boxText)); }

// Where the list shows each row of the job: a job of pages adds the rows of
// each page to a list it empties first; a retry runs rows the list shows
// already, each numbered as RunRetryJob numbers them.
class RowPlaces {
 public:
  // For a retry: the places of `rows`, whose ids RunRetryJob gives as the
  // rows of each page numbered from 0 in the plan's order.
  explicit RowPlaces(const std::vector<RetriedRow>& rows) : retry_(true) {
    std::map<std::int32_t, int> nextOfPage;
    for (const RetriedRow& row : rows) {
      const std::int32_t page = row.listed.id.page;
      places_[{page, nextOfPage[page]++}] = row.listRow;
    }
  }
  RowPlaces() = default;

  bool retry() const { return retry_; }
  void Forget() { places_.clear(); }
  void Put(const RowId& id, int listRow) { places_[{id.page, id.index}] = listRow; }
  // The list row of `id`, or -1 when the list does not show it (now).
  int Of(const RowId& id) const {
    const auto place = places_.find({id.page, id.index});
    return place == places_.end() ? -1 : place->second;
  }

 private:
  bool retry_ = false;
  std::map<std::pair<std::int32_t, int>, int> places_;
};

class MainWindowJobView final : public JobObserver {
 public:
  MainWindowJobView(WindowControls& window, const BatchContext& context, const WindowJobExtras& extras,
                    RowPlaces places)
      : window_(window),
        stop_(context.stop),
        programDirectory_(context.programDirectory),
        extras_(extras),
        places_(std::move(places)) {}

  PageRange PageRangeInBoxes() {
    const std::int32_t first = PageNumberFrom(Window().GetText(kFirstPageBox));
    const std::int32_t last = PageNumberFrom(Window().GetText(kLastPageBox));
    const PageRange range{first, last};
    progress_.Start(range);
    ShowProgress();
    return range;
  }

  // How the job went so far, as the window shows it.
  WindowJobEnd End() const {
    WindowJobEnd end;
    end.counts = counts_;
    for (const auto& [listRow, shown] : rows_) {
      if (!shown.outcome) end.unfinishedRows.push_back(listRow);
    }
    end.stopped = !ended_;
    return end;
  }

  void JobStarted() override {
    Log(JobStartedMessage());
    if (!extras_.startNote.empty()) Log(extras_.startNote);
    Window().SetEnabled(kStartButton, false);
  }
  void VideosBelowUserFolder(const std::filesystem::path& folder) override { Log(VideosFolderMessage(folder)); }
  void ListTroubled(const ListFileNotice& notice) override { Log(ListTroubleMessage(notice)); }
  void PageStarted(std::int32_t page) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    progress_.PageStarted();
    if (!places_.retry()) {
      rows_.clear();
      places_.Forget();
      window.DeleteAllRows(kResultList);
      TellRows(RowsChange{.cleared = true});
    }
    Log(PageStartedMessage(page));
  }
  void PageUnreadable(std::int32_t page) override {
    if (stop_.stop_requested()) return;
    ++counts_.failedPages;
    progress_.PageUnreadable();
    ShowProgress();
    Log(PageUnreadableMessage(page));
  }
  void RowListed(const ListedRow& row) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    int listRow = -1;
    if (places_.retry()) {
      listRow = places_.Of(row.id);
      window.SetCellText(kResultList, listRow, kStatusColumn, Text());
    } else {
      listRow = window.InsertRow(kResultList);  // a new row at the list's end, without its outcome yet
      places_.Put(row.id, listRow);
      // A stop may come between these calls: each asks for the window again.
      Window().SetCellText(kResultList, listRow, kSequenceColumn, ToText(row.number));
      Window().SetCellText(kResultList, listRow, kTitleColumn, row.title);
      Window().SetCellText(kResultList, listRow, kAddressColumn, row.address);
    }
    progress_.RowListed();
    if (listRow < 0) return;
    rows_[listRow] = WindowRow{.listed = row};
    TellRows(RowsChange{.listRow = listRow, .row = rows_[listRow]});
  }
  void PageListed(std::int32_t page) override { Log(PageListedMessage(page)); }
  void RowStarted(const RowId& row) override {
    const int listRow = places_.Of(row);
    if (listRow < 0) return;  // a row of a page the list no longer shows
    Window().SetCellText(kResultList, listRow, kStatusColumn, DownloadingStatus());
  }
  void RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) override {
    const int listRow = places_.Of(row);
    if (listRow < 0) return;
    Window().SetCellProgress(kResultList, listRow, kStatusColumn, received, expected);
  }
  void RowFinished(const RowId& row, const RowEnd& end) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    counts_.CountRow(end);
    const bool failed = end.outcome == RowOutcome::kDownloadFailed || end.outcome == RowOutcome::kSaveFailed ||
                        end.CommandFailed();
    progress_.RowEnded(failed);
    ShowProgress();
    const int listRow = places_.Of(row);
    if (listRow < 0) return;  // a row of a page the list no longer shows
    window.SetCellText(kResultList, listRow, kStatusColumn, RowStatus(end));
    WindowRow& shown = rows_[listRow];
    shown.outcome = end.outcome;
    if (!end.file.empty()) {
      std::error_code ignored;  // a path that cannot be made absolute stays as it is
      const std::filesystem::path file = programDirectory_ / end.file;
      const std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
      shown.savedFile = absolute.empty() ? file : absolute;
    }
    TellRows(RowsChange{.listRow = listRow, .row = shown});
  }
  void CommandEnded(const RowId&, const std::filesystem::path& file, const CommandResult& result) override {
    Log(CommandEndedMessage(file, result));
  }
  void PageFinished(std::int32_t page) override {
    progress_.PageFinished();
    ShowProgress();
    Log(PageFinishedMessage(page));
  }
  void JobEnded(const JobCounts&) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    ended_ = true;
    window.SetEnabled(kStartButton, true);
  }
  void ProxyUnreachable(const Text& proxy) override { Log(ProxyUnreachableMessage(proxy)); }
  void HttpClientUnavailable(const std::string& reason) override { Log(HttpClientUnavailableMessage(reason)); }
  void SiteAskedToWait(const Text& host, std::chrono::seconds wait) override {
    Log(SiteAskedToWaitMessage(host, wait));
  }

 private:
  // The window while the job runs; once it was told to stop, nothing. One
  // event can take several control calls, and a stop may come between them:
  // no call after the stop reaches the window.
  WindowControls& Window() { return stop_.stop_requested() ? static_cast<WindowControls&>(nothing_) : window_; }

  void Log(const Text& message) { Window().AppendText(kLogBox, LogLine(message)); }
  void ShowProgress() { Window().ShowTaskbarProgress(progress_.Shown()); }

  // Passes a change of the rows on, in step with the list: not after a stop.
  void TellRows(const RowsChange& change) {
    if (extras_.rowsChanged && !stop_.stop_requested()) extras_.rowsChanged(change);
  }

  WindowControls& window_;
  NoControls nothing_;
  std::stop_token stop_;
  std::filesystem::path programDirectory_;  // RowEnd::file is below it
  const WindowJobExtras& extras_;
  RowPlaces places_;
  // The rows the list shows of this job, by list row: a new page starts them
  // afresh. A row without an outcome has not finished.
  std::map<int, WindowRow> rows_;
  JobCounts counts_;
  JobProgressCount progress_;  // for the taskbar button
  bool ended_ = false;         // JobEnded reached the window
};

}  // namespace

WindowJobEnd RunBatch(WindowControls& controls, const BatchContext& context, const WindowJobExtras& extras) {
  const auto started = std::chrono::steady_clock::now();
  MainWindowJobView view(controls, context, extras, RowPlaces());
  ObserverList observers({&view, extras.alsoTell});
  RunJob(context, [&view] { return view.PageRangeInBoxes(); }, observers);
  WindowJobEnd end = view.End();
  end.elapsed = std::chrono::steady_clock::now() - started;
  return end;
}

WindowJobEnd RunRetryBatch(WindowControls& controls, const BatchContext& context,
                           const std::vector<RetriedRow>& rows, const WindowJobExtras& extras) {
  const auto started = std::chrono::steady_clock::now();
  RetryPlan plan;
  std::vector<Text> titles;
  for (const RetriedRow& row : rows) {
    plan.rows.push_back(row.listed);
    titles.push_back(row.listed.title);
  }
  if (!context.stop.stop_requested()) controls.AppendText(kLogBox, LogLine(RetryMessage(titles)));
  MainWindowJobView view(controls, context, extras, RowPlaces(rows));
  ObserverList observers({&view, extras.alsoTell});
  RunRetryJob(context, plan, observers);
  WindowJobEnd end = view.End();
  end.elapsed = std::chrono::steady_clock::now() - started;
  return end;
}

}  // namespace zorvika
