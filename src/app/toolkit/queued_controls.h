// A window's controls that a worker thread changes without waiting for the
// window thread: each change goes into a queue, and the window thread carries
// out what has gathered, in order, at most about once a display frame (a
// cell's progress bar coalesced to its latest share, log text appended in one
// piece). So a slow window (a busy machine, a remote desktop) never sets the
// pace of the work that feeds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/toolkit/window_controls.h"
#include "core/text.h"

namespace zorvika {

// The shortest time between two rounds of changes on the window thread.
constexpr std::chrono::milliseconds kDisplayFrame(16);

class QueuedControls final : public WindowControls {
 public:
  // Changes `window`, whose calls run at once on the window thread (a toolkit
  // window, toolkit.h). Make and destroy on the window thread.
  explicit QueuedControls(WindowControls& window);
  // Detaches first: what is still queued is never carried out.
  ~QueuedControls() override;
  QueuedControls(const QueuedControls&) = delete;
  QueuedControls& operator=(const QueuedControls&) = delete;

  // Changes, from any thread: queued, and the caller goes on at once. They
  // take effect on the window thread in call order, with the rules of the
  // window's own operations. InsertRow gives the index the row will have; the
  // list must be one of the window's.
  int InsertRow(const Text& list) override;
  void SetCellText(const Text& list, int row, int column, const Text& text) override;
  void DeleteAllRows(const Text& list) override;
  void AppendText(const Text& editBox, const Text& text) override;
  void SetEnabled(const Text& control, bool enabled) override;
  void SetText(const Text& control, const Text& text) override;
  void SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                       std::int64_t expected) override;
  void ShowTaskbarProgress(const TaskbarProgress& progress) override;

  // Reads, from any thread: they wait for the window thread, which first
  // carries out every change queued before them.
  Text GetCellText(const Text& list, int row, int column) override;
  int RowCount(const Text& list) override;
  Text GetText(const Text& control) override;

  // Queues `call` to run on the window thread after every change queued
  // before it, unless the controls were detached by then. Any thread.
  void Then(std::function<void()> call);

  // From now on nothing queued is carried out and reads give empty values:
  // the window is going. Call on the window thread.
  void Detach();

 private:
  // One queued change; `kind` says which fields it uses.
  struct Change {
    enum class Kind {
      kInsertRow,
      kSetCellText,
      kDeleteAllRows,
      kAppendText,
      kSetEnabled,
      kSetText,
      kSetCellProgress,
      kShowTaskbarProgress,
      kThen
    };
    Kind kind = Kind::kThen;
    Text control;
    int row = 0;
    int column = 0;
    Text text;
    bool enabled = false;
    std::int64_t received = 0;
    std::int64_t expected = 0;
    TaskbarProgress taskbar;
    std::function<void()> then;
  };

  // What the worker threads and the window thread share; kept alive by the
  // calls posted to the window thread, so that one that runs after the
  // controls are gone finds them detached.
  struct Shared {
    std::mutex mutex;
    std::vector<Change> queue;          // guarded by mutex
    bool wakePosted = false;            // guarded by mutex: a round is posted and has not begun
    std::chrono::steady_clock::time_point lastRound;  // guarded by mutex
    WindowControls* window = nullptr;   // window thread only; null once detached
    std::map<std::string, int> rows;    // guarded by mutex: each list's rows, counting the queued changes

    // Queues one change and posts a round when none is waiting.
    void Push(Change change, const std::shared_ptr<Shared>& self);
    // Carries out, on the window thread, every change queued so far.
    void RunRound();
  };

  // Carries out every queued change (on the window thread), then `read`.
  template <typename Result>
  Result Read(const std::function<Result(WindowControls&)>& read);

  std::shared_ptr<Shared> shared_;
};

}  // namespace zorvika
