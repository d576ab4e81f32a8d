// The parts of the probe that hold for every toolkit: waiting goes through the
// toolkit seam's own event loop.
#include "app/toolkit/toolkit_probe.h"

#include "app/toolkit/toolkit.h"

namespace zorvika::testing {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  ProcessEventsUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; });
  return done();
}

}  // namespace zorvika::testing
