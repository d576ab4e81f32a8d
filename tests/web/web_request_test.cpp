/*
 * Tests WebRequest by looking at exactly what arrives at loopback servers: RawRecordingServer
 * keeps each raw request for ParseRequest, and LoopbackHttpServer with httplib handlers serves
 * cookies, redirects and connection checks. The helpers filter header lines so that only the lines
 * WebRequest itself chooses are compared, leaving out Host, User-Agent and, on Windows, the lines
 * WinINet adds. The sections cover the request sent, the captured response head and cookies,
 * redirects and failures, then proxies. Expected values differ by platform where WinINet and curl
 * send differently.
 */
#include "web/web_request.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/text_ops.h"
#include "core/text_printing.h"
#include "test_platform.h"
#include "web/loopback_servers.h"
#include "web/request_headers.h"

namespace zorvika {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;
using testing::LoopbackHttpServer;
using testing::ParsedRequest;
using testing::ParseRequest;
using testing::RawRecordingServer;

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Text T(const std::string& bytes) { return Text(std::string_view(bytes)); }

// Matches "Name:" at the start of the line, case-sensitively, so "Hostname: x" does not count as
// Host and neither does "host: x"; a line equal to the bare name is too short to match.
bool IsNamed(const std::string& line, const std::string& name) {
  return line.size() > name.size() && line.compare(0, name.size() + 1, name + ":") == 0;
}

// Lines the platform's HTTP client adds on its own and no option turns off.
// WinINet sends "Connection: Keep-Alive" with every request and
// "Cache-Control: no-cache" with every POST; curl adds neither.
bool AddedByThePlatform(const std::string& line) {
#ifdef _WIN32
  return line == "Connection: Keep-Alive" || line == "Cache-Control: no-cache";
#else
  (void)line;
  return false;
#endif
}

// A received request's header lines without Host and User-Agent, which the
// client writes itself (from the address and the agent string), and without
// the lines the platform adds.
std::vector<std::string> LinesBesideHostAndAgent(const ParsedRequest& request) {
  // Keeps the received order, so ElementsAre checks the order the client sent.
  std::vector<std::string> lines;
  for (const std::string& line : request.headerLines) {
    if (!IsNamed(line, "Host") && !IsNamed(line, "User-Agent") && !AddedByThePlatform(line)) {
      lines.push_back(line);
    }
  }
  return lines;
}

std::vector<std::string> LinesNamed(const ParsedRequest& request, const std::string& name) {
  std::vector<std::string> lines;
  for (const std::string& line : request.headerLines) {
    if (IsNamed(line, name)) {
      lines.push_back(line);
    }
  }
  return lines;
}

// Splits on CRLF; a trailing CRLF adds no empty last line, but an empty line in the middle is
// kept: "a\r\n\r\nb" gives "a", "", "b".
std::vector<std::string> SplitBlock(const std::string& block) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < block.size()) {
    size_t end = block.find("\r\n", start);
    if (end == std::string::npos) end = block.size();
    lines.push_back(block.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

ParsedRequest OnlyRequest(RawRecordingServer& server) {
  const std::vector<std::string> requests = server.Requests();
  // Records a failure unless exactly one request arrived, yet still returns the last one, or an
  // empty request, so the checks that follow fail instead of crashing.
  EXPECT_EQ(requests.size(), 1u);
  return requests.empty() ? ParsedRequest() : ParseRequest(requests.back());
}

// ---------------------------------------------------------------------------
// What the server receives

TEST(WebRequest, ListingPageCallSendsTheDefaultRequestAndNothingElse) {
  RawRecordingServer server(RawRecordingServer::OkResponse("page"));
  const std::string url = server.Url("/video/2");

  // Only the address given: a GET with the default header lines and no cookies supplied.
  const Bytes body = WebRequest(T(url));

  EXPECT_EQ(AsString(body), "page");
  const ParsedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.requestLine, "GET /video/2 HTTP/1.1");
  EXPECT_THAT(request.headerLines,
              ::testing::IsSupersetOf({"Host: 127.0.0.1:" + std::to_string(server.port()),
                                       std::string("User-Agent: ") + kDefaultUserAgent}));
  // The three defaults besides Host and User-Agent go in this order, and the Referer is the
  // requested address itself.
  EXPECT_THAT(LinesBesideHostAndAgent(request),
              ElementsAre("Accept: */*", "Referer: " + url, "Accept-Language: zh-cn"));
  // Host, User-Agent and the three defaults make five, so the client sends no line beyond these.
  EXPECT_EQ(std::count_if(request.headerLines.begin(), request.headerLines.end(),
                          [](const std::string& line) { return !AddedByThePlatform(line); }),
            5);
  EXPECT_EQ(request.body, "");
}

TEST(WebRequest, MethodCodesPickTheVerbAndTheBody) {
  struct Case {
    int method;
    const char* verb;
    bool bodyTaken;  // the caller's empty body bytes receive the text's bytes
    bool bodySent;   // HEAD takes the body but does not send it
  };
  // Codes 0 to 7 pick the verbs in this order; 9 and -1 fall back to GET, which neither takes nor
  // sends the body.
  const std::vector<Case> cases = {
      {0, "GET", false, false},      {1, "POST", true, true},    {2, "HEAD", true, false},
      {3, "PUT", true, true},        {4, "OPTIONS", true, true}, {5, "DELETE", true, true},
      {6, "TRACE", true, true},      {7, "CONNECT", true, true}, {9, "GET", false, false},
      {-1, "GET", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    RawRecordingServer server;
    Bytes bodyBytes;
    Text headers;
    // The arguments, in the order these tests use them: address, method code, body text, cookies,
    // received cookies, header block, response head, no-redirect flag, body bytes, proxy, a merge
    // flag for cookies and a flag for the default header lines.
    const Bytes body =
        WebRequest(T(server.Url("/m")), c.method, "a=1", nullptr, nullptr, &headers, nullptr, false, &bodyBytes);

    const ParsedRequest request = OnlyRequest(server);
    EXPECT_EQ(request.requestLine, std::string(c.verb) + " /m HTTP/1.1");
    EXPECT_EQ(request.body, c.bodySent ? "a=1" : "");
    // WinINet announces an empty body on every request but GET, so its HEAD
    // says "Content-Length: 0"; curl sends no length without a body.
#ifdef _WIN32
    const bool emptyLengthSent = c.method == 2;
#else
    const bool emptyLengthSent = false;
#endif
    // Picks the expected Content-Length lines: "3" for the three sent bytes of "a=1", a zero
    // length for a Windows HEAD, otherwise none at all.
    EXPECT_EQ(LinesNamed(request, "Content-Length"),
              c.bodySent          ? std::vector<std::string>{"Content-Length: 3"}
              : emptyLengthSent   ? std::vector<std::string>{"Content-Length: 0"}
                                  : std::vector<std::string>{});
    // Every method but GET writes the body text's bytes into the caller's empty body bytes, HEAD
    // included, though HEAD sends none of them.
    EXPECT_EQ(AsString(bodyBytes), c.bodyTaken ? "a=1" : "");
    const bool post = c.method == 1;
    // Only POST adds the form Content-Type, both to the written-back block and on the wire,
    // exactly once.
    EXPECT_EQ(FindText(headers, "Content-Type: application/x-www-form-urlencoded") != -1, post);
    EXPECT_EQ(LinesNamed(request, "Content-Type").size(), post ? 1u : 0u);
    // A HEAD response has no body to read.
    EXPECT_EQ(AsString(body), c.method == 2 ? "" : "ok");
  }
}

TEST(WebRequest, PostWithoutBodySendsLengthZeroAndTheFormContentType) {
  RawRecordingServer server;
  const std::string url = server.Url("/form");
  Bytes bodyBytes;

  // An empty body text with POST still sends Content-Length: 0, and the body bytes stay empty
  // because there was nothing to take.
  WebRequest(T(url), 1, "", nullptr, nullptr, nullptr, nullptr, false, &bodyBytes);

  const ParsedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.requestLine, "POST /form HTTP/1.1");
  EXPECT_THAT(LinesBesideHostAndAgent(request),
              UnorderedElementsAre("Accept: */*", "Referer: " + url, "Accept-Language: zh-cn",
                                   "Content-Type: application/x-www-form-urlencoded", "Content-Length: 0"));
  EXPECT_EQ(request.body, "");
  EXPECT_TRUE(bodyBytes.empty());
}

TEST(WebRequest, BodyBytesGoBeforeBodyTextAndLargeBodiesGoWithoutExpect) {
  RawRecordingServer server;
  const std::string large(3000, 'x');
  Bytes bodyBytes(large.begin(), large.end());

  // Non-empty body bytes take the place of the body text "ignored"; the 3000 bytes go without an
  // Expect line, so the client does not wait for a 100 Continue, and PUT gets no form
  // Content-Type.
  WebRequest(T(server.Url("/upload")), 3, "ignored", nullptr, nullptr, nullptr, nullptr, false, &bodyBytes);

  const ParsedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.requestLine, "PUT /upload HTTP/1.1");
  EXPECT_EQ(request.body, large);
  EXPECT_THAT(LinesNamed(request, "Expect"), ::testing::IsEmpty());
  EXPECT_THAT(LinesNamed(request, "Content-Type"), ::testing::IsEmpty());
  EXPECT_EQ(AsString(bodyBytes), large);
}

TEST(WebRequest, CallerHeadersAreCompletedRecasedSentAndWrittenBack) {
  RawRecordingServer server;
  const std::string url = server.Url("/h?x=1");
  Text headers("x-token: 7\r\nUser-Agent: Agent/1");

  WebRequest(T(url), 0, "", nullptr, nullptr, &headers);

  const std::string expectedBlock =
      "X-Token: 7\r\nUser-Agent: Agent/1\r\nAccept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn";
  // The block is written back completed: names recased word by word ("x-token" becomes "X-Token"),
  // the caller's User-Agent kept in place of the default, the defaults appended after the caller's
  // lines, and no trailing CRLF.
  EXPECT_EQ(headers, T(expectedBlock));
  const ParsedRequest request = OnlyRequest(server);
  EXPECT_EQ(request.requestLine, "GET /h?x=1 HTTP/1.1");
  EXPECT_THAT(LinesNamed(request, "User-Agent"), ElementsAre("User-Agent: Agent/1"));
  std::vector<std::string> withoutHost;
  for (const std::string& line : request.headerLines) {
    if (!IsNamed(line, "Host") && !AddedByThePlatform(line)) withoutHost.push_back(line);
  }
  // On the wire the lines follow the written-back block in the same order, User-Agent included.
  EXPECT_THAT(withoutHost, ElementsAreArray(SplitBlock(expectedBlock)));
}

TEST(WebRequest, AgentTakenFromTheWholeBlockEndsAtItsFirstLineBreak) {
  RawRecordingServer server;
  // "user-agent:Foo" has no ": ", so it leaves the block, and the agent is the
  // rest of the block after its first colon: "Foo\r\nX-A: 1".
  Text headers("user-agent:Foo\r\nX-A: 1");

  // Merge on and default header lines off, so the block alone decides what goes out beside Host.
  WebRequest(T(server.Url("/agent")), 0, "", nullptr, nullptr, &headers, nullptr, false, nullptr, "", true, false);

  const ParsedRequest request = OnlyRequest(server);
  // Only the part of the agent before its first line break is sent, and X-A still goes out as its
  // own line.
  EXPECT_THAT(LinesNamed(request, "User-Agent"), ElementsAre("User-Agent: Foo"));
  EXPECT_THAT(LinesNamed(request, "X-A"), ElementsAre("X-A: 1"));
}

TEST(WebRequest, WithoutDefaultHeadersOnlyTheCallersLinesGo) {
  RawRecordingServer server;
  Text headers("x-empty: \r\nx-b: 2\r\nno colon here");

  WebRequest(T(server.Url("/plain")), 0, "", nullptr, nullptr, &headers, nullptr, false, nullptr, "", true, false);

  // "no colon here" has no ": " and is dropped, while the empty value keeps its "Name: " in the
  // written-back block.
  EXPECT_EQ(headers, Text("X-Empty: \r\nX-B: 2"));
  // No Accept of the client's own. An empty value goes out as "Name:" through
  // curl (which drops the trailing space), as given through WinINet.
#ifdef _WIN32
  const std::string emptyValueLine = "X-Empty: ";
#else
  const std::string emptyValueLine = "X-Empty:";
#endif
  EXPECT_THAT(LinesBesideHostAndAgent(OnlyRequest(server)), ElementsAre(emptyValueLine, "X-B: 2"));
}

TEST(WebRequest, PathIsSentAsGivenWithUnsafeBytesEscaped) {
  RawRecordingServer server;

  // "/a/../B c", the two GBK bytes of one character, a tab, and a query with a space.
  WebRequest(T(server.Url("/a/../B c\xB0\xA1\t?q=1 2")));

  // WinINet resolves the dot segments of every path it is given (as a browser
  // does: the same resource); curl sends the path as it is.
#ifdef _WIN32
  const std::string path = "/B%20c%b0%a1%09?q=1%202";
#else
  const std::string path = "/a/../B%20c%b0%a1%09?q=1%202";
#endif
  // Unsafe bytes become lowercase percent escapes: the space %20, the two high bytes %b0%a1, the
  // tab %09; "?" stays as the query separator and the query's space is escaped too.
  EXPECT_EQ(OnlyRequest(server).requestLine, "GET " + path + " HTTP/1.1");
}

// ---------------------------------------------------------------------------
// Response head and cookies the server set

TEST(WebRequest, ResponseHeadIsCapturedAndItsSetCookieLinesGathered) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nSet-Cookie: sid=1; path=/\r\nSet-Cookie: a=b\r\nContent-Length: 2\r\n"
      "Connection: close\r\n\r\n";
  RawRecordingServer server(head + "ok");
  Text receivedCookies("old");
  Text responseHeaders;
  Text cookies;  // supplied and not merged: gathered cookies come back as they are, the store stays out

  // Merge off with supplied cookies: the received cookies are replaced, not appended to "old", by
  // each Set-Cookie's name=value joined with "; ", attributes such as path dropped.
  const Bytes body = WebRequest(T(server.Url("/c")), 0, "", &cookies, &receivedCookies, nullptr, &responseHeaders,
                                false, nullptr, "", false);

  EXPECT_EQ(AsString(body), "ok");
  // The captured head is the whole head as received, its closing blank line included.
  EXPECT_EQ(responseHeaders, T(head));
  EXPECT_EQ(receivedCookies, Text("sid=1; a=b"));
}

TEST(WebRequest, ResponseHeadLinesEndInCrLfWhateverTheServerUsed) {
  RawRecordingServer server("HTTP/1.1 200 OK\nSet-Cookie: x=1\nContent-Length: 2\nConnection: close\n\nok");
  Text responseHeaders;
  Text cookies;

  // The response is written with bare LF line ends, and the captured head is compared below with
  // each line ending in CRLF.
  WebRequest(T(server.Url("/lf")), 0, "", &cookies, nullptr, nullptr, &responseHeaders);

  EXPECT_EQ(responseHeaders,
            Text("HTTP/1.1 200 OK\r\nSet-Cookie: x=1\r\nContent-Length: 2\r\nConnection: close\r\n\r\n"));
}

TEST(WebRequest, ResponseHeadOf5000BytesOrMoreIsNotCaptured) {
  struct Case {
    size_t headSize;
    bool captured;
  };
  // 4999 bytes are captured and 5000 are not, so the limit lies between them; an uncaptured head
  // also empties the received cookies though it held a Set-Cookie, while the body is still read.
  for (const Case c : {Case{4999, true}, Case{5000, false}, Case{20000, false}}) {
    SCOPED_TRACE(c.headSize);
    // Padded with lines of at most 1000 bytes: Wine's WinINet cuts a header
    // line after 4 KB, which a head of this size does not need.
    const std::string start = "HTTP/1.1 200 OK\r\nSet-Cookie: k=v\r\nContent-Length: 4\r\nConnection: close\r\n";
    const std::string end = "\r\n";
    std::string head = start;
    // Each pad line is "X-Pad: " plus line - 9 bytes plus CRLF, exactly line bytes. For 4999 the
    // four fixed lines take 72 bytes and the end 2, so 4925 are left: four lines of 1000, then one
    // of 925.
    while (head.size() + end.size() < c.headSize) {
      const std::size_t left = c.headSize - head.size() - end.size();
      // The last line takes what is left, at least "X-Pad: " and a few bytes.
      const std::size_t line = left <= 1000 ? left : (left < 1012 ? left - 500 : 1000);
      head += "X-Pad: " + std::string(line - 9, 'p') + "\r\n";
    }
    head += end;
    ASSERT_EQ(head.size(), c.headSize);
    RawRecordingServer server(head + "body");
    Text receivedCookies("old");
    Text responseHeaders;
    Text cookies;

    const Bytes body = WebRequest(T(server.Url("/big-head")), 0, "", &cookies, &receivedCookies, nullptr,
                                  &responseHeaders, false, nullptr, "", false);

    EXPECT_EQ(AsString(body), "body");
    EXPECT_EQ(responseHeaders, c.captured ? T(head) : BlankText(5000));
    EXPECT_EQ(receivedCookies, c.captured ? Text("k=v") : Text());
  }
}

class CookieServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Echoes the Cookie lines it received; /store paths also set a cookie that
    // only /store paths get back, so other tests never see it.
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
      // Echoes the Cookie value, a bar and the number of Cookie lines: "a=1|1", or "|0" when none
      // came.
      response.set_content(request.get_header_value("Cookie") + "|" +
                               std::to_string(request.get_header_value_count("Cookie")),
                           "text/plain");
    };
    server_.server().Get("/store/set", [](const httplib::Request&, httplib::Response& response) {
      // Path=/store keeps this cookie away from /merge, so only /store requests can carry it back.
      response.set_header("Set-Cookie", "stored=s1; Path=/store");
      response.set_content("set", "text/plain");
    });
    server_.server().Get("/store/echo", echo);
    server_.server().Get("/merge", [echo](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Set-Cookie", "b=3; Path=/store");
      echo(request, response);
    });
    server_.Start();
  }

  std::string Url(const std::string& path) { return server_.Url(path); }

  LoopbackHttpServer server_;
};

TEST_F(CookieServer, WithoutCookiesTheProcessStoreSendsWhatAnEarlierResponseSet) {
  Text receivedCookies;
  // A null cookies argument uses the process-wide store, which keeps what this response sets;
  // receivedCookies still gets the plain gathered value.
  EXPECT_EQ(AsString(WebRequest(T(Url("/store/set")), 0, "", nullptr, &receivedCookies)), "set");
  EXPECT_EQ(receivedCookies, Text("stored=s1"));  // gathered, no merge

  EXPECT_EQ(AsString(WebRequest(T(Url("/store/echo")))), "stored=s1|1");

  // Supplied cookies, even empty ones, leave the store out.
  Text cookies;
  // Supplied cookies, even empty ones, keep the store out, so neither the Cookie value nor the
  // line itself is sent: "|0".
  EXPECT_EQ(AsString(WebRequest(T(Url("/store/echo")), 0, "", &cookies)), "|0");
}

TEST_F(CookieServer, SuppliedCookiesAreSentMergedAndNotStored) {
  Text cookies("a=1; b=2");
  Text receivedCookies;
  Text headers;

  // The supplied cookies go as one Cookie line, which ends the written-back header block.
  const Bytes body = WebRequest(T(Url("/merge")), 0, "", &cookies, &receivedCookies, &headers);

  EXPECT_EQ(AsString(body), "a=1; b=2|1");
  EXPECT_THAT(headers.bytes(), ::testing::EndsWith("\r\nCookie: a=1; b=2"));
  // The merge lets the new b=3 replace b=2 and puts the new cookies first: "b=3; a=1", in both
  // outputs.
  EXPECT_EQ(cookies, Text("b=3; a=1"));
  EXPECT_EQ(receivedCookies, Text("b=3; a=1"));
  // The store did not keep b=3 (its path would have sent it here).
  EXPECT_THAT(AsString(WebRequest(T(Url("/store/echo")))), ::testing::Not(HasSubstr("b=3")));
}

TEST_F(CookieServer, SuppliedEmptyCookiesSendNoCookieLineAndReceiveTheMerge) {
  Text cookies;
  Text receivedCookies;

  const Bytes body = WebRequest(T(Url("/merge")), 0, "", &cookies, &receivedCookies);

  // Empty supplied cookies send no Cookie line at all, yet the merge still writes b=3 back into
  // both outputs.
  EXPECT_EQ(AsString(body), "|0");
  EXPECT_EQ(cookies, Text("b=3"));
  EXPECT_EQ(receivedCookies, Text("b=3"));
}

TEST_F(CookieServer, WithoutMergeTheCallersCookiesStayAsTheyWere) {
  Text cookies("a=1; b=2");
  Text receivedCookies;

  // The merge flag is false: the caller's cookies stay untouched and the received cookies hold
  // only the response's b=3.
  WebRequest(T(Url("/merge")), 0, "", &cookies, &receivedCookies, nullptr, nullptr, false, nullptr, "", false);

  EXPECT_EQ(cookies, Text("a=1; b=2"));
  EXPECT_EQ(receivedCookies, Text("b=3"));
}

// Four threads each set and echo ten times; every echo must hold exactly one stored cookie, so
// concurrent use of the store neither loses the cookie nor sends it twice.
TEST_F(CookieServer, TheStoreServesRequestsOnSeveralThreadsAtOnce) {
  std::vector<std::future<std::string>> results;
  for (int thread = 0; thread < 4; ++thread) {
    results.push_back(std::async(std::launch::async, [this] {
      std::string bodies;
      for (int i = 0; i < 10; ++i) {
        WebRequest(T(Url("/store/set")));
        bodies += AsString(WebRequest(T(Url("/store/echo")))) + ";";
      }
      return bodies;
    }));
  }
  std::string expected;
  for (int i = 0; i < 10; ++i) expected += "stored=s1|1;";
  for (auto& result : results) {
    EXPECT_EQ(result.get(), expected);
  }
}

// ---------------------------------------------------------------------------
// Redirects, connections, failures

class RedirectServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/from", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/to", 302);
      response.set_content("moved", "text/plain");
    });
    server_.server().Get("/to", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("arrived", "text/plain");
    });
    server_.Start();
  }
  LoopbackHttpServer server_;
};

TEST_F(RedirectServer, RedirectsAreFollowedToTheFinalResponse) {
  Text responseHeaders;
  // With the no-redirect flag false, the head returned belongs to the final 200 response, not to
  // the 302.
  const Bytes body = WebRequest(T(server_.Url("/from")), 0, "", nullptr, nullptr, nullptr, &responseHeaders);
  EXPECT_EQ(AsString(body), "arrived");
  EXPECT_THAT(responseHeaders.bytes(), StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(responseHeaders.bytes(), ::testing::Not(HasSubstr("Location")));
}

TEST_F(RedirectServer, NoRedirectReturnsTheRedirectResponseItself) {
  Text responseHeaders;
  // The no-redirect flag set, so the 302 itself is the answer, its body and Location included.
  const Bytes body = WebRequest(T(server_.Url("/from")), 0, "", nullptr, nullptr, nullptr, &responseHeaders, true);
  EXPECT_EQ(AsString(body), "moved");
  EXPECT_THAT(responseHeaders.bytes(), StartsWith("HTTP/1.1 302 Found\r\n"));
  EXPECT_THAT(responseHeaders.bytes(), HasSubstr("\r\nLocation: /to\r\n"));
}

TEST(WebRequest, RedirectsToOtherSchemesAreNotFollowed) {
  RawRecordingServer elsewhere("", false);
  LoopbackHttpServer server;
  const std::string target = "ftp://127.0.0.1:" + std::to_string(elsewhere.port()) + "/x";
  server.server().Get("/to-ftp", [&](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(target, 302);
  });
  server.Start();

  Text responseHeaders;
  WebRequest(T(server.Url("/to-ftp")), 0, "", nullptr, nullptr, nullptr, &responseHeaders);

  // No connection reached the ftp address, and the 302 stays the final response.
  EXPECT_EQ(elsewhere.ConnectionsAccepted(), 0);
  EXPECT_THAT(responseHeaders.bytes(), StartsWith("HTTP/1.1 302 Found\r\n"));
}

TEST(WebRequest, ARedirectLoopEndsAfterTwentyHops) {
  LoopbackHttpServer server;
  std::atomic<int> hits{0};
  server.server().Get("/loop", [&](const httplib::Request&, httplib::Response& response) {
    ++hits;
    response.set_redirect("/loop", 302);
  });
  server.Start();

  WebRequest(T(server.Url("/loop")));

  // The first request and twenty redirects reach the handler; the twenty-first Location is not
  // followed.
  EXPECT_EQ(hits, 21);  // the first request and twenty redirects
}

TEST(WebRequest, ConsecutiveRequestsToOneHostReuseTheConnection) {
  LoopbackHttpServer server;
  std::mutex mutex;
  std::vector<int> clientPorts;
  server.server().Get("/port", [&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex);
    clientPorts.push_back(request.remote_port);
    response.set_content("p", "text/plain");
  });
  server.Start();

  WebRequest(T(server.Url("/port")));
  WebRequest(T(server.Url("/port")));

  std::lock_guard<std::mutex> lock(mutex);
  ASSERT_EQ(clientPorts.size(), 2u);
  // The same client port on both requests shows the second went over the first one's connection.
  EXPECT_EQ(clientPorts[0], clientPorts[1]);
}

TEST(WebRequest, UnreachableServerGivesNothingButStillWritesBack) {
  const std::string url = "http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/x";
  Text headers("X-A: 1");
  Text receivedCookies("old");
  Text responseHeaders("old");
  Bytes bodyBytes;

  // A failed connection still completes and writes back the header block, POST form type included,
  // and fills the body bytes, while the response head becomes BlankText(5000) and the received
  // cookies are emptied.
  const Bytes body = WebRequest(T(url), 1, "q=1", nullptr, &receivedCookies, &headers, &responseHeaders, false,
                                &bodyBytes);

  EXPECT_TRUE(body.empty());
  EXPECT_EQ(responseHeaders, BlankText(5000));
  EXPECT_EQ(receivedCookies, Text());
  EXPECT_EQ(headers, T("X-A: 1\r\nAccept: */*\r\nReferer: " + url +
                       "\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded"));
  EXPECT_EQ(AsString(bodyBytes), "q=1");

  // A merge still takes place when asked for.
  Text cookies("a = 1");
  WebRequest(T(url), 0, "", &cookies, &receivedCookies);
  // With no response at all the merge still normalizes the supplied cookies, "a = 1" becoming
  // "a=1".
  EXPECT_EQ(cookies, Text("a=1"));
  EXPECT_EQ(receivedCookies, Text("a=1"));
}

TEST(WebRequest, AddressWithoutHostIsNotOpenedAndChangesNothing) {
  Text headers("X-A: 1");
  Text responseHeaders("old");
  Text cookies("a=1");

  const Bytes body = WebRequest("http:///x", 0, "", &cookies, nullptr, &headers, &responseHeaders);

  EXPECT_TRUE(body.empty());
  EXPECT_EQ(headers, Text("X-A: 1"));
  EXPECT_EQ(responseHeaders, Text("old"));
  EXPECT_EQ(cookies, Text("a=1"));
}

// ---------------------------------------------------------------------------
// Proxy

TEST(WebRequest, ProxyServesHttpAddresses) {
  RawRecordingServer proxy;
  // A proxy given as host:port without a scheme; the proxy receives the absolute address and
  // answers with the recording server's default "ok" body.
  const Bytes body = WebRequest("http://media.test/v/1", 0, "", nullptr, nullptr, nullptr, nullptr, false, nullptr,
                                T("127.0.0.1:" + std::to_string(proxy.port())));
  EXPECT_EQ(AsString(body), "ok");
  const ParsedRequest request = OnlyRequest(proxy);
  // WinINet writes the port into the absolute address even when it is the
  // scheme's own (the same address to the proxy); curl leaves it out.
#ifdef _WIN32
  EXPECT_EQ(request.requestLine, "GET http://media.test:80/v/1 HTTP/1.1");
#else
  EXPECT_EQ(request.requestLine, "GET http://media.test/v/1 HTTP/1.1");
#endif
  EXPECT_THAT(request.headerLines, ::testing::Contains("Host: media.test"));
}

TEST(WebRequest, ProxyServesHttpsAddressesThroughATunnel) {
  // The proxy refuses the CONNECT with a 403, so no tunnel opens and the body stays empty.
  RawRecordingServer proxy("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  const Bytes body = WebRequest("https://media.test/v/1", 0, "", nullptr, nullptr, nullptr, nullptr, false, nullptr,
                                T("127.0.0.1:" + std::to_string(proxy.port())));
  EXPECT_TRUE(body.empty());
  EXPECT_EQ(OnlyRequest(proxy).requestLine, "CONNECT media.test:443 HTTP/1.1");
}

TEST(WebRequest, EmptyProxyIgnoresProxyEnvironmentVariables) {
  RawRecordingServer proxy;
  RawRecordingServer server(RawRecordingServer::OkResponse("direct"));
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy.port());
  for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY"}) {
    testing_platform::SetEnvironment(name, proxyUrl);
  }

  // The default empty proxy: the request must go direct even with all three proxy variables set.
  const Bytes body = WebRequest(T(server.Url("/d")));

  // The variables are removed right after the call, before any check, so later tests run without
  // them.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "ALL_PROXY"}) {
    testing_platform::UnsetEnvironment(name);
  }
  EXPECT_EQ(AsString(body), "direct");
  EXPECT_TRUE(proxy.Requests().empty());
}

}  // namespace
}  // namespace zorvika
