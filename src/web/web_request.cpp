#include "web/web_request.h"

#include <optional>
#include <string>
#include <utility>

#include "core/text_ops.h"
#include "web/cookie_merge.h"
#include "web/fetch.h"
#include "web/set_cookies.h"

namespace zorvika {

namespace {

constexpr int kGetMethod = 0;
constexpr int kHighestMethod = 7;

// The response head is read into a buffer of 5000 bytes, its terminating zero
// included: a longer head leaves the buffer's 5000 spaces untouched.
constexpr int kResponseHeaderBufferSize = 5000;

Text CapturedResponseHeaders(const std::optional<Text>& head) {
  if (head && head->bytes().size() < static_cast<std::size_t>(kResponseHeaderBufferSize)) return *head;
  return BlankText(kResponseHeaderBufferSize);
}

}  // namespace

Bytes WebRequest(const Text& url, int method, const Text& bodyText, Text* cookies, Text* receivedCookies,
                 Text* headers, Text* responseHeaders, bool noRedirect, Bytes* bodyBytes, const Text& proxy,
                 bool mergeCookies, bool defaultHeaders) {
  if (method < kGetMethod || method > kHighestMethod) method = kGetMethod;
  const bool bytesGiven = bodyBytes != nullptr && !bodyBytes->empty();

  FetchRequest request;
  request.url = url;
  request.method = static_cast<HttpMethod>(method);
  if (method != kGetMethod) request.body = bytesGiven ? *bodyBytes : ToBytes(bodyText);
  if (headers) request.headers = *headers;
  request.defaultHeaders = defaultHeaders;
  if (cookies) request.cookies = *cookies;
  request.proxy = proxy;
  request.noRedirect = noRedirect;

  FetchResponse response = Fetch(request);
  if (!response.opened) return Bytes();

  // The caller's variables learn of the request only once it could be formed.
  if (headers) *headers = response.sentHeaders;
  if (method != kGetMethod && bodyBytes != nullptr && !bytesGiven) *bodyBytes = request.body;
  const Text capturedHeaders = CapturedResponseHeaders(response.headerBlock);
  Text gathered = GatherSetCookies(capturedHeaders);
  if (mergeCookies && cookies != nullptr) gathered = MergeCookies(*cookies, gathered);
  if (responseHeaders) *responseHeaders = capturedHeaders;
  if (receivedCookies) *receivedCookies = gathered;
  return std::move(response.body);
}

}  // namespace zorvika
