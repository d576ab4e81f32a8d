#include "batch/hostile_site.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace zorvika::batchtest {
namespace {

// Reason phrase for the status line; any status not listed gets "Status".
const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// Sends all bytes; false when the client has gone or the server stops.
bool SendAll(int connection, const char* data, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE in
    // the test process.
    const ssize_t sent = send(connection, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// One chunk of chunked encoding: the size in hex, e.g. 26 bytes give "1a\r\n", then the bytes and
// "\r\n".
std::string ChunkOf(const std::string& bytes) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

}  // namespace

HostileSite::HostileSite() {
  // The zeroed address leaves the port at 0, so bind takes a free port, which getsockname reads
  // back into port_.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the hostile site cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, once port_ is known and the listener is ready.
  acceptor_ = std::thread([this] { Serve(); });
}

HostileSite::~HostileSite() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  close(listener_);
}

std::string HostileSite::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

void HostileSite::Script(const std::string& path, std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[path] = std::move(replies);
}

int HostileSite::RequestsFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[path];
}

void HostileSite::Serve() {
  while (!stopping_) {
    pollfd entry{listener_, POLLIN, 0};
    // The 20 ms timeout lets the loop see stopping_ even when no client connects.
    if (poll(&entry, 1, 20) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    handlers_.emplace_back([this, connection] { Handle(connection); });
  }
}

void HostileSite::Handle(int connection) {
  // The request head, up to its empty line.
  std::string head;
  char buffer[4096];
  // Reads until the blank line that ends the head, until the client closes, or until the server
  // stops.
  while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd entry{connection, POLLIN, 0};
    if (poll(&entry, 1, 20) <= 0) continue;
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  const std::size_t pathStart = head.find(' ') + 1;
  // The request target lies between the first two spaces, e.g. "GET /v/1 HTTP/1.1" gives "/v/1".
  const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);

  Reply reply;
  reply.status = 404;
  reply.body = "not found";
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Every request is counted, scripted or not; the count before this request picks the reply,
    // and the last reply repeats, so with two replies the third request gets the second.
    const int index = requests_[path]++;
    const auto script = scripts_.find(path);
    if (script != scripts_.end() && !script->second.empty()) {
      reply = script->second[std::min<std::size_t>(index, script->second.size() - 1)];
    }
  }

  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
  if (reply.chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else {
    // A non-negative `announced` overrides the real body size, so the header can promise more
    // bytes than are sent.
    const long long announced = reply.announced >= 0 ? reply.announced : static_cast<long long>(reply.body.size());
    out += "Content-Length: " + std::to_string(announced) + "\r\n";
  }
  out += reply.extraHeaders + "Connection: close\r\n\r\n";
  bool open = SendAll(connection, out.data(), out.size());

  // The body in pieces, paced when asked, up to the fault.
  const std::size_t end = reply.fault == Fault::kNone ? reply.body.size() : std::min(reply.cutAfter, reply.body.size());
  // Pacing sends a tenth of the rate every 100 ms, e.g. 1000 bytes per second gives 100-byte
  // pieces; at least 1 byte per piece, 65536 bytes when unpaced.
  const std::size_t piece = reply.bytesPerSecond > 0 ? std::max<std::size_t>(1, reply.bytesPerSecond / 10) : 65536;
  for (std::size_t sent = 0; open && sent < end && !stopping_; sent += piece) {
    const std::string bytes = reply.body.substr(sent, std::min(piece, end - sent));
    const std::string wire = reply.chunked ? ChunkOf(bytes) : bytes;
    open = SendAll(connection, wire.data(), wire.size());
    if (reply.bytesPerSecond > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The closing zero chunk goes only with no fault, so a faulted chunked reply stops mid-stream.
  if (open && reply.fault == Fault::kNone && reply.chunked) SendAll(connection, "0\r\n\r\n", 5);

  if (reply.fault == Fault::kReset) {
    // Linger on with a zero timeout makes the close below send a reset instead of an orderly end.
    const linger resetOnClose{1, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &resetOnClose, sizeof resetOnClose);
  } else if (reply.fault == Fault::kStall) {
    // Until the client gives up (its end closes) or the server stops.
    while (!stopping_) {
      pollfd entry{connection, POLLIN, 0};
      // Reads and drops whatever arrives until recv reports the client's close or an error.
      if (poll(&entry, 1, 20) > 0 && recv(connection, buffer, sizeof buffer, 0) <= 0) break;
    }
  }
  close(connection);
}

}  // namespace zorvika::batchtest
