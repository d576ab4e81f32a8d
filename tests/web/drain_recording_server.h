// A test server on 127.0.0.1 that shows the pace at which a client takes a
// body: it answers every request with the same body, written from a small send
// buffer in small writes, and records when each write went out. Once the
// buffers between it and the client are full, a write goes out only as the
// client reads, so the record follows the reader.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_socket.h"

namespace zorvika::testing {

class DrainRecordingServer {
 public:
  using Clock = std::chrono::steady_clock;

  // One write that went out: when, and the body bytes sent by then on its
  // connection and on all of them.
  struct Sent {
    Clock::time_point at;
    std::int64_t connectionBytes;
    std::int64_t allBytes;
  };

  // Serves `bodyBytes` bytes to each request, on each connection's own thread.
  explicit DrainRecordingServer(std::size_t bodyBytes);
  ~DrainRecordingServer();

  // "http://127.0.0.1:<port>" + path.
  std::string Url(const std::string& path) const;

  // Every write so far, in the order they went out.
  std::vector<Sent> Record();

 private:
  void Serve();
  void Answer(testing_platform::Socket connection);

  std::size_t bodyBytes_;
  testing_platform::Socket listener_ = testing_platform::kNoSocket;
  int port_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<Sent> record_;
  std::int64_t bytesSoFar_ = 0;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

}  // namespace zorvika::testing
