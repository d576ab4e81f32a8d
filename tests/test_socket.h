// TCP sockets for the tests' own servers on 127.0.0.1, the same calls over
// POSIX sockets and Winsock: listening on a free port, accepting, waiting for
// bytes, sending and receiving, and closing (gently or with a reset).
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <stdexcept>

namespace zorvika::testing_platform {

#ifdef _WIN32
using Socket = SOCKET;
inline const Socket kNoSocket = INVALID_SOCKET;
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;
#endif

// Starts Winsock once per process (nothing to do on POSIX systems).
inline void StartSockets() {
#ifdef _WIN32
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) throw std::runtime_error("WSAStartup failed");
#endif
}

inline void CloseSocket(Socket socket) {
#ifdef _WIN32
  closesocket(socket);
#else
  close(socket);
#endif
}

// A listening socket on 127.0.0.1 with a port the system chose, which it
// stores in `port`. Throws when that fails.
// Socket listener = ListenOnLoopback(port);  // port == 41234, for example
inline Socket ListenOnLoopback(int& port) {
  StartSockets();
#ifdef _WIN32
  const Socket listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  using Length = int;
#else
  const Socket listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  using Length = socklen_t;
#endif
  if (listener == kNoSocket) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  Length length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    CloseSocket(listener);
    throw std::runtime_error("bind or listen on 127.0.0.1 failed");
  }
  port = ntohs(address.sin_port);
  return listener;
}

// Whether `socket` has bytes (or a connection, or its end) to read within `milliseconds`.
inline bool WaitReadable(Socket socket, int milliseconds) {
#ifdef _WIN32
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
  return select(0, &readable, nullptr, nullptr, &wait) > 0;
#else
  pollfd entry{socket, POLLIN, 0};
  return poll(&entry, 1, milliseconds) > 0;
#endif
}

// The next connection of `listener`, kNoSocket when there is none.
inline Socket AcceptConnection(Socket listener) {
#ifdef _WIN32
  return accept(listener, nullptr, nullptr);
#else
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
#endif
}

// Bytes received (up to `size`), 0 at the end of the stream, negative on failure.
inline long ReceiveSome(Socket socket, char* data, std::size_t size) {
  return static_cast<long>(recv(socket, data, static_cast<int>(size), 0));
}

// Sends all bytes; false when the peer has gone.
inline bool SendAll(Socket socket, const char* data, std::size_t size) {
  while (size > 0) {
#ifdef _WIN32
    const long sent = send(socket, data, static_cast<int>(size), 0);
#else
    const long sent = static_cast<long>(send(socket, data, size, MSG_NOSIGNAL));
#endif
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// Says "no more bytes from this side" while the peer may still send.
inline void ShutdownSending(Socket socket) {
#ifdef _WIN32
  shutdown(socket, SD_SEND);
#else
  shutdown(socket, SHUT_WR);
#endif
}

// Makes the next CloseSocket reset the connection instead of ending it cleanly.
inline void ResetOnClose(Socket socket) {
  const linger resetOnClose{1, 0};
  setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&resetOnClose), sizeof resetOnClose);
}

}  // namespace zorvika::testing_platform
