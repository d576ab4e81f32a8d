// A request through a proxy, as the backend sends it: a proxy nobody listens on
// is told apart from a refused server, a proxy the backend cannot use leaves
// the request unsent (never direct instead), and on Linux a socks5h:// proxy is
// given the host name to look up.
#include <gtest/gtest.h>

#include <string>

#include "web/fetch.h"
#include "web/loopback_servers.h"
#include "web/socks_server.h"

namespace zorvika {
namespace {

using testing::RawRecordingServer;

FetchRequest Through(const std::string& url, const std::string& proxy) {
  FetchRequest request;
  request.url = Text(url);
  request.proxy = Text(proxy);
  request.proxyForEveryScheme = true;
  return request;
}

TEST(ProxyFetch, AProxyNobodyListensOnIsUnreachableNotARefusedServer) {
  RawRecordingServer site;
  const std::string proxy = "http://127.0.0.1:" + std::to_string(testing::UnusedPort());
  const FetchResponse response = Fetch(Through(site.Url("/v"), proxy));
  EXPECT_TRUE(response.opened);
  EXPECT_EQ(response.outcome, TransferOutcome::kProxyUnreachable);
  EXPECT_TRUE(site.Requests().empty());
}

TEST(ProxyFetch, AProxyTheBackendCannotUseLeavesTheRequestUnsent) {
  RawRecordingServer site;
  std::vector<std::string> refused = {"ftp://127.0.0.1:21", "http://127.0.0.1", "http://127.0.0.1:1/path"};
#ifdef _WIN32
  refused.push_back("socks5h://127.0.0.1:1080");  // WinINet: http proxies only
#endif
  for (const std::string& proxy : refused) {
    const FetchResponse response = Fetch(Through(site.Url("/v"), proxy));
    EXPECT_FALSE(response.opened) << proxy;
    EXPECT_EQ(response.outcome, TransferOutcome::kNotOpened) << proxy;
  }
  EXPECT_TRUE(site.Requests().empty());
}

#ifndef _WIN32
TEST(ProxyFetch, ASocks5hProxyIsGivenTheHostNameToLookUp) {
  RawRecordingServer site(RawRecordingServer::OkResponse("through socks"));
  testing::SocksServer socks;
  // A name no resolver knows: only the proxy's lookup (every name is
  // 127.0.0.1 there) can reach the site.
  const std::string url = "http://video.site.invalid:" + std::to_string(site.port()) + "/v";
  const FetchResponse response = Fetch(Through(url, "socks5h://127.0.0.1:" + std::to_string(socks.port())));
  EXPECT_TRUE(Succeeded(response)) << TransferOutcomeName(response.outcome);
  EXPECT_EQ(std::string(response.body.begin(), response.body.end()), "through socks");
  EXPECT_EQ(socks.Targets(), std::vector<std::string>{"video.site.invalid:" + std::to_string(site.port())});
  ASSERT_EQ(site.Requests().size(), 1u);
}
#endif

}  // namespace
}  // namespace zorvika
