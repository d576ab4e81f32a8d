// A minimal SOCKS5 proxy on 127.0.0.1 for the tests of socks5h:// proxies: no
// authentication, CONNECT by host name (or IPv4 address) only; every name is
// served by 127.0.0.1 at the port asked for, so a name only the proxy "knows"
// reaches a loopback server. It records the names it was asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_socket.h"

namespace zorvika::testing {

class SocksServer {
 public:
  SocksServer();
  ~SocksServer();
  SocksServer(const SocksServer&) = delete;
  SocksServer& operator=(const SocksServer&) = delete;

  int port() const { return port_; }
  // "name:port" of each CONNECT, in order (an IPv4 address written as a.b.c.d).
  std::vector<std::string> Targets();

 private:
  void Serve();
  void Handle(testing_platform::Socket client);

  testing_platform::Socket listener_ = testing_platform::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

}  // namespace zorvika::testing
