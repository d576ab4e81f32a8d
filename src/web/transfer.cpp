#include "web/transfer.h"

#include <algorithm>
#include <utility>

#include "core/memory_advice.h"

namespace zorvika {
namespace {

// The most that an announced length reserves up front; a larger body still
// arrives, the buffer growing as it comes.
constexpr std::int64_t kMaxBodyReservation = std::int64_t{1} << 31;

}  // namespace

const char* TransferOutcomeName(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::kNotOpened: return "not opened";
    case TransferOutcome::kClientUnavailable: return "client unavailable";
    case TransferOutcome::kComplete: return "complete";
    case TransferOutcome::kRefused: return "refused";
    case TransferOutcome::kProxyUnreachable: return "proxy unreachable";
    case TransferOutcome::kTimedOut: return "timed out";
    case TransferOutcome::kStalled: return "stalled";
    case TransferOutcome::kCutShort: return "cut short";
    case TransferOutcome::kTooManyRedirects: return "too many redirects";
    case TransferOutcome::kAborted: return "aborted";
    case TransferOutcome::kWriteFailed: return "write failed";
    case TransferOutcome::kFailed: return "failed";
  }
  return "unknown";
}

bool MayEndOtherwise(TransferOutcome outcome) { return outcome != TransferOutcome::kClientUnavailable; }

void BytesSink::BeginResponse(const ResponseStart& response) {
  body_.clear();
  if (response.expected > 0) {
    body_.reserve(static_cast<std::size_t>(std::min(response.expected, kMaxBodyReservation)));
    PreferHugePages(body_.data(), body_.capacity());
  }
}

bool BytesSink::Append(const unsigned char* data, std::size_t size) {
  body_.insert(body_.end(), data, data + size);
  return true;
}

Bytes BytesSink::Take() { return std::exchange(body_, Bytes()); }

}  // namespace zorvika
