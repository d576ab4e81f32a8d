/*
 * Performs one HTTP request. Fetch builds the header block from the caller's lines, the optional
 * defaults and normalization, with cookies added last. It splits the URL into host, port and
 * escaped path, fills an HttpExchangeRequest and passes it to PerformHttpExchange, then copies the
 * result back into a FetchResponse. The body goes to the caller's sink when one is given;
 * otherwise it is collected in memory and returned.
 */
#include "web/fetch.h"

#include <utility>

#include "core/text_ops.h"
#include "web/http_rules.h"
#include "web/http_transport.h"
#include "web/request_headers.h"
#include "web/url_parts.h"

namespace zorvika {
namespace {

bool IsSecureAddress(const Text& url) { return CompareText(ToLower(TextLeft(url, 8)), "https://") == 0; }

// The caller's lines, completed with the defaults when asked, normalized, and
// the Cookie line last.
Text BuildHeaderBlock(const FetchRequest& request) {
  Text block = request.headers;
  if (request.defaultHeaders) {
    block = AddDefaultHeaders(block, request.url, static_cast<int>(request.method));
  }
  block = NormalizeHeaders(block);
  return AppendCookieHeader(block, request.cookies.value_or(Text()));
}

}  // namespace

const char* VerbOf(HttpMethod method) {
  switch (method) {
    case HttpMethod::kGet: return "GET";
    case HttpMethod::kPost: return "POST";
    case HttpMethod::kHead: return "HEAD";
    case HttpMethod::kPut: return "PUT";
    case HttpMethod::kOptions: return "OPTIONS";
    case HttpMethod::kDelete: return "DELETE";
    case HttpMethod::kTrace: return "TRACE";
    case HttpMethod::kConnect: return "CONNECT";
  }
  // Reached only for a value outside the listed enumerators, which falls back to GET.
  return "GET";
}

bool Succeeded(const FetchResponse& response) {
  return response.opened && response.outcome == TransferOutcome::kComplete && response.status >= 200 &&
         response.status <= 299;
}

FetchResponse Fetch(const FetchRequest& request) {
  const bool secure = IsSecureAddress(request.url);
  FetchResponse response;
  response.sentHeaders = BuildHeaderBlock(request);

  BytesSink memory;
  HttpExchangeRequest exchange;
  exchange.verb = VerbOf(request.method);
  exchange.host = UrlHost(request.url).bytes();
  exchange.port = UrlPort(request.url);
  exchange.target = EscapeRequestTarget(UrlPath(request.url).bytes());
  exchange.secure = secure;
  exchange.headerBlock = response.sentHeaders.bytes();
  exchange.body = BodyToSend(exchange.verb, request.body);
  exchange.agent = SingleLineAgent(ChooseUserAgent(request.headers).bytes());
  exchange.proxy = request.proxy.bytes();
  // A proxy applies to plain HTTP only, unless the request asks for it on every scheme. With no
  // proxy the flag stays false.
  exchange.proxyForHttpOnly = !request.proxy.empty() && !secure && !request.proxyForEveryScheme;
  // Any cookie text the caller gives, even empty, sets noCookies; only an absent value leaves it
  // false.
  exchange.noCookies = request.cookies.has_value();
  exchange.noRedirect = request.noRedirect;
  exchange.stop = request.stop;
  exchange.observer = request.observer;
  exchange.sink = request.sink != nullptr ? request.sink : &memory;
  exchange.limits = request.limits;
  exchange.trustedCertificateFile = request.trustedCertificateFile;

  HttpExchangeResult result = PerformHttpExchange(exchange);
  response.opened = result.opened;
  response.outcome = result.outcome;
  response.status = result.status;
  response.failure = std::move(result.failure);
  if (result.headerBlock) response.headerBlock = Text(std::string_view(*result.headerBlock));
  // When the caller gives a sink, the body was written there and response.body stays empty.
  if (request.sink == nullptr) response.body = memory.Take();
  return response;
}

}  // namespace zorvika
