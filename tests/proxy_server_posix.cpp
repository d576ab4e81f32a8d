/*
 * Starts a private tinyproxy for each ProxyServer. The constructor writes a configuration into a
 * fresh temporary folder, spawns tinyproxy on a port that was free a moment ago, and polls that
 * port until it accepts; if the child exits first, it tries another port. The destructor stops the
 * child and deletes the folder, and pid is kept only once the proxy listens.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "proxy_server.h"
#include "test_platform.h"
#include "test_socket.h"

extern char** environ;

namespace zorvika::testing_platform {

struct ProxyServer::Process {
  pid_t pid = -1;
  std::filesystem::path folder;
};

namespace {

bool Accepts(int port) {
  const Socket socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  CloseSocket(socket);
  return connected;
}

}  // namespace

int UnusedLoopbackPort() {
  int port = 0;
  const Socket listener = ListenOnLoopback(port);
  CloseSocket(listener);
  return port;
}

ProxyServer::ProxyServer(bool withCredentials) : process_(std::make_unique<Process>()) {
  // Without the program the folder stays empty and pid stays -1, so the destructor has nothing to
  // undo.
  if (access("/usr/bin/tinyproxy", X_OK) != 0) {
    problem_ = "tinyproxy is not installed (Debian package tinyproxy)";
    return;
  }
  process_->folder = MakeTemporaryDirectory("zorvika-proxy-");
  // A few tries: the free port found may be taken before tinyproxy binds it.
  for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
    const int port = UnusedLoopbackPort();
    const std::filesystem::path config = process_->folder / "tinyproxy.conf";
    {
      std::ofstream file(config);
      file << "Port " << port << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 60\nMaxClients 64\n"
           << "LogLevel Critical\nLogFile \"" << (process_->folder / "tinyproxy.log").string() << "\"\n"
           << "ViaProxyName \"" << ViaMark() << "\"\n";
      if (withCredentials) file << "BasicAuth " << kProxyUser << " " << kProxyPassword << "\n";
    }
    const std::string configText = config.string();
    char program[] = "/usr/bin/tinyproxy";
    // -d keeps tinyproxy in the foreground, so the spawned pid is the proxy itself and kill and
    // waitpid reach it.
    char foreground[] = "-d";
    char configFlag[] = "-c";
    char* argv[] = {program, foreground, configFlag, const_cast<char*>(configText.c_str()), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      problem_ = "tinyproxy could not be started";
      return;
    }
    // Up to 100 checks 50 ms apart, about five seconds, before this attempt is given up.
    for (int wait = 0; wait < 100; ++wait) {
      if (Accepts(port)) {
        port_ = port;
        process_->pid = pid;
        problem_.clear();
        return;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) break;  // it ended: the port was taken, say
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The child is reaped before the next port is tried, so no zombie is left behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    problem_ = "tinyproxy did not start listening";
  }
}

ProxyServer::~ProxyServer() {
  if (process_->pid > 0) {
    kill(process_->pid, SIGTERM);
    waitpid(process_->pid, nullptr, 0);
  }
  if (!process_->folder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(process_->folder, ignored);
  }
}

}  // namespace zorvika::testing_platform
