// The rules that read a server's answer when a cut body goes on: where to go
// on from (ResumePointAfter) and what an answer to the Range request means
// (JudgeRangeAnswer). Input fields, split at zero bytes: the bytes kept, the
// status of the answer, the first response's head, the answer's head.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "web/range_resume.h"

using namespace zorvika;
using zorvika::fuzz::FieldAsInteger;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields = SplitFields(data, size, 4);
  const auto kept = static_cast<std::uint64_t>(static_cast<std::uint32_t>(FieldAsInteger(fields[0])));
  const int status = FieldAsInteger(fields[1]);
  const std::string_view firstHead = fields[2];
  const std::string_view answer = fields[3];

  const std::optional<ResumePoint> point = ResumePointAfter(firstHead, kept);
  if (!point) return 0;
  Require(point->offset == kept && kept > 0 && kept < point->totalLength, "the rest is asked for, not all nor none");
  Require(!point->validator.empty(), "a resumed body has a validator");
  const std::string lines = RangeRequestLines(*point);
  // The server's validator goes into the next request: it must not add a line.
  const std::size_t separator = lines.find("\r\n");
  Require(separator != std::string::npos && lines.find_first_of("\r\n", separator + 2) == std::string::npos,
          "the request lines are two lines");

  const RangeAnswer judged = JudgeRangeAnswer(*point, status, answer);
  if (judged == RangeAnswer::kContinues) Require(status == 206, "only a 206 continues the body");
  if (judged == RangeAnswer::kWholeBody) Require(status == 200, "only a 200 starts it again");
  if (judged == RangeAnswer::kNotFinal) {
    Require((status >= 100 && status < 200) || (status >= 300 && status < 400), "only 1xx and 3xx are not final");
  }
  return 0;
}
