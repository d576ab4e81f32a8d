#include "web/socks_server.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zorvika::testing {
namespace {

using testing_platform::CloseSocket;
using testing_platform::ReceiveSome;
using testing_platform::SendAll;
using testing_platform::Socket;
using testing_platform::WaitReadable;

// Reads exactly `size` bytes; false when the peer closed or the server stops.
bool ReceiveExactly(Socket socket, unsigned char* out, std::size_t size, const std::atomic<bool>& stopping) {
  // Waits at most 20 ms per round, so stopping_ is checked between waits; a stop before all bytes
  // arrive makes the final comparison return false.
  std::size_t got = 0;
  while (got < size && !stopping) {
    if (!WaitReadable(socket, 20)) continue;
    const long n = ReceiveSome(socket, reinterpret_cast<char*>(out) + got, size - got);
    // A result of zero means the peer closed, and a negative one means the read failed; either way
    // the exact count can no longer be reached.
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return got == size;
}

Socket ConnectToLoopback(int port) {
  const Socket socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(socket);
    return testing_platform::kNoSocket;
  }
  return socket;
}

}  // namespace

SocksServer::SocksServer() {
  testing_platform::StartSockets();
  listener_ = testing_platform::ListenOnLoopback(port_);
  acceptor_ = std::thread([this] { Serve(); });
}

// The acceptor is joined first, so no handler is added to handlers_ while they are being joined;
// each handler then ends because its loops check stopping_.
SocksServer::~SocksServer() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  CloseSocket(listener_);
}

std::vector<std::string> SocksServer::Targets() {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

// Only this thread appends to handlers_ until the destructor joins it, so the vector needs no
// lock.
void SocksServer::Serve() {
  while (!stopping_) {
    if (!WaitReadable(listener_, 20)) continue;
    const Socket client = testing_platform::AcceptConnection(listener_);
    if (client == testing_platform::kNoSocket) continue;
    handlers_.emplace_back([this, client] { Handle(client); });
  }
}

void SocksServer::Handle(Socket client) {
  // Greeting: version 5, the methods offered; "no authentication" chosen.
  unsigned char head[4];
  // The method count is one byte, so at most 255 method bytes are read; they are read only to be
  // discarded.
  unsigned char methods[255];
  bool ok = ReceiveExactly(client, head, 2, stopping_) && head[0] == 5 &&
            ReceiveExactly(client, methods, head[1], stopping_) &&
            SendAll(client, "\x05\x00", 2);
  // Request: version 5, CONNECT, reserved, the address type and address, the port.
  std::string target;
  // head is reused for the request: byte 0 must be version 5 and byte 1 command 1 (CONNECT); byte
  // 2 is not checked and byte 3 selects the address form.
  ok = ok && ReceiveExactly(client, head, 4, stopping_) && head[0] == 5 && head[1] == 1;
  // Address type 3 is a host name after a one-byte length, the form a socks5h client uses, so the
  // name is recorded unresolved.
  if (ok && head[3] == 3) {
    unsigned char length = 0;
    unsigned char name[255];
    ok = ReceiveExactly(client, &length, 1, stopping_) && ReceiveExactly(client, name, length, stopping_);
    target.assign(reinterpret_cast<const char*>(name), length);
  } else if (ok && head[3] == 1) {
    unsigned char ip[4];
    ok = ReceiveExactly(client, ip, 4, stopping_);
    target = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
             std::to_string(ip[3]);
  } else {
    // Any other address type, such as IPv6, ends the handler without sending a reply.
    ok = false;
  }
  unsigned char portBytes[2];
  ok = ok && ReceiveExactly(client, portBytes, 2, stopping_);
  // The port arrives in network byte order: bytes 0x1F 0x90 give 31 * 256 + 144 = 8080.
  const int port = portBytes[0] * 256 + portBytes[1];
  Socket upstream = testing_platform::kNoSocket;
  if (ok) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Recorded before connecting, so a target appears in Targets() even when its connection is
      // then refused.
      targets_.push_back(target + ":" + std::to_string(port));
    }
    upstream = ConnectToLoopback(port);
    // Succeeded (0) or connection refused (5), bound to 0.0.0.0:0.
    const char status = upstream != testing_platform::kNoSocket ? 0 : 5;
    // Version 5, the status, a reserved zero and address type 1, followed by four zero address
    // bytes and two zero port bytes.
    const char reply[10] = {5, status, 0, 1, 0, 0, 0, 0, 0, 0};
    ok = SendAll(client, reply, sizeof reply) && upstream != testing_platform::kNoSocket;
  }
  // Relays both ways until either side closes.
  char buffer[16384];
  while (ok && !stopping_) {
    // Each round gives each direction a wait of at most 5 ms, so a quiet side cannot hold up the
    // other side's bytes.
    for (const auto& [from, to] : {std::pair{client, upstream}, std::pair{upstream, client}}) {
      if (!WaitReadable(from, 5)) continue;
      const long n = ReceiveSome(from, buffer, sizeof buffer);
      // A closed side or a failed send ends the relay in both directions, and both sockets are
      // closed below.
      if (n <= 0 || !SendAll(to, buffer, static_cast<std::size_t>(n))) {
        ok = false;
        break;
      }
    }
  }
  if (upstream != testing_platform::kNoSocket) CloseSocket(upstream);
  CloseSocket(client);
}

}  // namespace zorvika::testing
