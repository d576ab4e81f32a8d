// The HTTP exchange over libcurl (the Linux backend of http_transport.h),
// opened when the first exchange needs it (curl_library_linux.h). Without it,
// every exchange ends unopened as kClientUnavailable, saying why.
//
// One process-wide runtime holds what outlives a call: the cookie store, the DNS
// cache and TLS sessions (curl share objects, locked per kind of data), and a
// pool of easy handles whose connection caches keep connections to a host open
// from one call to the next.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "web/curl_library_linux.h"
#include "web/http_rules.h"
#include "web/http_transport.h"
#include "web/proxy_address.h"

namespace zorvika {

namespace {

// As many as a job's transfers at most, so that each keeps its connection.
constexpr std::size_t kIdleHandlesKept = 16;
// Fewer, larger pieces per video: curl's default is 16 KiB.
constexpr long kReceiveBufferBytes = 256 * 1024;

// ---------------------------------------------------------------------------
// Process-wide runtime

// libcurl's functions. Only called once PerformHttpExchange found the library
// open, so the table is there.
const CurlFunctions& Curl() { return *ProcessCurlLibrary().functions; }

// A share object with one mutex per kind of data, as curl asks.
class LockedShare {
 public:
  explicit LockedShare(bool withCookies) : share_(Curl().shareInit()) {
    Curl().shareSetopt(share_, CURLSHOPT_LOCKFUNC, &LockedShare::Lock);
    Curl().shareSetopt(share_, CURLSHOPT_UNLOCKFUNC, &LockedShare::Unlock);
    Curl().shareSetopt(share_, CURLSHOPT_USERDATA, this);
    Curl().shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    Curl().shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    if (withCookies) {
      Curl().shareSetopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
  }
  LockedShare(const LockedShare&) = delete;
  LockedShare& operator=(const LockedShare&) = delete;

  CURLSH* get() const { return share_; }

 private:
  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<LockedShare*>(self)->MutexFor(data).lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) {
    static_cast<LockedShare*>(self)->MutexFor(data).unlock();
  }
  std::mutex& MutexFor(curl_lock_data data) {
    const int index = static_cast<int>(data);
    return mutexes_[(index >= 0 && index < CURL_LOCK_DATA_LAST) ? index : 0];
  }

  std::mutex mutexes_[CURL_LOCK_DATA_LAST];
  CURLSH* share_;
};

// Easy handles waiting for their next exchange. Each keeps its own connection
// cache, so the last handle given back (taken first) still holds the connection
// to the host the same thread talked to last.
class HandlePool {
 public:
  CURL* Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        CURL* handle = idle_.back();
        idle_.pop_back();
        return handle;
      }
    }
    return Curl().easyInit();
  }

  void GiveBack(CURL* handle) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (idle_.size() < kIdleHandlesKept) {
        idle_.push_back(handle);
        return;
      }
    }
    Curl().easyCleanup(handle);
  }

 private:
  std::mutex mutex_;
  std::vector<CURL*> idle_;
};

// Made once libcurl is open and set up (ProcessCurlLibrary).
struct CurlRuntime {
  LockedShare withCookieStore{true};
  LockedShare withoutCookies{false};
  HandlePool handles;
};

// Created on first use (thread-safe) and kept for the life of the process: a
// worker thread may still be inside a transfer while the process ends.
CurlRuntime& Runtime() {
  static CurlRuntime* runtime = new CurlRuntime();
  return *runtime;
}

// ---------------------------------------------------------------------------
// One exchange

// What the callbacks share while curl runs one exchange.
struct TransferState {
  CURL* handle = nullptr;
  const HttpExchangeRequest* request = nullptr;
  ResponseHeads heads;
  std::int64_t received = 0;   // body bytes of the current response
  std::int64_t expected = -1;  // its announced length, -1 when not given
  bool stopped = false;        // the stop token ended the transfer
  bool throughProxy = false;   // every connection of the exchange goes to a proxy
  bool encodingRefused = false;  // the response came in an encoding we did not ask for
};

size_t OnHeaderLine(char* data, size_t size, size_t count, void* userdata) {
  auto& state = *static_cast<TransferState*>(userdata);
  const size_t length = size * count;
  if (state.heads.Take(std::string_view(data, length)) == ResponseHeads::LineKind::kHeadComplete) {
    if (state.heads.LastCompleteHead() &&
        EncodingNotRequested(*state.heads.LastCompleteHead(), state.request->headerBlock)) {
      state.encodingRefused = true;
      return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    curl_off_t contentLength = -1;
    Curl().easyGetinfo(state.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    state.received = 0;
    state.expected = contentLength;
    const std::optional<std::string>& head = state.heads.LastCompleteHead();
    const std::string_view headText = head ? std::string_view(*head) : std::string_view();
    state.request->sink->BeginResponse(ResponseStart{state.heads.LastStatus(), headText, state.expected});
  }
  return length;
}

size_t OnBodyData(char* data, size_t size, size_t count, void* userdata) {
  auto& state = *static_cast<TransferState*>(userdata);
  const size_t length = size * count;
  if (!state.request->sink->Append(reinterpret_cast<const unsigned char*>(data), length)) {
    return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
  }
  state.received += static_cast<std::int64_t>(length);
  return length;
}

// Called by curl at least once a second, also while nothing arrives. A non-zero
// return ends the transfer.
int OnProgress(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& state = *static_cast<TransferState*>(userdata);
  if (state.request->stop.stop_requested()) {
    state.stopped = true;
    return 1;
  }
  if (state.request->observer) state.request->observer(state.received, state.expected);
  return 0;
}

struct UrlDeleter {
  void operator()(CURLU* url) const { Curl().urlCleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The address of the request from its parts, or null when curl refuses one of
// them (an empty or malformed host, a port outside 0..65535).
UrlHandle BuildAddress(const HttpExchangeRequest& request) {
  if (request.host.empty() || request.port < 0 || request.port > 65535) {
    return nullptr;
  }
  UrlHandle url(Curl().url());
  if (!url) {
    return nullptr;
  }
  const std::string& target = request.target;
  const size_t question = target.find('?');
  const std::string path = target.substr(0, question);
  bool ok = Curl().urlSet(url.get(), CURLUPART_SCHEME, request.secure ? "https" : "http", 0) == CURLUE_OK &&
            Curl().urlSet(url.get(), CURLUPART_HOST, request.host.c_str(), 0) == CURLUE_OK &&
            Curl().urlSet(url.get(), CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK;
  if (ok && request.port != 0) {
    ok = Curl().urlSet(url.get(), CURLUPART_PORT, std::to_string(request.port).c_str(), 0) == CURLUE_OK;
  }
  if (ok && question != std::string::npos && question + 1 < target.size()) {
    ok = Curl().urlSet(url.get(), CURLUPART_QUERY, target.c_str() + question + 1, 0) == CURLUE_OK;
  }
  if (!ok) {
    return nullptr;
  }
  return url;
}

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { Curl().slistFreeAll(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// The block's lines for curl, plus the switches that keep curl from adding
// headers of its own the block does not hold. curl reads "Name:" as "leave this
// header out" and "Name;" as "send it with an empty value".
HeaderList HeaderLinesFor(const std::string& block) {
  curl_slist* lines = nullptr;
  const auto append = [&lines](const std::string& line) {
    if (curl_slist* grown = Curl().slistAppend(lines, line.c_str())) {
      lines = grown;
    }
  };
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= block.size()) {
    size_t end = block.find("\r\n", start);
    if (end == std::string::npos) {
      end = block.size();
    }
    const std::string line = block.substr(start, end - start);
    start = end + 2;

    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      continue;  // not a header line
    }
    const std::string name = line.substr(0, colon);
    names.push_back(name);
    const bool valueBlank = line.find_first_not_of(" \t", colon + 1) == std::string::npos;
    append(valueBlank ? name + ";" : line);
  }

  for (const char* added : {"Accept", "Content-Type", "Expect"}) {
    const bool inBlock = std::any_of(names.begin(), names.end(),
                                     [added](const std::string& name) { return EqualsIgnoringCase(name, added); });
    if (!inBlock) {
      append(std::string(added) + ":");
    }
  }
  return HeaderList(lines);
}

// Verb and body, as the request holds them. curl sends HEAD only with NOBODY,
// and GET and POST through their own switches.
void SetVerbAndBody(CURL* handle, const HttpExchangeRequest& request) {
  if (request.verb == "HEAD") {
    Curl().easySetopt(handle, CURLOPT_NOBODY, 1L);
  } else if (request.verb != "GET" && request.verb != "POST") {
    Curl().easySetopt(handle, CURLOPT_CUSTOMREQUEST, request.verb.c_str());
  }
  if (request.body) {
    const char* bytes = request.body->empty() ? "" : reinterpret_cast<const char*>(request.body->data());
    Curl().easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    Curl().easySetopt(handle, CURLOPT_POSTFIELDS, bytes);
  }
}

// The proxy the exchange goes through; none for a direct one.
bool UsesProxy(const HttpExchangeRequest& request) {
  return !request.proxy.empty() && !(request.proxyForHttpOnly && request.secure);
}

// The proxy as its parts (credentials apart, decoded), or none at all: an
// explicit empty proxy and bypass list keep the proxy environment variables out.
void SetProxy(CURL* handle, const std::optional<ProxyAddress>& proxy) {
  Curl().easySetopt(handle, CURLOPT_NOPROXY, "");
  if (!proxy) {
    Curl().easySetopt(handle, CURLOPT_PROXY, "");
    return;
  }
  const std::string address = ProxyShown(*proxy);
  Curl().easySetopt(handle, CURLOPT_PROXY, address.c_str());  // curl copies every string it is given
  if (proxy->hasCredentials) {
    Curl().easySetopt(handle, CURLOPT_PROXYUSERNAME, proxy->user.c_str());
    Curl().easySetopt(handle, CURLOPT_PROXYPASSWORD, proxy->password.c_str());
  }
}

// Cookies: the process-wide store, or none at all.
void SetCookieStore(CURL* handle, CurlRuntime& runtime, bool noCookies) {
  if (noCookies) {
    Curl().easySetopt(handle, CURLOPT_SHARE, runtime.withoutCookies.get());
  } else {
    Curl().easySetopt(handle, CURLOPT_SHARE, runtime.withCookieStore.get());
    Curl().easySetopt(handle, CURLOPT_COOKIEFILE, "");  // switches the cookie engine on, reads no file
  }
}

// What is fetched and how: the address as built, HTTP/1.1, redirects within http
// and https, the time limits, TLS verified.
void SetTransferRules(CURL* handle, CURLU* url, const HttpExchangeRequest& request) {
  Curl().easySetopt(handle, CURLOPT_CURLU, url);
  Curl().easySetopt(handle, CURLOPT_PATH_AS_IS, 1L);
  Curl().easySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easySetopt(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  Curl().easySetopt(handle, CURLOPT_FOLLOWLOCATION, request.noRedirect ? 0L : 1L);
  Curl().easySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easySetopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  Curl().easySetopt(handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  Curl().easySetopt(handle, CURLOPT_NOSIGNAL, 1L);

  Curl().easySetopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.limits.connect.count()));
  Curl().easySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.limits.lowSpeedBytesPerSecond));
  Curl().easySetopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.lowSpeedWindow.count()));

  Curl().easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.trustedCertificateFile.empty()) {
    Curl().easySetopt(handle, CURLOPT_CAINFO, request.trustedCertificateFile.c_str());  // copied by curl
  }
}

void SetCallbacks(CURL* handle, TransferState& state) {
  Curl().easySetopt(handle, CURLOPT_HEADERFUNCTION, &OnHeaderLine);
  Curl().easySetopt(handle, CURLOPT_HEADERDATA, &state);
  Curl().easySetopt(handle, CURLOPT_WRITEFUNCTION, &OnBodyData);
  Curl().easySetopt(handle, CURLOPT_WRITEDATA, &state);
  Curl().easySetopt(handle, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  Curl().easySetopt(handle, CURLOPT_XFERINFODATA, &state);
  Curl().easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
  Curl().easySetopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
}

// How the exchange ended, from curl's result code. curl reports both the
// connect limit and the low-speed limit as a time-out; which one fired shows in
// whether a connection was made. A stop ends the exchange as aborted whatever
// curl saw (a body sink waiting for the rate limit refuses its piece then).
TransferOutcome OutcomeOf(CURLcode code, const TransferState& state) {
  if (code != CURLE_OK && state.stopped) return TransferOutcome::kAborted;
  switch (code) {
    case CURLE_OK:
      return TransferOutcome::kComplete;
    case CURLE_ABORTED_BY_CALLBACK:
      return state.stopped ? TransferOutcome::kAborted : TransferOutcome::kFailed;
    case CURLE_WRITE_ERROR:
      return state.encodingRefused ? TransferOutcome::kFailed : TransferOutcome::kWriteFailed;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return TransferOutcome::kProxyUnreachable;
    case CURLE_COULDNT_CONNECT:  // with a proxy, curl connects to the proxy alone
      return state.throughProxy ? TransferOutcome::kProxyUnreachable : TransferOutcome::kRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
      return TransferOutcome::kRefused;
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0;
      Curl().easyGetinfo(state.handle, CURLINFO_CONNECT_TIME_T, &connected);
      if (connected > 0) return TransferOutcome::kStalled;
      return state.throughProxy ? TransferOutcome::kProxyUnreachable : TransferOutcome::kTimedOut;
    }
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
      return TransferOutcome::kCutShort;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferOutcome::kTooManyRedirects;
    default:
      return TransferOutcome::kFailed;
  }
}

}  // namespace

bool ProxySchemeSupported(std::string_view scheme) {
  return scheme == "http" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5" || scheme == "socks5h";
}

std::string SupportedProxySchemes() { return "http, socks4, socks4a, socks5 and socks5h"; }

void PrepareHttpClient() {
  if (ProcessCurlLibrary().functions) Runtime();
}

HttpExchangeResult PerformHttpExchange(const HttpExchangeRequest& request) {
  HttpExchangeResult result;
  if (const CurlLibrary& library = ProcessCurlLibrary(); !library.functions) {
    result.outcome = TransferOutcome::kClientUnavailable;
    result.failure = library.failure;
    return result;
  }
  if (request.sink == nullptr) {
    return result;
  }
  CurlRuntime& runtime = Runtime();
  const UrlHandle url = BuildAddress(request);
  if (!url) {
    return result;
  }
  std::optional<ProxyAddress> proxy;
  if (UsesProxy(request)) {
    proxy = ParseProxyAddress(request.proxy);
    if (!proxy || !ProxySchemeSupported(proxy->scheme)) return result;  // never direct instead
  }
  CURL* const handle = runtime.handles.Take();
  if (handle == nullptr) {
    return result;
  }
  result.opened = true;
  Curl().easyReset(handle);

  TransferState state;
  state.handle = handle;
  state.request = &request;
  state.throughProxy = proxy.has_value();

  SetCookieStore(handle, runtime, request.noCookies);
  SetTransferRules(handle, url.get(), request);
  SetProxy(handle, proxy);
  if (!request.agent.empty()) {
    Curl().easySetopt(handle, CURLOPT_USERAGENT, request.agent.c_str());
  }
  const HeaderList headerLines = HeaderLinesFor(request.headerBlock);
  Curl().easySetopt(handle, CURLOPT_HTTPHEADER, headerLines.get());
  SetVerbAndBody(handle, request);
  SetCallbacks(handle, state);

  const CURLcode code = request.stop.stop_requested() ? CURLE_ABORTED_BY_CALLBACK : Curl().easyPerform(handle);
  state.stopped = state.stopped || request.stop.stop_requested();
  result.outcome = OutcomeOf(code, state);

  // Nothing of this call stays reachable from the pooled handle.
  Curl().easySetopt(handle, CURLOPT_HTTPHEADER, nullptr);
  Curl().easySetopt(handle, CURLOPT_CURLU, nullptr);
  // curl 7.88 does not free its list of cookie files on reset; emptying it here
  // does (the shared store itself is untouched).
  Curl().easySetopt(handle, CURLOPT_COOKIEFILE, nullptr);
  runtime.handles.GiveBack(handle);

  result.headerBlock = state.heads.LastCompleteHead();
  result.status = state.heads.LastStatus();
  return result;
}

}  // namespace zorvika
