// InterruptStop on POSIX: SIGINT, SIGTERM and SIGHUP (the terminal closed) are blocked in every thread and
// taken with sigtimedwait on a thread of their own, which fires the stop source
// there, outside any signal handler.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <utility>

#include "app/cli/command_line.h"
#include "app/cli/interrupt_stop.h"

namespace zorvika {

struct InterruptStop::State {
  std::stop_source stop;
  sigset_t signals;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> ending{false};
  std::thread watcher;
};

namespace {

// Takes the signals until the InterruptStop ends, looking at `ending` every
// 100 ms. The first one fires the stop source; a second one, while the job is
// still stopping, ends the process.
void WatchSignals(InterruptStop::State& state) {
  const timespec pollInterval{0, 100 * 1000 * 1000};
  while (!state.ending) {
    if (sigtimedwait(&state.signals, nullptr, &pollInterval) < 0) continue;  // timed out, or EINTR
    if (state.interrupted.exchange(true)) _exit(kExitStopped);
    state.stop.request_stop();
  }
}

}  // namespace

InterruptStop::InterruptStop(std::stop_source stop) : state_(std::make_unique<State>()) {
  state_->stop = std::move(stop);
  sigemptyset(&state_->signals);
  sigaddset(&state_->signals, SIGINT);
  sigaddset(&state_->signals, SIGTERM);
  sigaddset(&state_->signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &state_->signals, nullptr);
  state_->watcher = std::thread([state = state_.get()] { WatchSignals(*state); });
}

InterruptStop::~InterruptStop() {
  state_->ending = true;
  state_->watcher.join();
}

bool InterruptStop::Interrupted() const { return state_->interrupted; }

}  // namespace zorvika
