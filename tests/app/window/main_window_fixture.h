// The fixture of the tests that open the main window, on either toolkit: the
// toolkit is started, and a job writes below a scratch folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "batch/job/job_context.h"
#include "core/text.h"
#include "app/toolkit/scratch_folder.h"
#include "app/toolkit/toolkit_probe.h"

namespace zorvika::testing {

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override { EnsureToolkit(); }

  // A job context on `hostPort` (such as "127.0.0.1:8080"), writing below the
  // scratch folder, with short pauses between repeated requests.
  BatchContext JobContext(const std::string& hostPort) const {
    BatchContext context;
    context.siteHost = Text(hostPort);
    context.programDirectory = scratch_.path();
    context.retryPauses = {std::chrono::milliseconds(10), std::chrono::milliseconds(10)};
    return context;
  }

  ScratchFolder scratch_;
};

}  // namespace zorvika::testing
