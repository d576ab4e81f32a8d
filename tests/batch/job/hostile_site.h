// A small hostile HTTP server on 127.0.0.1 for the tests: every path answers
// with a scripted sequence of replies, one per request (the last one repeats),
// each of which may misbehave as real servers do: reset or close the connection
// mid-body, stall, drip slowly, send error pages, cut chunked bodies, announce
// an encoding nobody asked for, or answer a Range request wrongly. One request
// per connection. It records what each request asked for and got.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_socket.h"

namespace zorvika::batchtest {

// What happens after the first `cutAfter` body bytes of a reply have been sent.
enum class Fault {
  kNone,   // the rest is sent and the reply completes
  kClose,  // the connection is closed (a chunked body lacks its last chunk)
  kReset,  // the connection is reset
  kStall,  // nothing more is sent until the client gives up
};

// How a reply answers a request that asks for the rest of its body from byte N
// ("Range: bytes=N-").
enum class RangeReply {
  kIgnored,         // as any other request: the reply as scripted, status and all
  kServed,          // 206, the body from N on, "Content-Range: bytes N-(L-1)/L"
  kMisplaced,       // 206 whose Content-Range and body start at N + 1
  kNotSatisfiable,  // 416 with "Content-Range: bytes */L" and no body
};

struct Reply {
  int status = 200;
  // Header lines beyond Content-Length / Transfer-Encoding, each ending in CR LF.
  std::string extraHeaders;
  std::string body;
  bool chunked = false;
  // Content-Length announced; -1: the body's size. Ignored when chunked.
  long long announced = -1;
  std::size_t cutAfter = 0;
  Fault fault = Fault::kNone;
  // Body bytes per second; 0 sends as fast as the connection takes them.
  std::size_t bytesPerSecond = 0;
  RangeReply ranges = RangeReply::kIgnored;
};

// One request as the site saw it.
struct SeenRequest {
  std::string range;        // the value of its Range header, empty when none
  std::string ifRange;      // the value of its If-Range header, empty when none
  std::size_t bodySent = 0;  // body bytes handed to the connection (after any Range was applied)
  std::string via;          // the value of its Via header (a proxy's mark), empty when none
  int status = 0;           // the status it was answered with
  std::chrono::steady_clock::time_point arrived;   // when its head had arrived whole
  std::chrono::steady_clock::time_point answered;  // when the head of its answer had been sent
};

class HostileSite {
 public:
  HostileSite();
  // Stops listening, ends stalled replies and joins every thread.
  ~HostileSite();
  HostileSite(const HostileSite&) = delete;
  HostileSite& operator=(const HostileSite&) = delete;

  // "127.0.0.1:PORT".
  std::string HostPort() const;
  // Request i of `path` gets replies[min(i, size - 1)]; a path without a script gets 404.
  void Script(const std::string& path, std::vector<Reply> replies);
  // How many requests `path` has received.
  int RequestsFor(const std::string& path);
  // The requests of `path` answered so far, in order.
  std::vector<SeenRequest> Seen(const std::string& path);

 private:
  void Serve();
  void Handle(testing_platform::Socket connection);

  testing_platform::Socket listener_ = testing_platform::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::vector<Reply>> scripts_;
  std::map<std::string, int> requests_;
  std::map<std::string, std::vector<SeenRequest>> seen_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

}  // namespace zorvika::batchtest
