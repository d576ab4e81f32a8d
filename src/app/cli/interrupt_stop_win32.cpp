// InterruptStop on Windows: a console control handler. Windows runs it on a
// thread of its own, so it may fire the stop source directly.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "app/cli/command_line.h"
#include "app/cli/interrupt_stop.h"

namespace zorvika {

struct InterruptStop::State {
  std::stop_source stop;
  std::atomic<bool> interrupted{false};
};

namespace {

// The one live InterruptStop's state; the handler reaches it through here.
std::atomic<InterruptStop::State*> activeState{nullptr};

BOOL WINAPI OnConsoleControl(DWORD event) {
  InterruptStop::State* state = activeState;
  if (state == nullptr) return FALSE;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      if (state->interrupted.exchange(true)) std::_Exit(kExitStopped);  // a second Ctrl-C
      state->stop.request_stop();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

InterruptStop::InterruptStop(std::stop_source stop) : state_(std::make_unique<State>()) {
  state_->stop = std::move(stop);
  activeState = state_.get();
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptStop::~InterruptStop() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  activeState = nullptr;
}

bool InterruptStop::Interrupted() const { return state_->interrupted; }

}  // namespace zorvika
