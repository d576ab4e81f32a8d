// What every HTTP transfer shares, whichever backend performs it: how it ended,
// the limits that end a slow one, the observer of its progress and the sink that
// receives its body piece by piece.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/bytes.h"

namespace zorvika {

// How a transfer ended.
enum class TransferOutcome {
  kNotOpened,         // no request could be formed (no host, bad port): nothing was sent
  kClientUnavailable, // the platform's HTTP client library could not be loaded: nothing was sent
  kComplete,          // the final response arrived whole
  kRefused,           // no connection: refused, unreachable, or the host name is unknown
  kProxyUnreachable,  // no connection to the proxy: refused, unreachable, its name unknown, or too slow
  kTimedOut,          // connecting took longer than the connect limit
  kStalled,           // the speed stayed below the low-speed limit for the whole window
  kCutShort,          // the connection ended or broke before the response was whole
  kTooManyRedirects,  // more redirects than the redirect limit, or a redirect to another scheme
  kAborted,           // the stop token fired
  kWriteFailed,       // the body sink refused a piece (for example a full disk)
  kFailed,            // any other failure: TLS, a malformed response, an encoding we did not ask for
};

// A short English name of the outcome for log and test messages: "complete", "stalled", ...
const char* TransferOutcomeName(TransferOutcome outcome);

// Whether asking again may end otherwise: false only for kClientUnavailable,
// which no later request mends. MayEndOtherwise(TransferOutcome::kRefused) is true.
bool MayEndOtherwise(TransferOutcome outcome);

// Limits that end a transfer which makes no headway. There is no limit on the
// whole transfer: a large video over a fair line may take as long as it needs.
struct TransferLimits {
  // Connecting (TCP and TLS) may take this long.
  std::chrono::seconds connect{60};
  // A transfer whose speed stays below `lowSpeedBytesPerSecond` for
  // `lowSpeedWindow` is ended as stalled.
  std::int64_t lowSpeedBytesPerSecond = 1024;
  std::chrono::seconds lowSpeedWindow{30};
};

// Sees the body of the final response arrive: bytes received so far and bytes
// announced (-1 when the response did not say). Called on the requesting thread,
// at least about once a second while the transfer runs.
using TransferObserver = std::function<void(std::int64_t received, std::int64_t expected)>;

// What a body sink learns as a response begins.
struct ResponseStart {
  int status = 0;  // the response's status code
  // Its complete head: the status line and the header lines, each ending in
  // CR LF, then an empty line.
  std::string_view head;
  std::int64_t expected = -1;  // its announced length, -1 when unknown
};

// Receives the body of a response as it arrives, on the requesting thread.
// Every response of an exchange starts with BeginResponse (a followed redirect,
// an interim "100 Continue"), so only the last response's bytes stay.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // A new response begins: whatever was appended before belongs to an earlier
  // one (unless the sink resumes a body it asked to go on with).
  virtual void BeginResponse(const ResponseStart& response) = 0;
  // Appends one piece of the body. False ends the transfer as kWriteFailed.
  virtual bool Append(const unsigned char* data, std::size_t size) = 0;
};

// A sink that keeps the body in memory, reserving the announced length up front
// (capped, so that a lying server cannot make it claim absurd amounts).
// BytesSink sink; ...; Bytes body = sink.Take();
class BytesSink : public BodySink {
 public:
  void BeginResponse(const ResponseStart& response) override;
  bool Append(const unsigned char* data, std::size_t size) override;
  // The body collected so far; the sink is empty afterwards.
  Bytes Take();

 private:
  Bytes body_;
};

}  // namespace zorvika
