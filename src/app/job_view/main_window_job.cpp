// RunBatch: a JobObserver that turns each event of the job into the main
// window's control calls, in the window's own words (job_words.h).
#include "app/job_view/main_window_job.h"

#include <chrono>
#include <cstdint>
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

class MainWindowJobView final : public JobObserver {
 public:
  MainWindowJobView(WindowControls& window, std::stop_token stop, Text startNote)
      : window_(window), stop_(std::move(stop)), startNote_(std::move(startNote)) {}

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
    for (std::size_t row = 0; row < rowDone_.size(); ++row) {
      if (!rowDone_[row]) end.unfinishedRows.push_back(static_cast<int>(row));
    }
    end.stopped = !ended_;
    return end;
  }

  void JobStarted() override {
    Log(JobStartedMessage());
    if (!startNote_.empty()) Log(startNote_);
    Window().SetEnabled(kStartButton, false);
  }
  void VideosBelowUserFolder(const std::filesystem::path& folder) override { Log(VideosFolderMessage(folder)); }
  void ListTroubled(const ListFileNotice& notice) override { Log(ListTroubleMessage(notice)); }
  void PageStarted(std::int32_t page) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    rowDone_.clear();
    progress_.PageStarted();
    window.DeleteAllRows(kResultList);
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
    const int listRow = window.InsertRow(kResultList);
    if (listRow >= 0) {  // a new row at the list's end, without its outcome yet
      rowDone_.resize(static_cast<std::size_t>(listRow) + 1);
      rowDone_[static_cast<std::size_t>(listRow)] = false;
    }
    progress_.RowListed();
    Window().SetCellText(kResultList, listRow, kSequenceColumn, ToText(row.number));
    Window().SetCellText(kResultList, listRow, kTitleColumn, row.title);
    Window().SetCellText(kResultList, listRow, kAddressColumn, row.address);
  }
  void PageListed(std::int32_t page) override { Log(PageListedMessage(page)); }
  void RowStarted(const RowId& row) override {
    Window().SetCellText(kResultList, row.index, kStatusColumn, DownloadingStatus());
  }
  void RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) override {
    Window().SetCellProgress(kResultList, row.index, kStatusColumn, received, expected);
  }
  void RowFinished(const RowId& row, const RowEnd& end) override {
    WindowControls& window = Window();
    if (&window == &nothing_) return;
    counts_.CountRow(end);
    if (row.index >= 0 && static_cast<std::size_t>(row.index) < rowDone_.size()) {
      rowDone_[static_cast<std::size_t>(row.index)] = true;
    }
    window.SetCellText(kResultList, row.index, kStatusColumn, RowStatus(end));
    const bool failed = end.outcome == RowOutcome::kDownloadFailed || end.outcome == RowOutcome::kSaveFailed ||
                        end.CommandFailed();
    progress_.RowEnded(failed);
    ShowProgress();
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

  WindowControls& window_;
  NoControls nothing_;
  std::stop_token stop_;
  Text startNote_;
  JobCounts counts_;
  JobProgressCount progress_;  // for the taskbar button
  std::vector<bool> rowDone_;  // the list's rows: whether each shows its outcome
  bool ended_ = false;         // JobEnded reached the window
};

}  // namespace

WindowJobEnd RunBatch(WindowControls& controls, const BatchContext& context, const WindowJobExtras& extras) {
  const auto started = std::chrono::steady_clock::now();
  MainWindowJobView view(controls, context.stop, extras.startNote);
  ObserverList observers({&view, extras.alsoTell});
  RunJob(context, [&view] { return view.PageRangeInBoxes(); }, observers);
  WindowJobEnd end = view.End();
  end.elapsed = std::chrono::steady_clock::now() - started;
  return end;
}

}  // namespace zorvika
