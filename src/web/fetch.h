// One HTTP or HTTPS request described by named fields, and a response that says
// how the transfer ended. The batch job fetches listing pages and videos with it;
// WebRequest (web_request.h) is a thin positional adapter over it.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "core/bytes.h"
#include "core/text.h"
#include "web/transfer.h"

namespace zorvika {

enum class HttpMethod { kGet, kPost, kHead, kPut, kOptions, kDelete, kTrace, kConnect };

// The verb sent for a method: VerbOf(HttpMethod::kOptions) == "OPTIONS".
const char* VerbOf(HttpMethod method);

struct FetchRequest {
  // "http://" or "https://" in any letter case; no scheme counts as http.
  Text url;
  HttpMethod method = HttpMethod::kGet;
  // Sent for every method but GET (HEAD sends none either).
  Bytes body;
  // The caller's header lines, joined by CR LF; completed with the default lines
  // when `defaultHeaders`, then normalized (request_headers.h).
  Text headers;
  bool defaultHeaders = true;
  // None: the process-wide cookie store sends and keeps cookies. Given (even
  // empty): the store is bypassed and this cookie string is sent.
  std::optional<Text> cookies;
  // Empty: a direct connection, whatever the environment's proxy settings say.
  // Else "http://host:port", with "user:password@" when given (proxy_address.h).
  // For an http address the proxy serves http only, unless proxyForEveryScheme.
  Text proxy;
  // The proxy also serves a redirect from http to https (a job's requests all
  // go through its proxy).
  bool proxyForEveryScheme = false;
  // Return a redirect response itself instead of following it.
  bool noRedirect = false;
  // Ends the transfer as kAborted once it fires, also while connecting.
  std::stop_token stop;
  // Optional; sees the final response's body arrive.
  TransferObserver observer;
  // None: the body is collected into FetchResponse::body. Given: every piece of
  // the body goes to the sink and FetchResponse::body stays empty. The sink must
  // outlive the call.
  BodySink* sink = nullptr;
  TransferLimits limits;
  // PEM file of the certificate authorities trusted for TLS; empty: the system's own.
  std::string trustedCertificateFile;
};

struct FetchResponse {
  // False when no request could be formed; then nothing was sent and `outcome`
  // is kNotOpened, or kClientUnavailable when the HTTP client library is missing.
  bool opened = false;
  TransferOutcome outcome = TransferOutcome::kNotOpened;
  // For kClientUnavailable: why, naming the library (UTF-8), as
  // "libcurl.so.4 could not be loaded: libcurl.so.4: cannot open shared object
  // file: No such file or directory"; empty otherwise.
  std::string failure;
  // Status code of the final response; 0 when no response head arrived.
  int status = 0;
  // The final response's raw head: status line and header lines, each ending in
  // CR LF, then an empty line. None when no complete head arrived.
  std::optional<Text> headerBlock;
  // The final response's body (what arrived of it, also after a failure), unless
  // a sink took it.
  Bytes body;
  // The header block that was sent (or was to be sent).
  Text sentHeaders;
};

// True when the transfer completed and the final status is 2xx.
// Succeeded({.opened = true, .outcome = TransferOutcome::kComplete, .status = 204}) is true.
bool Succeeded(const FetchResponse& response);

// Performs the request on the calling thread and blocks until it ends.
// Example: Fetch({.url = Text("http://host/video/2")}).body is the listing page.
FetchResponse Fetch(const FetchRequest& request);

}  // namespace zorvika
