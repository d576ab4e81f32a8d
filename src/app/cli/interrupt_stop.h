// Ctrl-C for the command line: while an InterruptStop lives, SIGINT, SIGTERM and
// SIGHUP (on Windows Ctrl-C, Ctrl-Break and closing the console) fire the job's stop
// source instead of ending the process. One backend per platform
// (interrupt_stop_posix.cpp, interrupt_stop_win32.cpp).
#pragma once

#include <memory>
#include <stop_token>

namespace zorvika {

// std::stop_source stop; InterruptStop interrupts(stop);
// RunBatch(controls, context /* stop.get_token() */); if (interrupts.Interrupted()) ...
// A second interrupt while the job is still stopping ends the process at once
// with status 130.
class InterruptStop {
 public:
  // Create it before any other thread starts: on POSIX it blocks the signals in
  // the calling thread (every thread started later inherits that) and waits for
  // them on a thread of its own, so the stop is never requested inside a signal
  // handler. The signals stay blocked after it is destroyed.
  explicit InterruptStop(std::stop_source stop);
  ~InterruptStop();
  InterruptStop(const InterruptStop&) = delete;
  InterruptStop& operator=(const InterruptStop&) = delete;

  // True once an interrupt fired the stop source.
  bool Interrupted() const;

  // What the platform's backend keeps.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zorvika
