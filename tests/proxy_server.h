// A real HTTP proxy (Debian's tinyproxy) for the tests that send a job through
// one, on 127.0.0.1. On Linux each ProxyServer starts its own tinyproxy on a
// free port with a configuration file of its own, and stops it when destroyed.
// The Windows test programs run under Wine and cannot start a Linux program:
// there scripts/lib/test_windows.sh starts the two tinyproxies for the whole
// stage and names their ports in ZORVIKA_TEST_PROXY_PORT and
// ZORVIKA_TEST_AUTH_PROXY_PORT; without them the proxy tests are skipped.
#pragma once

#include <memory>
#include <string>

namespace zorvika::testing_platform {

// The credentials the proxy that asks for them takes.
inline constexpr const char* kProxyUser = "zorvika";
inline constexpr const char* kProxyPassword = "s3cret";

class ProxyServer {
 public:
  // A running proxy; `withCredentials`: it asks for kProxyUser and kProxyPassword
  // (Basic). Check Running() before use.
  explicit ProxyServer(bool withCredentials);
  ~ProxyServer();
  ProxyServer(const ProxyServer&) = delete;
  ProxyServer& operator=(const ProxyServer&) = delete;

  bool Running() const { return port_ != 0; }
  // Why it is not running, for GTEST_SKIP or a failure message.
  const std::string& Problem() const { return problem_; }
  // "127.0.0.1:PORT".
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  // The mark the proxy puts in the Via header of what it forwards.
  static std::string ViaMark() { return "zorvika-test-proxy"; }

 private:
  int port_ = 0;
  std::string problem_;
  struct Process;
  std::unique_ptr<Process> process_;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
int UnusedLoopbackPort();

}  // namespace zorvika::testing_platform
