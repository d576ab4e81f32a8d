// Queued controls on this build's toolkit: a worker's changes reach the
// window thread in order while the worker never waits for it, a cell's bar is
// drawn at its latest share only, the log text arrives whole, reads see every
// change queued before them, and nothing runs once the controls are detached.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/toolkit/queued_controls.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika {
namespace {

using testing::WaitUntil;

const Text kList("list");
const Text kLog("log");
const Text kButton("button");

// Controls kept in memory, changed on the window thread only.
class RecordingControls final : public WindowControls {
 public:
  std::vector<std::vector<Text>> rows;
  std::string log;
  int appendCalls = 0;
  std::map<std::tuple<int, int>, std::int64_t> bars;  // by row and column: the last share received
  int progressCalls = 0;
  std::map<std::string, bool> enabled;
  std::thread::id thread = std::this_thread::get_id();
  bool offThread = false;  // a call came on another thread

  int InsertRow(const Text&) override {
    Check();
    rows.emplace_back(2);
    return static_cast<int>(rows.size()) - 1;
  }
  void SetCellText(const Text&, int row, int column, const Text& text) override {
    Check();
    rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
  }
  Text GetCellText(const Text&, int row, int column) override {
    Check();
    return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  }
  int RowCount(const Text&) override {
    Check();
    return static_cast<int>(rows.size());
  }
  void DeleteAllRows(const Text&) override {
    Check();
    rows.clear();
  }
  void AppendText(const Text&, const Text& text) override {
    Check();
    log += text.bytes();
    ++appendCalls;
  }
  void SetEnabled(const Text& control, bool on) override {
    Check();
    enabled[control.bytes()] = on;
  }
  Text GetText(const Text&) override { return Text(log); }
  void SetText(const Text&, const Text& text) override {
    Check();
    log = text.bytes();
  }
  void SetCellProgress(const Text&, int row, int column, std::int64_t received, std::int64_t) override {
    Check();
    bars[{row, column}] = received;
    ++progressCalls;
  }

 private:
  void Check() { offThread = offThread || std::this_thread::get_id() != thread; }
};

class QueuedControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::EnsureToolkit(); }
};

TEST_F(QueuedControlsTest, AWorkersChangesArriveInOrderWhileTheWindowThreadIsBusy) {
  RecordingControls window;
  window.rows.assign(3, std::vector<Text>(2));  // rows of an earlier job
  QueuedControls queued(window);
  constexpr int kRows = 200;
  constexpr int kShares = 50;
  std::atomic<bool> workerDone{false};
  std::vector<int> indices;
  bool thenRan = false;
  std::string expectedLog;
  std::thread worker([&] {
    queued.SetEnabled(kButton, false);
    for (int row = 0; row < kRows; ++row) {
      const int index = queued.InsertRow(kList);
      indices.push_back(index);
      queued.SetCellText(kList, index, 0, Text("title " + std::to_string(row)));
      for (int share = 1; share <= kShares; ++share) queued.SetCellProgress(kList, index, 1, share, kShares);
      queued.SetCellText(kList, index, 1, Text("done"));
      queued.SetCellProgress(kList, index, 1, kShares, kShares);
      const std::string line = "row " + std::to_string(row) + "\r\n";
      queued.AppendText(kLog, Text(line));
      expectedLog += line;
    }
    queued.SetEnabled(kButton, true);
    queued.Then([&] { thenRan = true; });
    workerDone = true;
  });
  // The window thread is busy 100 ms at a time: the worker does not wait for it.
  int busySpells = 0;
  while (!workerDone && busySpells < 50) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testing::HandlePendingEvents();
    ++busySpells;
  }
  EXPECT_LE(busySpells, 3);
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return thenRan; }));

  EXPECT_FALSE(window.offThread);
  ASSERT_EQ(window.rows.size(), 3u + kRows);
  for (int row = 0; row < kRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(indices[static_cast<std::size_t>(row)], 3 + row);
    EXPECT_EQ(window.rows[static_cast<std::size_t>(3 + row)][0], Text("title " + std::to_string(row)));
    EXPECT_EQ(window.rows[static_cast<std::size_t>(3 + row)][1], Text("done"));
    EXPECT_EQ(window.bars[std::make_tuple(3 + row, 1)], kShares);
  }
  EXPECT_EQ(window.log, expectedLog);
  EXPECT_TRUE(window.enabled["button"]);
  // Bars and log lines were carried out in a few rounds, not one call each.
  EXPECT_LT(window.progressCalls, kRows * (kShares + 1) / 4);
  EXPECT_LT(window.appendCalls, kRows / 4);
}

TEST_F(QueuedControlsTest, AReadSeesEveryChangeQueuedBeforeIt) {
  RecordingControls window;
  QueuedControls queued(window);
  Text cell;
  int rows = 0;
  std::thread worker([&] {
    queued.DeleteAllRows(kList);
    const int row = queued.InsertRow(kList);
    queued.SetCellText(kList, row, 1, Text("x"));
    cell = queued.GetCellText(kList, row, 1);
    rows = queued.RowCount(kList);
  });
  ASSERT_TRUE(WaitUntil([&] { return rows != 0; }));
  worker.join();
  EXPECT_EQ(cell, Text("x"));
  EXPECT_EQ(rows, 1);
}

TEST_F(QueuedControlsTest, NothingQueuedRunsOnceDetached) {
  RecordingControls window;
  bool thenRan = false;
  {
    QueuedControls queued(window);
    std::thread worker([&] {
      queued.SetEnabled(kButton, true);  // changes alone: a read would wait for this (the window) thread
      queued.AppendText(kLog, Text("late"));
      queued.Then([&] { thenRan = true; });
    });
    worker.join();
    queued.Detach();
    EXPECT_EQ(queued.GetText(kLog), Text());
  }
  WaitUntil([] { return false; }, std::chrono::milliseconds(100));  // the posted round comes and finds nothing
  EXPECT_FALSE(thenRan);
  EXPECT_TRUE(window.enabled.empty());
  EXPECT_TRUE(window.log.empty());
}

}  // namespace
}  // namespace zorvika
