// A writer killed half-way: another process creates a TemporaryFile in a
// folder, writes to it and is killed with the file still open, leaving the file
// behind as a crash would. POSIX systems fork; Windows starts this test program
// again with a flag that makes it the writer.
#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvika::batchtest {

// Leaves the temporary file of a killed writer, holding `size` bytes, in
// `folder`; false when the writer could not be started.
// LeaveFileOfKilledWriter(folder, 7);  // folder now holds ".zorvika-....part"
bool LeaveFileOfKilledWriter(const std::filesystem::path& folder, std::size_t size);

}  // namespace zorvika::batchtest
