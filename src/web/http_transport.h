// The seam between the request routines and the platform's HTTP client: one
// exchange described as a plain value whose fields are ready to send, performed
// synchronously, and how it ended. Each platform supplies one backend file
// (http_transport_curl.cpp: libcurl on Linux; http_transport_win32.cpp: WinINet
// on Windows); the rules that do not depend on the backend are applied
// before the seam (fetch.cpp) or shared by the backends (http_rules.h).
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "core/bytes.h"
#include "web/transfer.h"

namespace zorvika {

struct HttpExchangeRequest {
  std::string verb = "GET";   // "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"
  std::string host;           // host name to connect to, without port
  int port = 80;              // TCP port; 0 means the scheme's default
  std::string target = "/";   // request target, path and query, already escaped for the request line
  bool secure = false;        // TLS, certificate verified
  std::string headerBlock;    // lines joined by CR LF, sent as they are and nothing else
                              // beyond Host, Content-Length and the agent
  std::optional<Bytes> body;  // none: no body at all; else sent with its length (maybe 0)
  std::string agent;          // User-Agent value, a single line; empty sends none
  std::string proxy;          // empty: direct connection, proxy settings of the environment ignored;
                              // else as ParseProxyAddress (proxy_address.h) reads it. A proxy the
                              // backend cannot go through leaves the exchange unopened.
  bool proxyForHttpOnly = false;  // the proxy serves http addresses only
  bool noCookies = false;     // neither send nor store cookies of the process-wide store
  bool noRedirect = false;    // return a redirect response instead of following it
  std::stop_token stop;       // ends the exchange as kAborted once it fires
  TransferObserver observer;  // optional
  BodySink* sink = nullptr;   // receives the body; required
  TransferLimits limits;
  std::string trustedCertificateFile;  // PEM file of trusted authorities; empty: the system's own
};

struct HttpExchangeResult {
  // False when no request could be formed at all (the address or the handle was
  // refused, or the HTTP client library could not be loaded: kClientUnavailable);
  // nothing was sent then. An exchange that was sent but failed is opened.
  bool opened = false;
  TransferOutcome outcome = TransferOutcome::kNotOpened;
  // For kClientUnavailable: why, in the words of the backend, naming the
  // library ("libcurl.so.4 could not be loaded: ..."); empty otherwise.
  std::string failure;
  // Status code of the final response, 0 when no response head arrived.
  int status = 0;
  // Raw head of the final response (see ResponseHeads in http_rules.h). None
  // when no complete response head arrived.
  std::optional<std::string> headerBlock;
};

// Performs one exchange on the calling thread and blocks until it ends. Redirects
// are followed within the rules of http_rules.h unless `noRedirect`; no cache is used.
// Example: PerformHttpExchange({.host = "127.0.0.1", .port = 8080, .target = "/a", .sink = &sink}).status
HttpExchangeResult PerformHttpExchange(const HttpExchangeRequest& request);

// Loads and sets up the HTTP client library now (libcurl and its TLS library:
// tens of milliseconds) rather than inside the first exchange, for a caller
// that times when its requests go out. Does nothing once done, and nothing
// when the library is missing: the first exchange says so then.
void PrepareHttpClient();

}  // namespace zorvika
