// ReadOnlyFolder on Windows: left as it is. A folder's read-only attribute does
// not stop new files on Windows, and Wine, where these tests run, neither
// enforces access lists nor is stopped by Unix permissions while it runs as
// root; the tests that need a read-only folder run on Linux.
#include <utility>

#include "read_only_folder.h"

namespace zorvika::testing_platform {

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

ReadOnlyFolder::~ReadOnlyFolder() = default;

const char* ReadOnlyFolder::Why() const { return "no read-only folder for this process on Windows; see Linux"; }

}  // namespace zorvika::testing_platform
