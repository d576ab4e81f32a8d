// A proxy as the user writes it ("http://host:port", "http://user:password@host:port",
// "socks5h://host:port"; no scheme counts as http) split into what a backend
// needs, and whether this build's backend can go through it. A request never
// goes direct when its proxy is refused: it is not sent at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorvika {

struct ProxyAddress {
  std::string scheme;    // lower case: "http", "socks4", "socks4a", "socks5", "socks5h", ...
  std::string host;      // a name, an IPv4 address or a bracketed IPv6 one ("[::1]")
  int port = 0;          // 1 to 65535
  bool hasCredentials = false;
  std::string user;      // with its %xx escapes decoded
  std::string password;  // likewise
};

// The parts of a proxy address; none when it is not one: no host, no port or
// one outside 1..65535, anything after the port but a lone "/", or a space or
// control character anywhere. The port is required (backends differ in the one
// they would assume).
// ParseProxyAddress("http://u:p%40ss@127.0.0.1:3128") gives http, 127.0.0.1, 3128, "u", "p@ss".
std::optional<ProxyAddress> ParseProxyAddress(std::string_view text);

// The proxy without its credentials, for messages: "http://127.0.0.1:3128".
std::string ProxyShown(const ProxyAddress& proxy);

// Whether this build's backend (http_transport.h) can go through a proxy of
// kind `scheme` (lower case): "http" on every backend; libcurl also "socks4",
// "socks4a", "socks5" and "socks5h". Each backend file defines both.
bool ProxySchemeSupported(std::string_view scheme);
// Those kinds, for messages: "http, socks4, socks4a, socks5 and socks5h" (libcurl), "http only" (WinINet).
std::string SupportedProxySchemes();

// Empty when this build can send requests through `text`; otherwise what is
// wrong with it, in a sentence for the user that shows the address without
// its password.
// ProxyProblem("ftp://h:1") == "'ftp://h:1': proxies of kind ftp are not supported; ..." (the list depends on the backend).
std::string ProxyProblem(std::string_view text);

}  // namespace zorvika
