/*
 * On Windows the proxy runs outside the test: the constructor only reads its port from the
 * environment, so Process is empty and the destructor stops nothing.
 */
#include <cstdlib>

#include "proxy_server.h"
#include "test_socket.h"

namespace zorvika::testing_platform {

struct ProxyServer::Process {};

int UnusedLoopbackPort() {
  StartSockets();
  int port = 0;
  const Socket listener = ListenOnLoopback(port);
  CloseSocket(listener);
  return port;
}

ProxyServer::ProxyServer(bool withCredentials) {
  const char* name = withCredentials ? "ZORVIKA_TEST_AUTH_PROXY_PORT" : "ZORVIKA_TEST_PROXY_PORT";
  const char* value = std::getenv(name);
  // A value atoi cannot read gives 0, which, like a missing variable, leaves the proxy not
  // running.
  const int port = value != nullptr ? std::atoi(value) : 0;
  if (port <= 0 || port > 65535) {
    problem_ = std::string(name) + " is not set: scripts/lib/test_windows.sh starts tinyproxy for these tests";
    return;
  }
  port_ = port;
}

ProxyServer::~ProxyServer() = default;

}  // namespace zorvika::testing_platform
