/*
 * Serves scripted HTTP replies on loopback, one request per connection. The constructor opens the
 * listener and starts the acceptor thread; Serve accepts each connection and starts a Handle
 * thread for it. Handle reads the request head, picks the reply by the path's request count under
 * mutex_, applies any Range rule, then sends the head and a possibly paced or faulty body before
 * recording what it saw. The scripts, counts and records in scripts_, requests_ and seen_ are
 * shared by all handlers and the test thread through mutex_, and stopping_ ends every waiting
 * loop.
 */
#include "batch/job/hostile_site.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace zorvika::batchtest {
namespace {

// Statuses not listed still go out as given, with the reason "Status".
const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 206: return "Partial Content";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

using testing_platform::CloseSocket;
using testing_platform::ReceiveSome;
using testing_platform::SendAll;
using testing_platform::Socket;
using testing_platform::WaitReadable;

// The value of the header line `name` (written exactly so) in a request head.
std::string HeaderOf(const std::string& head, const std::string& name) {
  // Searching for a leading CR LF skips the request line and requires the name to start a line,
  // matched case-sensitively; start then skips CR LF, the name, the colon and the space, so for
  // "Range" it is at + 9.
  const std::size_t at = head.find("\r\n" + name + ": ");
  if (at == std::string::npos) return std::string();
  const std::size_t start = at + name.size() + 4;
  return head.substr(start, head.find("\r\n", start) - start);
}

// The reply to a request whose Range header is `range` ("bytes=N-"): the
// scripted reply, or the answer its RangeReply gives to that range.
Reply AnswerToRange(Reply reply, const std::string& range) {
  // Only the open-ended "bytes=N-" form gets a range answer; other forms, or kIgnored, return the
  // reply as scripted.
  if (reply.ranges == RangeReply::kIgnored || !range.starts_with("bytes=") || !range.ends_with("-")) return reply;
  const std::size_t total = reply.body.size();
  // The digits between "bytes=" (6 characters) and the final dash: "bytes=150000-" gives 150000.
  const std::size_t from = std::stoul(range.substr(6, range.size() - 7));
  // A start at or past the end gets 416 with an empty body: a 300000-byte body asked for
  // "bytes=300000-".
  if (reply.ranges == RangeReply::kNotSatisfiable || from >= total) {
    reply.status = 416;
    reply.extraHeaders += "Content-Range: bytes */" + std::to_string(total) + "\r\n";
    reply.body.clear();
    reply.announced = -1;
    return reply;
  }
  // kMisplaced starts one byte late: asked from 100, the header and body start at 101.
  const std::size_t start = reply.ranges == RangeReply::kMisplaced ? from + 1 : from;
  reply.status = 206;
  reply.extraHeaders +=
      "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(total - 1) + "/" + std::to_string(total) + "\r\n";
  reply.body = reply.body.substr(start);
  // Reset so Content-Length follows the trimmed body rather than a scripted announcement.
  reply.announced = -1;
  return reply;
}

// One chunk of the chunked coding: the size in hex, the bytes and CR LF; 65536 bytes give the size
// line "10000".
std::string ChunkOf(const std::string& bytes) {
  char size[32];
  std::snprintf(size, sizeof size, "%zx\r\n", bytes.size());
  return size + bytes + "\r\n";
}

}  // namespace

HostileSite::HostileSite() {
  listener_ = testing_platform::ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { Serve(); });
}

// stopping_ goes first so the acceptor and each handler leave their 20 ms waits; the acceptor is
// joined before handlers_ is walked, so no thread is added to it meanwhile.
HostileSite::~HostileSite() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  CloseSocket(listener_);
}

std::string HostileSite::HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

// Replaces any earlier script for the path but keeps its request count, so a later run's first
// request takes the index after the earlier ones.
void HostileSite::Script(const std::string& path, std::vector<Reply> replies) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripts_[path] = std::move(replies);
}

int HostileSite::RequestsFor(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_[path];
}

std::vector<SeenRequest> HostileSite::Seen(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_[path];
}

// The 20 ms wait lets the loop recheck stopping_; every accepted connection gets its own handler
// thread.
void HostileSite::Serve() {
  while (!stopping_) {
    if (!WaitReadable(listener_, 20)) continue;
    const Socket connection = testing_platform::AcceptConnection(listener_);
    if (connection == testing_platform::kNoSocket) continue;
    handlers_.emplace_back([this, connection] { Handle(connection); });
  }
}

void HostileSite::Handle(Socket connection) {
  // The request head, up to its empty line.
  std::string head;
  char buffer[4096];
  // Reads until the empty line ending the head; a request body is never read.
  while (head.find("\r\n\r\n") == std::string::npos && !stopping_) {
    if (!WaitReadable(connection, 20)) continue;
    const long got = ReceiveSome(connection, buffer, sizeof buffer);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // The path sits between the first two spaces: "GET /v/1/0 HTTP/1.1" gives "/v/1/0".
  const std::size_t pathStart = head.find(' ') + 1;
  const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);

  Reply reply;
  reply.status = 404;
  reply.body = "not found";
  SeenRequest seen;
  seen.range = HeaderOf(head, "Range");
  seen.ifRange = HeaderOf(head, "If-Range");
  seen.via = HeaderOf(head, "Via");
  seen.arrived = std::chrono::steady_clock::now();
  std::size_t index = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking and raising the count under the lock gives concurrent requests distinct indices; past
    // the script's end the last reply repeats: with 3 replies, index 4 gets the third.
    index = static_cast<std::size_t>(requests_[path]++);
    const auto script = scripts_.find(path);
    if (script != scripts_.end() && !script->second.empty()) {
      reply = script->second[std::min<std::size_t>(index, script->second.size() - 1)];
    }
  }
  reply = AnswerToRange(std::move(reply), seen.range);

  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
  if (reply.chunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else {
    // A scripted announcement may differ from the body actually sent.
    const long long announced = reply.announced >= 0 ? reply.announced : static_cast<long long>(reply.body.size());
    out += "Content-Length: " + std::to_string(announced) + "\r\n";
  }
  out += reply.extraHeaders + "Connection: close\r\n\r\n";
  bool open = SendAll(connection, out.data(), out.size());
  // Recorded even when the head could not be sent.
  seen.status = reply.status;
  seen.answered = std::chrono::steady_clock::now();

  // The body in pieces, paced when asked, up to the fault.
  const std::size_t end = reply.fault == Fault::kNone ? reply.body.size() : std::min(reply.cutAfter, reply.body.size());
  // Paced replies send a tenth of the rate every 100 ms: 10 bytes per second gives 1-byte pieces;
  // unpaced ones send 65536-byte pieces without sleeping.
  const std::size_t piece = reply.bytesPerSecond > 0 ? std::max<std::size_t>(1, reply.bytesPerSecond / 10) : 65536;
  for (std::size_t sent = 0; open && sent < end && !stopping_; sent += piece) {
    const std::string bytes = reply.body.substr(sent, std::min(piece, end - sent));
    const std::string wire = reply.chunked ? ChunkOf(bytes) : bytes;
    open = SendAll(connection, wire.data(), wire.size());
    // Counts payload only, not chunk framing.
    if (open) seen.bodySent += bytes.size();
    if (reply.bytesPerSecond > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Only a complete chunked reply gets its closing zero chunk; a faulty one ends without it.
  if (open && reply.fault == Fault::kNone && reply.chunked) SendAll(connection, "0\r\n\r\n", 5);

  if (reply.fault == Fault::kReset) {
    testing_platform::ResetOnClose(connection);
  } else if (reply.fault == Fault::kStall) {
    // Until the client gives up (its end closes) or the server stops.
    while (!stopping_) {
      // Reads and drops whatever arrives until the client's end closes, a read fails or the server
      // stops.
      if (WaitReadable(connection, 20) && ReceiveSome(connection, buffer, sizeof buffer) <= 0) break;
    }
  }
  CloseSocket(connection);
  // Recorded only after the connection closed; resizing leaves default entries, with status 0, for
  // earlier requests still being answered.
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<SeenRequest>& requests = seen_[path];
  if (requests.size() <= index) requests.resize(index + 1);
  requests[index] = seen;
}

}  // namespace zorvika::batchtest
