// Writers killed half-way, as a crash would leave them: another process that
// writes a TemporaryFile, or rewrites a list, is killed meanwhile. POSIX
// systems fork; Windows starts this test program again with a flag that makes
// it the writer.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace zorvika::batchtest {

// Leaves the temporary file of a killed writer, holding `size` bytes, in
// `folder`; false when the writer could not be started.
// LeaveFileOfKilledWriter(folder, 7);  // folder now holds ".zorvika-....part"
bool LeaveFileOfKilledWriter(const std::filesystem::path& folder, std::size_t size);

// Starts another process that rewrites the list `file` with its live index
// lines (LineAppender::Rewrite with CompactIndexText), and kills it `delay`
// after it has begun to; false when it could not be started.
// KillRewriteAfter(folder / "list.txt", std::chrono::microseconds(500));
bool KillRewriteAfter(const std::filesystem::path& file, std::chrono::microseconds delay);

}  // namespace zorvika::batchtest
