/*
 * Queues window changes made on worker threads and carries them out on the window thread in
 * rounds, at most one every kDisplayFrame. Push adds a change to the queue in Shared and posts a
 * round when none is waiting. RunRound takes the whole queue at once, keeps only the last progress
 * of each cell, and joins appended log text per box. Reads flush the queue on the window thread
 * before they read. Shared also counts each list's rows, so InsertRow can give a row's index
 * without waiting for the window.
 */
#include "app/toolkit/queued_controls.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <utility>

#include "app/toolkit/window_thread.h"

namespace zorvika {

namespace {

using Cell = std::tuple<std::string, int, int>;

}  // namespace

// Shared is held by a shared_ptr so that rounds posted to the window thread keep it alive after
// these controls are destroyed.
QueuedControls::QueuedControls(WindowControls& window) : shared_(std::make_shared<Shared>()) {
  shared_->window = &window;
}

QueuedControls::~QueuedControls() { Detach(); }

void QueuedControls::Detach() {
  // Only the window thread reads `window`, so it is cleared without the mutex; this is why Detach
  // must run on that thread. Clearing the queue also drops pending Then calls.
  shared_->window = nullptr;
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->queue.clear();
}

void QueuedControls::Shared::Push(Change change, const std::shared_ptr<Shared>& self) {
  std::chrono::milliseconds delay(0);
  {
    const std::lock_guard<std::mutex> lock(mutex);
    queue.push_back(std::move(change));
    // A round is posted and has not yet taken the queue, so it will carry out this change too.
    if (wakePosted) return;
    wakePosted = true;
    const auto sinceLast = std::chrono::steady_clock::now() - lastRound;
    if (sinceLast < kDisplayFrame) {
      // If the last round ran 5 ms ago, the delay is ceil(16 - 5) = 11 ms; if it ran 20 ms ago,
      // the delay stays 0. Rounding up keeps two rounds at least a frame apart.
      delay = std::chrono::ceil<std::chrono::milliseconds>(kDisplayFrame - sinceLast);
    }
  }
  PostToWindowThread([self] { self->RunRound(); }, delay);
}

void QueuedControls::Shared::RunRound() {
  std::vector<Change> round;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    // Swapping under the lock lets workers keep pushing while this round runs. Because wakePosted
    // is reset here, their next Push posts a new round.
    round.swap(queue);
    wakePosted = false;
    lastRound = std::chrono::steady_clock::now();
  }
  // Once detached, the changes just taken are dropped.
  if (window == nullptr) return;

  // A bar is drawn only at the last share this round gives its cell.
  std::vector<bool> superseded(round.size(), false);
  std::set<Cell> barLater;
  // Walking backwards means the first change seen for a cell is the last one made. With progress
  // for list "a", row 2, column 1 at indices 0, 4 and 7, index 7 is inserted, and the inserts for
  // 4 and 0 fail, so those two are marked superseded.
  for (std::size_t i = round.size(); i-- > 0;) {
    const Change& change = round[i];
    if (change.kind != Change::Kind::kSetCellProgress) continue;
    superseded[i] = !barLater.insert(Cell{change.control.bytes(), change.row, change.column}).second;
  }

  // Log text goes in once per box, at the end of the round or before a call
  // that may add its own.
  std::vector<std::pair<Text, std::string>> appends;
  // Boxes are appended in the order of their first AppendText. For example, "a" then "b" for one
  // box becomes a single AppendText of "ab".
  const auto appendGathered = [&] {
    for (const auto& [box, text] : appends) window->AppendText(box, Text(text));
    appends.clear();
  };

  // `window` is checked on every step because a window call or a Then callback may detach the
  // controls partway through a round.
  for (std::size_t i = 0; i < round.size() && window != nullptr; ++i) {
    Change& change = round[i];
    switch (change.kind) {
      case Change::Kind::kInsertRow: window->InsertRow(change.control); break;
      case Change::Kind::kSetCellText:
        window->SetCellText(change.control, change.row, change.column, change.text);
        break;
      case Change::Kind::kDeleteAllRows: window->DeleteAllRows(change.control); break;
      case Change::Kind::kAppendText: {
        const auto box = std::find_if(appends.begin(), appends.end(),
                                      [&](const auto& append) { return append.first == change.control; });
        if (box == appends.end()) {
          appends.emplace_back(change.control, change.text.bytes());
        } else {
          box->second += change.text.bytes();
        }
        break;
      }
      case Change::Kind::kSetEnabled: window->SetEnabled(change.control, change.enabled); break;
      case Change::Kind::kSetText:
        appendGathered();  // text appended before it goes first
        window->SetText(change.control, change.text);
        break;
      case Change::Kind::kSetCellProgress:
        if (!superseded[i]) {
          window->SetCellProgress(change.control, change.row, change.column, change.received, change.expected);
        }
        break;
      case Change::Kind::kShowTaskbarProgress: window->ShowTaskbarProgress(change.taskbar); break;
      case Change::Kind::kThen:
        // Log text queued earlier is written before the callback runs, so the callback sees it.
        appendGathered();
        change.then();
        break;
    }
  }
  if (window != nullptr) appendGathered();
}

template <typename Result>
Result QueuedControls::Read(const std::function<Result(WindowControls&)>& read) {
  // The result is value-initialized, so a read on detached controls gives an empty Text or 0.
  Result result{};
  const std::shared_ptr<Shared> shared = shared_;
  RunOnWindowThread([&] {
    // The pending changes are carried out first, so the read sees every change this thread queued
    // before it.
    shared->RunRound();
    if (shared->window != nullptr) result = read(*shared->window);
  });
  return result;
}

int QueuedControls::InsertRow(const Text& list) {
  bool counted = false;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // The mutex is released before RowCount, because RowCount waits for a round on the window
    // thread, and RunRound takes the same mutex.
    counted = shared_->rows.contains(list.bytes());
  }
  // The first row this list gets through the queue: its rows so far are read once.
  const int rowsBefore = counted ? 0 : RowCount(list);
  int row = 0;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // If another thread set this list's count in the meantime, try_emplace keeps that count and
    // rowsBefore is ignored. For a list with 3 rows, the first call returns 3 and leaves the count
    // at 4; the next call returns 4 without reading the window.
    int& rows = shared_->rows.try_emplace(list.bytes(), rowsBefore).first->second;
    row = rows++;
  }
  Change change;
  change.kind = Change::Kind::kInsertRow;
  change.control = list;
  shared_->Push(std::move(change), shared_);
  return row;
}

void QueuedControls::SetCellText(const Text& list, int row, int column, const Text& text) {
  Change change;
  change.kind = Change::Kind::kSetCellText;
  change.control = list;
  change.row = row;
  change.column = column;
  change.text = text;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::DeleteAllRows(const Text& list) {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // The count is reset at once, so the next InsertRow returns 0 without reading the window.
    shared_->rows[list.bytes()] = 0;
  }
  Change change;
  change.kind = Change::Kind::kDeleteAllRows;
  change.control = list;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::AppendText(const Text& editBox, const Text& text) {
  Change change;
  change.kind = Change::Kind::kAppendText;
  change.control = editBox;
  change.text = text;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::SetEnabled(const Text& control, bool enabled) {
  Change change;
  change.kind = Change::Kind::kSetEnabled;
  change.control = control;
  change.enabled = enabled;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::ShowTaskbarProgress(const TaskbarProgress& progress) {
  Change change;
  change.kind = Change::Kind::kShowTaskbarProgress;
  change.taskbar = progress;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::SetText(const Text& control, const Text& text) {
  Change change;
  change.kind = Change::Kind::kSetText;
  change.control = control;
  change.text = text;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::SetCellProgress(const Text& list, int row, int column, std::int64_t received,
                                     std::int64_t expected) {
  Change change;
  change.kind = Change::Kind::kSetCellProgress;
  change.control = list;
  change.row = row;
  change.column = column;
  change.received = received;
  change.expected = expected;
  shared_->Push(std::move(change), shared_);
}

void QueuedControls::Then(std::function<void()> call) {
  Change change;
  change.kind = Change::Kind::kThen;
  change.then = std::move(call);
  shared_->Push(std::move(change), shared_);
}

Text QueuedControls::GetCellText(const Text& list, int row, int column) {
  return Read<Text>([&](WindowControls& window) { return window.GetCellText(list, row, column); });
}

int QueuedControls::RowCount(const Text& list) {
  return Read<int>([&](WindowControls& window) { return window.RowCount(list); });
}

Text QueuedControls::GetText(const Text& control) {
  return Read<Text>([&](WindowControls& window) { return window.GetText(control); });
}

}  // namespace zorvika
