// The HTTP exchange over WinINet (the Windows backend of http_transport.h).
//
// WinINet's calls block, and a blocked call cannot always be ended from another
// thread: under Wine, closing a request handle does not wake a read waiting on a
// silent server. So each exchange runs its WinINet calls on a worker thread of
// its own, which hands what arrives (response heads, body pieces, the end) to
// the requesting thread one event at a time. The requesting thread feeds the
// sink and the observer, watches the stop token and measures the speed (WinINet
// has no low-speed limit). When it ends the exchange early it marks it
// abandoned and returns at once; the worker drops whatever still arrives and
// ends at its next step, or when its blocked call returns (at the latest after
// the receive time-out set on the request). Only the worker closes its handles:
// WinINet hands a closed handle's value to the next handle it opens, so a
// handle closed under a worker about to use it could lead it into another
// exchange's request.
//
// Redirects are followed here rather than by WinINet, so that the redirect
// rules of http_rules.h (at most kMaxRedirects, http and https only) hold as on
// every platform. Cookies go through WinINet's process-wide store, or none.
// Proxies: http ones only (WinINet's SOCKS support does not tunnel https and
// Wine has none), given as host:port with the credentials set on the request
// handle; any other kind leaves the exchange unopened rather than direct.
// Nothing is read from or written to WinINet's cache. TLS certificates are
// checked against the system's store only: WinINet takes no file of extra
// authorities, so `trustedCertificateFile` adds no trust here (a server that
// only such a file would vouch for fails, as an untrusted one does).
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "web/http_rules.h"
#include "web/http_transport.h"
#include "web/proxy_address.h"

namespace zorvika {

namespace {

// Body bytes asked for per read.
constexpr DWORD kReadPieceBytes = 256 * 1024;
// How often the requesting thread looks at the stop token and the clock while
// nothing arrives. The token is polled rather than given a std::stop_callback:
// with MinGW's libstdc++ (no futex), removing a callback after another thread
// ran it waits on a semaphore whose wake-up can be lost, and the exchange
// would never return.
constexpr std::chrono::milliseconds kTick{50};
// The observer is called about this often while the transfer runs (curl calls
// it several times a second as well).
constexpr std::chrono::milliseconds kObserverInterval{100};

// The socket gives up on a silent peer this long after the low-speed window.
constexpr std::int64_t kSocketTimeoutMarginSeconds = 10;

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// What the worker hands to the requesting thread

struct Event {
  enum class Kind {
    kHead,  // a complete response head (its raw text, lines ending in CR LF)
    kData,  // a piece of the final response's body
    kEnd,   // the exchange ended; `outcome` says how
  };
  Kind kind = Kind::kEnd;
  std::string bytes;
  TransferOutcome outcome = TransferOutcome::kFailed;
};

// Shared by the requesting thread and the worker; the worker may outlive the
// call, so it is owned by both through a shared_ptr.
struct Exchange {
  HttpExchangeRequest request;  // a copy: the caller's request may be gone when the worker ends
  std::optional<ProxyAddress> proxy;  // parsed from request.proxy; none: a direct exchange

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Event> events;
  bool abandoned = false;        // the requesting thread has returned; the worker only cleans up
  bool connected = false;        // a connection to the server (or proxy) was made
};

void Post(Exchange& exchange, Event event) {
  std::lock_guard<std::mutex> lock(exchange.mutex);
  exchange.events.push_back(std::move(event));
  exchange.changed.notify_all();
}

// Waits until the requesting thread has taken every event (so at most two body
// pieces are in memory at once); false when it has given up on the exchange.
bool WaitUntilTaken(Exchange& exchange) {
  std::unique_lock<std::mutex> lock(exchange.mutex);
  exchange.changed.wait(lock, [&] { return exchange.abandoned || exchange.events.empty(); });
  return !exchange.abandoned;
}

bool Abandoned(Exchange& exchange) {
  std::lock_guard<std::mutex> lock(exchange.mutex);
  return exchange.abandoned;
}

// ---------------------------------------------------------------------------
// Worker: WinINet calls

struct HandleCloser {
  void operator()(void* handle) const {
    if (handle != nullptr) InternetCloseHandle(static_cast<HINTERNET>(handle));
  }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Called by WinINet on the thread of the blocking call. Only the moment the
// connection is made matters: a time-out before it is a connect time-out, one
// after it a stalled transfer.
void CALLBACK OnStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID, DWORD) {
  if (status == INTERNET_STATUS_CONNECTED_TO_SERVER || status == INTERNET_STATUS_REQUEST_SENT) {
    auto* exchange = reinterpret_cast<Exchange*>(context);
    std::lock_guard<std::mutex> lock(exchange->mutex);
    exchange->connected = true;
  }
}

// How a failed WinINet call ends the exchange. Wine's WinINet passes some
// socket errors on as they are (a read that timed out fails with WSAETIMEDOUT).
// Through a proxy, every connection is made to the proxy.
TransferOutcome OutcomeOfError(DWORD error, bool connected, bool throughProxy) {
  switch (error) {
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
    case WSAECONNREFUSED:
      return throughProxy ? TransferOutcome::kProxyUnreachable : TransferOutcome::kRefused;
    case ERROR_INTERNET_TIMEOUT:
    case WSAETIMEDOUT:
      if (connected) return TransferOutcome::kStalled;
      return throughProxy ? TransferOutcome::kProxyUnreachable : TransferOutcome::kTimedOut;
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:  // also: the connection closed before any response
      return TransferOutcome::kCutShort;
    default:
      return TransferOutcome::kFailed;
  }
}

// Where one hop of the exchange goes.
struct Address {
  bool secure = false;
  std::string host;
  INTERNET_PORT port = 0;
  std::string target;
};

std::string AddressText(const Address& address) {
  const std::string port = address.port != 0 ? ":" + std::to_string(address.port) : "";
  return std::string(address.secure ? "https://" : "http://") + address.host + port + address.target;
}

// The address a redirect's Location leads to from `from`; none when it is not
// an http or https address.
std::optional<Address> RedirectTarget(const Address& from, const std::string& location) {
  const std::string base = AddressText(from);
  DWORD size = static_cast<DWORD>(base.size() + location.size() + 64);
  std::string combined(size, '\0');
  if (!InternetCombineUrlA(base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
    combined.assign(size + 1, '\0');
    if (!InternetCombineUrlA(base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
      return std::nullopt;
    }
  }
  combined.resize(size);

  char host[INTERNET_MAX_HOST_NAME_LENGTH + 1] = {};
  std::string path(combined.size() + 1, '\0');
  std::string extra(combined.size() + 1, '\0');
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host;
  parts.dwHostNameLength = sizeof host;
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  if (!InternetCrackUrlA(combined.c_str(), static_cast<DWORD>(combined.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;

  Address to;
  to.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  to.host.assign(host, parts.dwHostNameLength);
  to.port = parts.nPort;
  to.target = EscapeRequestTarget(std::string(path.data(), parts.dwUrlPathLength) +
                                  std::string(extra.data(), parts.dwExtraInfoLength));
  if (to.target.empty() || to.target[0] != '/') to.target.insert(0, "/");
  if (to.host.empty()) return std::nullopt;
  return to;
}

// The raw head of the response to `request`, lines ending in CR LF.
std::string RawHead(HINTERNET request) {
  DWORD size = 0;
  HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, nullptr, &size, nullptr);
  if (size == 0) return {};
  std::string head(size, '\0');
  if (!HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, head.data(), &size, nullptr)) return {};
  head.resize(size);
  return head;
}

bool IsFollowedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The verb after a redirect, as browsers and curl do it: 303 turns everything
// but HEAD into GET; 301 and 302 turn POST into GET; 307 and 308 keep it.
bool RedirectDropsBody(int status, const std::string& verb) {
  if (status == 303) return verb != "HEAD";
  return (status == 301 || status == 302) && verb == "POST";
}

// Whether the response carries a body whose announced length can be checked.
bool HasBody(const std::string& verb, int status) {
  return verb != "HEAD" && !(status >= 100 && status < 200) && status != 204 && status != 304;
}

// The announced length of a response body, -1 when the head does not give it
// (or the body is chunked).
std::int64_t AnnouncedLength(const std::string& head) {
  const std::optional<std::string> encoding = HeaderValue(head, "Transfer-Encoding");
  if (encoding && !encoding->empty()) return -1;
  const std::optional<std::string> length = HeaderValue(head, "Content-Length");
  if (!length || length->empty()) return -1;
  char* end = nullptr;
  const long long value = std::strtoll(length->c_str(), &end, 10);
  return (end != nullptr && *end == '\0' && value >= 0) ? value : -1;
}

// Opens the request handle of one hop, with its time-outs. Null when WinINet
// refused.
Handle OpenRequest(Exchange& exchange, HINTERNET connection, const Address& address, const std::string& verb) {
  const HttpExchangeRequest& request = exchange.request;
  // Reload from the server, never keep a cache copy (every video would
  // otherwise be copied into the cache as well), no dialogs, and follow
  // redirects here rather than in WinINet.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI |
                INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_AUTO_REDIRECT;
  // Authentication is left to WinINet only for a proxy's credentials.
  if (!exchange.proxy || !exchange.proxy->hasCredentials) flags |= INTERNET_FLAG_NO_AUTH;
  if (address.secure) flags |= INTERNET_FLAG_SECURE;
  if (request.noCookies) flags |= INTERNET_FLAG_NO_COOKIES;
  const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&exchange);
  Handle handle(HttpOpenRequestA(connection, verb.c_str(), address.target.c_str(), "HTTP/1.1", nullptr, nullptr,
                                 flags, context));
  if (!handle) return handle;

  // Time-outs belong on the request handle: WinINet does not pass those of the
  // session on. The low-speed rule is measured on the requesting thread; the
  // socket's own time-out only makes sure that a worker left waiting on a silent
  // peer ends some seconds after the window (a read cannot go on after it).
  DWORD connectMs = static_cast<DWORD>(request.limits.connect.count() * 1000);
  DWORD silenceMs = static_cast<DWORD>(
      (std::max<std::int64_t>(1, request.limits.lowSpeedWindow.count()) + kSocketTimeoutMarginSeconds) * 1000);
  InternetSetOptionA(handle.get(), INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs, sizeof connectMs);
  InternetSetOptionA(handle.get(), INTERNET_OPTION_SEND_TIMEOUT, &silenceMs, sizeof silenceMs);
  InternetSetOptionA(handle.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &silenceMs, sizeof silenceMs);
  InternetSetOptionA(handle.get(), INTERNET_OPTION_DATA_SEND_TIMEOUT, &silenceMs, sizeof silenceMs);
  InternetSetOptionA(handle.get(), INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &silenceMs, sizeof silenceMs);

  if (exchange.proxy && exchange.proxy->hasCredentials) {
    std::string user = exchange.proxy->user;
    std::string password = exchange.proxy->password;
    InternetSetOptionA(handle.get(), INTERNET_OPTION_PROXY_USERNAME, user.data(), static_cast<DWORD>(user.size()));
    InternetSetOptionA(handle.get(), INTERNET_OPTION_PROXY_PASSWORD, password.data(),
                       static_cast<DWORD>(password.size()));
  }

  return handle;
}

// Reads the body of the final response and hands it over piece by piece.
// Returns how the exchange ended.
TransferOutcome ReadBody(Exchange& exchange, HINTERNET handle, std::int64_t announced) {
  std::vector<char> buffer(kReadPieceBytes);
  std::int64_t received = 0;
  while (true) {
    if (Abandoned(exchange)) return TransferOutcome::kAborted;
    // Waits until some bytes are there (a read of a whole buffer would wait for
    // the buffer to fill); 0 at the end of the body.
    DWORD available = 0;
    if (!InternetQueryDataAvailable(handle, &available, 0, 0)) {
      return OutcomeOfError(GetLastError(), true, false);
    }
    if (available == 0) break;
    DWORD read = 0;
    if (!InternetReadFile(handle, buffer.data(), std::min<DWORD>(available, kReadPieceBytes), &read)) {
      return OutcomeOfError(GetLastError(), true, false);
    }
    if (read == 0) break;
    received += read;
    if (!WaitUntilTaken(exchange)) return TransferOutcome::kAborted;
    Post(exchange, Event{Event::Kind::kData, std::string(buffer.data(), read), {}});
  }
  // WinINet reports the end of a connection closed early as a clean end.
  if (announced >= 0 && received < announced) return TransferOutcome::kCutShort;
  return TransferOutcome::kComplete;
}

// Lets as many connections to one server be open at once as a job has
// transfers (WinINet's own limit, per process, may be as low as 2); set once.
void AllowConnectionsForEveryTransfer() {
  static std::once_flag once;
  std::call_once(once, [] {
    DWORD connections = 16;
    InternetSetOptionA(nullptr, INTERNET_OPTION_MAX_CONNS_PER_SERVER, &connections, sizeof connections);
    InternetSetOptionA(nullptr, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER, &connections, sizeof connections);
  });
}

// The whole exchange, on the worker thread: opens the session with the agent
// and proxy, then sends the request and follows redirects hop by hop.
TransferOutcome RunExchange(Exchange& exchange) {
  AllowConnectionsForEveryTransfer();
  const HttpExchangeRequest& request = exchange.request;
  const bool useProxy = exchange.proxy.has_value();
  const std::string proxyHost =
      useProxy ? exchange.proxy->host + ":" + std::to_string(exchange.proxy->port) : std::string();
  const std::string proxyList = request.proxyForHttpOnly ? "http=" + proxyHost : proxyHost;
  // An explicit direct session ignores the system's and the environment's proxy settings.
  const Handle session(InternetOpenA(request.agent.empty() ? nullptr : request.agent.c_str(),
                                     useProxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT,
                                     useProxy ? proxyList.c_str() : nullptr, useProxy ? "" : nullptr, 0));
  if (!session) return TransferOutcome::kFailed;
  InternetSetStatusCallbackA(session.get(), &OnStatus);

  Address address;
  address.secure = request.secure;
  address.host = request.host;
  // 0 lets WinINet take the scheme's port and leave it out of the Host line
  // and of a proxy's request line.
  address.port = static_cast<INTERNET_PORT>(request.port);
  address.target = request.target;
  std::string verb = request.verb;
  std::optional<Bytes> body = request.body;

  for (int redirects = 0;; ++redirects) {
    const DWORD_PTR context = reinterpret_cast<DWORD_PTR>(&exchange);
    const Handle connection(InternetConnectA(session.get(), address.host.c_str(), address.port, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, context));
    if (!connection) return TransferOutcome::kFailed;
    if (Abandoned(exchange)) return TransferOutcome::kAborted;
    // Declared after the connection, so closed before it.
    const Handle requestHandle = OpenRequest(exchange, connection.get(), address, verb);
    if (!requestHandle) return TransferOutcome::kFailed;
    const HINTERNET handle = requestHandle.get();

    const BOOL sent = HttpSendRequestA(handle, request.headerBlock.empty() ? nullptr : request.headerBlock.c_str(),
                                       static_cast<DWORD>(request.headerBlock.size()),
                                       body ? const_cast<unsigned char*>(body->data()) : nullptr,
                                       body ? static_cast<DWORD>(body->size()) : 0);
    if (!sent) {
      const DWORD error = GetLastError();
      const bool throughProxy = useProxy && !(request.proxyForHttpOnly && address.secure);
      std::lock_guard<std::mutex> lock(exchange.mutex);
      return OutcomeOfError(error, exchange.connected, throughProxy);
    }

    const std::string head = RawHead(handle);
    const int status = ParseStatusCode(head);
    if (!WaitUntilTaken(exchange)) return TransferOutcome::kAborted;
    Post(exchange, Event{Event::Kind::kHead, head, {}});

    const std::optional<std::string> location = HeaderValue(head, "Location");
    if (request.noRedirect || !IsFollowedRedirect(status) || !location) {
      const std::int64_t announced = HasBody(verb, status) ? AnnouncedLength(head) : -1;
      return verb == "HEAD" ? TransferOutcome::kComplete : ReadBody(exchange, handle, announced);
    }
    const std::optional<Address> next = RedirectTarget(address, *location);
    if (!next || redirects >= kMaxRedirects) return TransferOutcome::kTooManyRedirects;
    address = *next;
    if (RedirectDropsBody(status, verb)) {
      verb = verb == "HEAD" ? "HEAD" : "GET";
      body.reset();
    }
  }
}

// ---------------------------------------------------------------------------
// Requesting thread

// Measures the speed of the body in one-second steps: a transfer that stays
// below the limit for the whole window has stalled.
class SpeedWatch {
 public:
  SpeedWatch(const TransferLimits& limits, Clock::time_point now)
      : limits_(limits), stepStart_(now), slowSince_(now) {}

  void Count(std::size_t bytes) { stepBytes_ += static_cast<std::int64_t>(bytes); }

  // Whether the transfer has stalled by `now`.
  bool Stalled(Clock::time_point now) {
    if (limits_.lowSpeedBytesPerSecond <= 0 || limits_.lowSpeedWindow.count() <= 0) return false;
    const auto step = now - stepStart_;
    if (step >= std::chrono::seconds(1)) {
      const double seconds = std::chrono::duration<double>(step).count();
      if (static_cast<double>(stepBytes_) / seconds >= static_cast<double>(limits_.lowSpeedBytesPerSecond)) {
        slowSince_ = now;
      }
      stepStart_ = now;
      stepBytes_ = 0;
    }
    return now - slowSince_ >= limits_.lowSpeedWindow;
  }

 private:
  TransferLimits limits_;
  Clock::time_point stepStart_;
  Clock::time_point slowSince_;
  std::int64_t stepBytes_ = 0;
};

// Gives up on the exchange: the worker stops handing anything over and ends
// at its next step.
void Abandon(Exchange& exchange) {
  std::lock_guard<std::mutex> lock(exchange.mutex);
  exchange.abandoned = true;
  exchange.changed.notify_all();
}

}  // namespace

bool ProxySchemeSupported(std::string_view scheme) { return scheme == "http"; }

std::string SupportedProxySchemes() { return "http only"; }

void PrepareHttpClient() { AllowConnectionsForEveryTransfer(); }

HttpExchangeResult PerformHttpExchange(const HttpExchangeRequest& request) {
  HttpExchangeResult result;
  if (request.sink == nullptr || request.host.empty() || request.port < 0 || request.port > 65535 ||
      request.host.find_first_of(" \t\r\n/\\?#@") != std::string::npos) {
    return result;
  }
  std::optional<ProxyAddress> proxy;
  if (!request.proxy.empty() && !(request.proxyForHttpOnly && request.secure)) {
    proxy = ParseProxyAddress(request.proxy);
    if (!proxy || !ProxySchemeSupported(proxy->scheme)) return result;  // never direct instead
  }
  result.opened = true;
  if (request.stop.stop_requested()) {
    result.outcome = TransferOutcome::kAborted;
    return result;
  }

  auto exchange = std::make_shared<Exchange>();
  exchange->request = request;
  exchange->proxy = proxy;
  exchange->request.observer = nullptr;  // both stay on this thread
  exchange->request.sink = nullptr;
  std::thread([exchange] {
    const TransferOutcome outcome = RunExchange(*exchange);
    Post(*exchange, Event{Event::Kind::kEnd, {}, outcome});
  }).detach();

  ResponseHeads heads;
  std::int64_t received = 0;
  std::int64_t expected = -1;
  const Clock::time_point start = Clock::now();
  SpeedWatch speed(request.limits, start);
  Clock::time_point lastObserved = start;
  std::optional<TransferOutcome> outcome;

  while (!outcome) {
    std::optional<Event> event;
    {
      std::unique_lock<std::mutex> lock(exchange->mutex);
      exchange->changed.wait_for(lock, kTick,
                                 [&] { return !exchange->events.empty() || request.stop.stop_requested(); });
      if (!exchange->events.empty()) {
        event = std::move(exchange->events.front());
        exchange->events.pop_front();
        exchange->changed.notify_all();
      }
    }
    const Clock::time_point now = Clock::now();
    if (request.stop.stop_requested()) {
      outcome = TransferOutcome::kAborted;
      break;
    }
    if (event) {
      switch (event->kind) {
        case Event::Kind::kHead: {
          std::size_t start = 0;
          while (start < event->bytes.size()) {
            std::size_t end = event->bytes.find("\r\n", start);
            end = end == std::string::npos ? event->bytes.size() : end + 2;
            heads.Take(std::string_view(event->bytes).substr(start, end - start));
            start = end;
          }
          if (EncodingNotRequested(event->bytes, request.headerBlock)) {
            outcome = TransferOutcome::kFailed;
            break;
          }
          received = 0;
          expected = AnnouncedLength(event->bytes);
          request.sink->BeginResponse(ResponseStart{heads.LastStatus(), event->bytes, expected});
          break;
        }
        case Event::Kind::kData:
          if (!request.sink->Append(reinterpret_cast<const unsigned char*>(event->bytes.data()),
                                    event->bytes.size())) {
            // A sink waiting for the rate limit refuses its piece when the stop fires.
            outcome = request.stop.stop_requested() ? TransferOutcome::kAborted : TransferOutcome::kWriteFailed;
            break;
          }
          received += static_cast<std::int64_t>(event->bytes.size());
          speed.Count(event->bytes.size());
          break;
        case Event::Kind::kEnd:
          outcome = event->outcome;
          break;
      }
    }
    const bool connected = [&] {
      std::lock_guard<std::mutex> lock(exchange->mutex);
      return exchange->connected;
    }();
    if (!outcome && connected && speed.Stalled(now)) outcome = TransferOutcome::kStalled;
    if (!connected) speed = SpeedWatch(request.limits, now);  // the window starts once connected
    if (request.observer && (outcome || now - lastObserved >= kObserverInterval)) {
      request.observer(received, expected);
      lastObserved = now;
    }
  }
  Abandon(*exchange);

  result.outcome = *outcome;
  result.headerBlock = heads.LastCompleteHead();
  result.status = heads.LastStatus();
  return result;
}

}  // namespace zorvika
