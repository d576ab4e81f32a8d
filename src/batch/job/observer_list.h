// One job's events handed to several observers: the window or the terminal,
// and the run report.
#pragma once

#include <vector>

#include <filesystem>

#include "batch/job/job_events.h"

namespace zorvika {

// Passes every event to each observer of the list, in the list's order; a
// null entry is passed over.
// ObserverList both({&terminal, &report}); RunJob(context, pages, both);
class ObserverList final : public JobObserver {
 public:
  // Only pointers are kept, so every observer must outlive the list. The order given here is the
  // order in which each event reaches the observers.
  explicit ObserverList(std::vector<JobObserver*> observers) : observers_(std::move(observers)) {}

  // Each override hands its arguments unchanged to Each. An event added to JobObserver reaches the
  // listed observers only once a matching forwarding override is written here.
  void JobStarted() override { Each([&](JobObserver& o) { o.JobStarted(); }); }
  void VideosBelowUserFolder(const std::filesystem::path& folder) override {
    Each([&](JobObserver& o) { o.VideosBelowUserFolder(folder); });
  }
  void PageStarted(std::int32_t page) override { Each([&](JobObserver& o) { o.PageStarted(page); }); }
  void PageUnreadable(std::int32_t page) override { Each([&](JobObserver& o) { o.PageUnreadable(page); }); }
  void RowListed(const ListedRow& row) override { Each([&](JobObserver& o) { o.RowListed(row); }); }
  void PageListed(std::int32_t page) override { Each([&](JobObserver& o) { o.PageListed(page); }); }
  void RowStarted(const RowId& row) override { Each([&](JobObserver& o) { o.RowStarted(row); }); }
  void RowProgress(const RowId& row, std::int64_t received, std::int64_t expected) override {
    Each([&](JobObserver& o) { o.RowProgress(row, received, expected); });
  }
  void CommandEnded(const RowId& row, const std::filesystem::path& file, const CommandResult& result) override {
    Each([&](JobObserver& o) { o.CommandEnded(row, file, result); });
  }
  void RowFinished(const RowId& row, const RowEnd& end) override {
    Each([&](JobObserver& o) { o.RowFinished(row, end); });
  }
  void PageFinished(std::int32_t page) override { Each([&](JobObserver& o) { o.PageFinished(page); }); }
  void JobEnded(const JobCounts& counts) override { Each([&](JobObserver& o) { o.JobEnded(counts); }); }
  void ListTroubled(const ListFileNotice& notice) override { Each([&](JobObserver& o) { o.ListTroubled(notice); }); }
  void ProxyUnreachable(const Text& proxy) override { Each([&](JobObserver& o) { o.ProxyUnreachable(proxy); }); }
  void SiteAskedToWait(const Text& host, std::chrono::seconds wait) override {
    Each([&](JobObserver& o) { o.SiteAskedToWait(host, wait); });
  }
  void HttpClientUnavailable(const std::string& reason) override {
    Each([&](JobObserver& o) { o.HttpClientUnavailable(reason); });
  }

 private:
  // The calls run one after another on the thread that sent the event. If one observer throws, the
  // observers after it in the list never receive that event.
  template <typename Call>
  void Each(const Call& call) {
    for (JobObserver* observer : observers_) {
      if (observer != nullptr) call(*observer);
    }
  }

  // This vector is set once in the constructor and never changed afterwards, so Each walks it
  // without taking a lock.
  std::vector<JobObserver*> observers_;
};

}  // namespace zorvika
