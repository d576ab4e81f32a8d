#include "web/proxy_address.h"

#include <algorithm>
#include <cctype>


namespace zorvika {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %xx escapes decoded; none when a "%" is not followed by two hex digits.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

std::optional<ProxyAddress> ParseProxyAddress(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; })) {
    return std::nullopt;
  }
  ProxyAddress proxy;
  proxy.scheme = "http";
  if (const std::size_t separator = text.find("://"); separator != std::string_view::npos) {
    proxy.scheme = Lower(text.substr(0, separator));
    text.remove_prefix(separator + 3);
    if (proxy.scheme.empty()) return std::nullopt;
  }
  if (text.ends_with('/')) text.remove_suffix(1);
  if (text.find_first_of("/?#\\") != std::string_view::npos) return std::nullopt;
  if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = text.substr(0, at);
    text.remove_prefix(at + 1);
    const std::size_t colon = credentials.find(':');
    const std::optional<std::string> user = Unescaped(credentials.substr(0, colon));
    const std::optional<std::string> password =
        Unescaped(colon == std::string_view::npos ? std::string_view() : credentials.substr(colon + 1));
    if (!user || !password) return std::nullopt;
    proxy.hasCredentials = true;
    proxy.user = *user;
    proxy.password = *password;
  }
  // The port follows the last ":" (after the "]" of an IPv6 address).
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || (text.find(']') != std::string_view::npos && colon < text.find(']'))) {
    return std::nullopt;
  }
  const std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (host.empty() || port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const bool bracketed = host.front() == '[';
  if (bracketed != host.ends_with(']') || (!bracketed && host.find_first_of("[]:") != std::string_view::npos)) {
    return std::nullopt;
  }
  proxy.host = std::string(host);
  proxy.port = std::stoi(std::string(port));
  if (proxy.port < 1 || proxy.port > 65535) return std::nullopt;
  return proxy;
}

std::string ProxyShown(const ProxyAddress& proxy) {
  return proxy.scheme + "://" + proxy.host + ":" + std::to_string(proxy.port);
}

namespace {

// `text` with what stands where a password would ("scheme://user:PASSWORD@host")
// shown as "***", so that a refused address does not print its password.
// WithPasswordHidden("http://u:pw@h") == "http://u:***@h".
std::string WithPasswordHidden(std::string_view text) {
  const std::size_t schemeEnd = text.find("://");
  const std::size_t userStart = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos || at < userStart) return std::string(text);
  const std::size_t colon = text.find(':', userStart);
  if (colon == std::string_view::npos || colon > at) return std::string(text);
  return std::string(text.substr(0, colon + 1)) + "***" + std::string(text.substr(at));
}

}  // namespace

std::string ProxyProblem(std::string_view text) {
  const std::string quoted = "'" + WithPasswordHidden(text) + "'";
  const std::optional<ProxyAddress> proxy = ParseProxyAddress(text);
  if (!proxy) return quoted + " is not a proxy address: give http://HOST:PORT or http://USER:PASSWORD@HOST:PORT";
  if (!ProxySchemeSupported(proxy->scheme)) {
    return quoted + ": proxies of kind " + proxy->scheme + " are not supported; this build goes through " +
           SupportedProxySchemes();
  }
  return "";
}

}  // namespace zorvika
