/*
 * Each server listens on a loopback port, with one accept thread that starts a thread per
 * connection. Each connection thread reads one request head, sends the body in pieces, and appends
 * a Sent entry under mutex_ after each piece. stopping_ is the only stop signal, and every wait
 * uses a short timeout so the threads notice it.
 */
#include "web/drain_recording_server.h"

#include <algorithm>
#include <utility>

namespace zorvika::testing {

namespace {

using testing_platform::AcceptConnection;
using testing_platform::CloseSocket;
using testing_platform::kNoSocket;
using testing_platform::ListenOnLoopback;
using testing_platform::ReceiveSome;
using testing_platform::Socket;
using testing_platform::WaitReadable;

// Small enough that the bytes wait in the client's buffers, not in ours.
constexpr int kSendBufferBytes = 4096;
constexpr std::size_t kWriteBytes = 1024;

}  // namespace

DrainRecordingServer::DrainRecordingServer(std::size_t bodyBytes) : bodyBytes_(bodyBytes) {
  listener_ = ListenOnLoopback(port_);
  thread_ = std::thread([this] { Serve(); });
}

DrainRecordingServer::~DrainRecordingServer() {
  // The accept thread is joined before connections_ is walked, since only that thread adds to the
  // vector.
  stopping_ = true;
  thread_.join();
  for (std::thread& connection : connections_) connection.join();
  CloseSocket(listener_);
}

std::string DrainRecordingServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<DrainRecordingServer::Sent> DrainRecordingServer::Record() {
  std::lock_guard<std::mutex> lock(mutex_);
  return record_;
}

void DrainRecordingServer::Serve() {
  while (!stopping_) {
    // A 20 ms wait instead of a blocking accept lets the loop see stopping_ soon after the
    // destructor sets it.
    if (!WaitReadable(listener_, 20)) continue;
    const Socket connection = AcceptConnection(listener_);
    if (connection == kNoSocket) continue;
    connections_.emplace_back([this, connection] {
      Answer(connection);
      CloseSocket(connection);
    });
  }
}

void DrainRecordingServer::Answer(Socket connection) {
  const int sendBuffer = kSendBufferBytes;
  setsockopt(connection, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
  std::string request;
  // Reads until the blank line that ends the request head; any bytes after it are left unread.
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    if (!WaitReadable(connection, 20)) continue;
    char buffer[1024];
    const long count = ReceiveSome(connection, buffer, sizeof buffer);
    if (count <= 0) return;
    request.append(buffer, static_cast<std::size_t>(count));
  }
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodyBytes_) +
                           "\r\nContent-Type: video/mp4\r\nConnection: close\r\n\r\n";
  if (!testing_platform::SendAll(connection, head.data(), head.size())) return;
  const std::string piece(kWriteBytes, 'v');
  std::int64_t sent = 0;
  while (sent < static_cast<std::int64_t>(bodyBytes_) && !stopping_) {
    // The last piece is whatever remains: for 2500 body bytes the writes are 1024, 1024 and 452,
    // recorded with connectionBytes 1024, 2048 and 2500.
    const std::size_t size = std::min<std::size_t>(kWriteBytes, bodyBytes_ - static_cast<std::size_t>(sent));
    if (!testing_platform::SendAll(connection, piece.data(), size)) return;
    sent += static_cast<std::int64_t>(size);
    const std::lock_guard<std::mutex> lock(mutex_);
    // bytesSoFar_ counts across all connections, so allBytes shows the combined pace when several
    // transfers run at once.
    bytesSoFar_ += static_cast<std::int64_t>(size);
    record_.push_back(Sent{Clock::now(), sent, bytesSoFar_});
  }
  testing_platform::ShutdownSending(connection);
  // Let the client read the rest before the socket goes away.
  while (!stopping_ && WaitReadable(connection, 200)) {
    char buffer[256];
    if (ReceiveSome(connection, buffer, sizeof buffer) <= 0) break;
  }
}

}  // namespace zorvika::testing
