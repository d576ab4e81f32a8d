// A job observer for the tests of the job's notices: what the job counted, and
// every proxy and wait notice, in order. Events arrive one at a time; the
// counts of notices may be read from another thread while the job runs.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "batch/job/job_events.h"

namespace zorvika::batchtest {

class NoticeObserver : public JobObserver {
 public:
  struct Wait {
    std::string host;
    std::chrono::seconds wait;
  };

  void JobStarted() override {}
  void VideosBelowUserFolder(const std::filesystem::path&) override {}
  void ListTroubled(const ListFileNotice&) override {}
  void PageStarted(std::int32_t) override {}
  void PageUnreadable(std::int32_t) override {}
  void RowListed(const ListedRow&) override {}
  void PageListed(std::int32_t) override {}
  void RowStarted(const RowId&) override {}
  void RowProgress(const RowId&, std::int64_t, std::int64_t) override {}
  void RowFinished(const RowId&, const RowEnd&) override {}
  void PageFinished(std::int32_t) override {}
  void JobEnded(const JobCounts& ended) override { counts = ended; }
  void ProxyUnreachable(const Text& proxy) override { proxies.push_back(proxy.bytes()); }
  void HttpClientUnavailable(const std::string&) override {}
  void SiteAskedToWait(const Text& host, std::chrono::seconds wait) override {
    waits.push_back(Wait{host.bytes(), wait});
    ++waitsSeen_;
  }

  int WaitsSeen() const { return waitsSeen_; }

  JobCounts counts;
  std::vector<std::string> proxies;
  std::vector<Wait> waits;

 private:
  std::atomic<int> waitsSeen_{0};
};

}  // namespace zorvika::batchtest
