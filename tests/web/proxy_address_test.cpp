// Proxy addresses as users write them: their parts, credentials decoded, what
// is refused, and how a proxy is shown without its credentials.
#include "web/proxy_address.h"

#include <gtest/gtest.h>

#include <string>

namespace zorvika {
namespace {

struct ProxyCase {
  std::string text;
  bool valid;
  std::string scheme = "";
  std::string host = "";
  int port = 0;
  bool hasCredentials = false;
  std::string user = "";
  std::string password = "";
};

TEST(ProxyAddress, PartsOfWhatUsersWriteAndWhatIsRefused) {
  const ProxyCase cases[] = {
      {"http://127.0.0.1:3128", true, "http", "127.0.0.1", 3128, false, "", ""},
      {"127.0.0.1:3128", true, "http", "127.0.0.1", 3128, false, "", ""},
      {"HTTP://Proxy.Example:8080/", true, "http", "Proxy.Example", 8080, false, "", ""},
      {"http://user:secret@127.0.0.1:3128", true, "http", "127.0.0.1", 3128, true, "user", "secret"},
      {"http://u%40corp:p%3As%25@h:1", true, "http", "h", 1, true, "u@corp", "p:s%"},
      {"http://a:b@c@h:1", true, "http", "h", 1, true, "a", "b@c"},  // the last "@" ends the credentials
      {"http://user@h:1", true, "http", "h", 1, true, "user", ""},
      {"socks5h://127.0.0.1:1080", true, "socks5h", "127.0.0.1", 1080, false, "", ""},
      {"http://[::1]:3128", true, "http", "[::1]", 3128, false, "", ""},
      {"http://h:65535", true, "http", "h", 65535, false, "", ""},
      {"http://h", false},
      {"http://h:", false},
      {"http://h:0", false},
      {"http://h:65536", false},
      {"http://h:80x", false},
      {"http://:80", false},
      {"http://h:80/path", false},
      {"http://h:80?x", false},
      {"http://h :80", false},
      {"http://h:80\r\nX: y", false},
      {"http://u:%zz@h:80", false},
      {"http://u:%4@h:80", false},
      {"http://::1:80", false},
      {"://h:80", false},
      {"", false},
  };
  for (const ProxyCase& c : cases) {
    const std::optional<ProxyAddress> proxy = ParseProxyAddress(c.text);
    ASSERT_EQ(proxy.has_value(), c.valid) << c.text;
    if (!proxy) continue;
    EXPECT_EQ(proxy->scheme, c.scheme) << c.text;
    EXPECT_EQ(proxy->host, c.host) << c.text;
    EXPECT_EQ(proxy->port, c.port) << c.text;
    EXPECT_EQ(proxy->hasCredentials, c.hasCredentials) << c.text;
    EXPECT_EQ(proxy->user, c.user) << c.text;
    EXPECT_EQ(proxy->password, c.password) << c.text;
  }
}

TEST(ProxyAddress, ShownWithoutCredentials) {
  EXPECT_EQ(ProxyShown(*ParseProxyAddress("http://user:secret@127.0.0.1:3128/")), "http://127.0.0.1:3128");
}

TEST(ProxyAddress, TheBackendSaysWhichKindsItGoesThrough) {
  EXPECT_EQ(ProxyProblem("http://user:secret@127.0.0.1:3128"), "");
  EXPECT_NE(ProxyProblem("http://127.0.0.1"), "");
  EXPECT_NE(ProxyProblem("ftp://127.0.0.1:21").find("not supported"), std::string::npos);
#ifdef _WIN32
  EXPECT_NE(ProxyProblem("socks5h://127.0.0.1:1080").find("http only"), std::string::npos);
#else
  EXPECT_EQ(ProxyProblem("socks5h://127.0.0.1:1080"), "");
#endif
}

TEST(ProxyAddress, ARefusedAddressIsShownWithoutItsPassword) {
  const struct {
    const char* address;
    const char* shown;
  } cases[] = {
      {"ftp://user:s3cret@127.0.0.1:21", "'ftp://user:***@127.0.0.1:21'"},
      {"http://user:s3cret@127.0.0.1", "'http://user:***@127.0.0.1'"},  // no port
      {"user:s3cret@127.0.0.1", "'user:***@127.0.0.1'"},                // no scheme
      {"http://user:p@ss:w@rd@127.0.0.1", "'http://user:***@127.0.0.1'"},
      {"http://127.0.0.1", "'http://127.0.0.1'"},  // nothing to hide
  };
  for (const auto& c : cases) {
    const std::string problem = ProxyProblem(c.address);
    EXPECT_EQ(problem.rfind(c.shown, 0), 0u) << problem;
    EXPECT_EQ(problem.find("s3cret"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("rd@"), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace zorvika
