// The typed fetch: how a transfer ended and with which status, the stop token
// (also before and during connecting), the progress observer, bodies handed to a
// sink, and certificate trust for TLS.
#include "web/fetch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/text_printing.h"
#include "web/loopback_servers.h"

namespace zorvika {
namespace {

using ::testing::StartsWith;
using testing::LoopbackHttpServer;
using testing::RawRecordingServer;

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Text T(const std::string& bytes) { return Text(std::string_view(bytes)); }

FetchRequest Get(const std::string& url) {
  FetchRequest request;
  request.url = T(url);
  return request;
}

// ---------------------------------------------------------------------------
// Outcome and status

TEST(Fetch, ReportsTheFinalStatusAndHeadAlongWithTheBody) {
  LoopbackHttpServer server;
  server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("no such page", "text/html");
  });
  server.server().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
    response.set_redirect("/missing");
  });
  server.Start();

  const FetchResponse response = Fetch(Get(server.Url("/moved")));

  EXPECT_TRUE(response.opened);
  EXPECT_EQ(response.outcome, TransferOutcome::kComplete);
  EXPECT_EQ(response.status, 404);
  ASSERT_TRUE(response.headerBlock.has_value());
  EXPECT_THAT(response.headerBlock->bytes(), StartsWith("HTTP/1.1 404 Not Found\r\n"));
  EXPECT_EQ(AsString(response.body), "no such page");
  EXPECT_FALSE(Succeeded(response));
}

TEST(Fetch, AnAddressWithoutHostIsNotOpened) {
  const FetchResponse response = Fetch(Get("http:///x"));
  EXPECT_FALSE(response.opened);
  EXPECT_EQ(response.outcome, TransferOutcome::kNotOpened);
  EXPECT_EQ(response.status, 0);
}

TEST(Fetch, APortNobodyListensOnIsRefused) {
  const FetchResponse response = Fetch(Get("http://127.0.0.1:" + std::to_string(testing::UnusedPort()) + "/"));
  EXPECT_TRUE(response.opened);
  EXPECT_EQ(response.outcome, TransferOutcome::kRefused);
  EXPECT_FALSE(response.headerBlock.has_value());
}

TEST(Fetch, ABodyShorterThanItsAnnouncedLengthIsCutShort) {
  RawRecordingServer server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly part");
  const FetchResponse response = Fetch(Get(server.Url("/v")));
  EXPECT_EQ(response.outcome, TransferOutcome::kCutShort);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(AsString(response.body), "only part");
}

// ---------------------------------------------------------------------------
// Body sink

// Records what a transfer hands to its sink.
class RecordingSink : public BodySink {
 public:
  void BeginResponse(const ResponseStart& response) override {
    ++responses;
    statuses.push_back(response.status);
    head = std::string(response.head);
    announced = response.expected;
    body.clear();
  }
  bool Append(const unsigned char* data, std::size_t size) override {
    if (refuseAfter >= 0 && body.size() + size > static_cast<std::size_t>(refuseAfter)) return false;
    body.append(reinterpret_cast<const char*>(data), size);
    return true;
  }

  int responses = 0;
  std::vector<int> statuses;  // of every response begun
  std::string head;           // of the last one
  std::int64_t announced = -2;
  std::string body;
  long refuseAfter = -1;
};

TEST(Fetch, ASinkReceivesOnlyTheFinalResponsesBody) {
  LoopbackHttpServer server;
  const std::string large(300000, 'v');
  server.server().Get("/video", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(large, "video/mp4");
  });
  server.server().Get("/old", [](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", "/video");
    response.set_content(std::string(1000, 'r'), "text/html");
  });
  server.Start();
  RecordingSink sink;
  FetchRequest request = Get(server.Url("/old"));
  request.sink = &sink;

  const FetchResponse response = Fetch(request);

  EXPECT_EQ(response.outcome, TransferOutcome::kComplete);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(sink.body, large);
  EXPECT_EQ(sink.announced, 300000);
  EXPECT_GE(sink.responses, 1);
  EXPECT_EQ(sink.statuses.back(), 200);
  EXPECT_TRUE(sink.head.starts_with("HTTP/1.1 200")) << sink.head;
  EXPECT_NE(sink.head.find("Content-Length: 300000\r\n"), std::string::npos) << sink.head;
  EXPECT_TRUE(sink.head.ends_with("\r\n\r\n")) << sink.head;
}

TEST(Fetch, ASinkThatRefusesAPieceEndsTheTransfer) {
  LoopbackHttpServer server;
  server.server().Get("/video", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(std::string(2000000, 'v'), "video/mp4");
  });
  server.Start();
  RecordingSink sink;
  sink.refuseAfter = 100000;
  FetchRequest request = Get(server.Url("/video"));
  request.sink = &sink;

  EXPECT_EQ(Fetch(request).outcome, TransferOutcome::kWriteFailed);
  EXPECT_LE(sink.body.size(), 100000u);
}

// ---------------------------------------------------------------------------
// TLS with a certificate the test makes (needs OpenSSL, which Debian does not
// build for Windows: left out there).

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
class TlsServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<LoopbackHttpServer>(std::make_unique<httplib::SSLServer>(
        certificate_.certificateFile().c_str(), certificate_.keyFile().c_str()));
    ASSERT_TRUE(server_->server().is_valid());
    server_->server().Get("/s", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("secure", "text/plain");
    });
    server_->Start();
  }

  testing::TestCertificate certificate_;
  std::unique_ptr<LoopbackHttpServer> server_;
};

TEST_F(TlsServer, UntrustedCertificateFailsWithoutAResponse) {
  const FetchResponse response = Fetch(Get(server_->Url("/s", true)));
  EXPECT_EQ(response.outcome, TransferOutcome::kFailed);
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(response.headerBlock.has_value());
}

TEST_F(TlsServer, TrustedCertificateGivesTheBodyOverTls) {
  // Any letter case of the scheme selects TLS.
  FetchRequest request = Get("HTTPS://127.0.0.1:" + std::to_string(server_->port()) + "/s");
  request.trustedCertificateFile = certificate_.certificateFile();
  const FetchResponse response = Fetch(request);
  EXPECT_EQ(AsString(response.body), "secure");
  EXPECT_EQ(response.status, 200);

  // The same address over plain http reaches no TLS server.
  EXPECT_TRUE(Fetch(Get("http://127.0.0.1:" + std::to_string(server_->port()) + "/s")).body.empty());
}
#endif  // CPPHTTPLIB_OPENSSL_SUPPORT

// ---------------------------------------------------------------------------
// Stop and progress

// Sends "first" at once, then holds the response open until released.
class SlowServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("first", 5);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!released_ && std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        sink.done();
        return true;
      });
    });
    server_.server().Get("/fast", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("fast", "text/plain");
    });
    server_.Start();
  }
  void TearDown() override { released_ = true; }

  std::atomic<bool> released_{false};
  LoopbackHttpServer server_;
};

TEST_F(SlowServer, AStopFromAnotherThreadEndsTheTransferPromptly) {
  std::atomic<bool> firstBytesArrived{false};
  std::stop_source stop;
  FetchRequest request = Get(server_.Url("/slow"));
  request.stop = stop.get_token();
  request.observer = [&](std::int64_t received, std::int64_t) {
    if (received > 0) firstBytesArrived = true;
  };
  auto transfer = std::async(std::launch::async, [&] { return Fetch(request); });
  while (!firstBytesArrived) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  stop.request_stop();

  // The server would hold the response for 40 s and the stall limit waits 30 s.
  ASSERT_EQ(transfer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const FetchResponse response = transfer.get();
  EXPECT_EQ(response.outcome, TransferOutcome::kAborted);
  EXPECT_EQ(AsString(response.body), "first");
  EXPECT_EQ(response.status, 200);

  // Other transfers are not touched by this token.
  EXPECT_EQ(AsString(Fetch(Get(server_.Url("/fast"))).body), "fast");
}

TEST_F(SlowServer, ATransferThatMakesNoHeadwayForTheWholeWindowHasStalled) {
  RawRecordingServer silent("", false);  // accepts, never answers
  for (const std::string& url : {server_.Url("/slow"), silent.Url("/x")}) {
    SCOPED_TRACE(url);
    FetchRequest request = Get(url);
    request.limits.lowSpeedWindow = std::chrono::seconds(1);

    const FetchResponse response = Fetch(request);

    EXPECT_EQ(response.outcome, TransferOutcome::kStalled);
  }
}

TEST_F(SlowServer, AStopBeforeTheRequestSendsNothing) {
  std::stop_source stop;
  stop.request_stop();
  FetchRequest request = Get(server_.Url("/fast"));
  request.stop = stop.get_token();

  const FetchResponse response = Fetch(request);

  EXPECT_EQ(response.outcome, TransferOutcome::kAborted);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.status, 0);
}

TEST(Fetch, AStopReachesATransferStillWaitingForTheTlsHandshake) {
  RawRecordingServer silent("", false);
  std::stop_source stop;
  FetchRequest request = Get(silent.Url("/x", true));
  request.stop = stop.get_token();
  auto transfer = std::async(std::launch::async, [&] { return Fetch(request); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  stop.request_stop();

  ASSERT_EQ(transfer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const FetchResponse response = transfer.get();
  EXPECT_EQ(response.outcome, TransferOutcome::kAborted);
  EXPECT_TRUE(response.body.empty());
}

TEST(Fetch, TheObserverSeesTheWholeBodyAndItsLength) {
  LoopbackHttpServer server;
  const std::string large(300000, 'v');
  server.server().Get("/video", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(large, "video/mp4");
  });
  server.Start();
  std::int64_t lastReceived = -1;
  std::int64_t lastExpected = -2;
  FetchRequest request = Get(server.Url("/video"));
  request.observer = [&](std::int64_t received, std::int64_t expected) {
    EXPECT_GE(received, lastReceived);
    lastReceived = received;
    lastExpected = expected;
  };

  const FetchResponse response = Fetch(request);

  EXPECT_EQ(response.body.size(), large.size());
  EXPECT_EQ(lastReceived, 300000);
  EXPECT_EQ(lastExpected, 300000);
}

}  // namespace
}  // namespace zorvika
