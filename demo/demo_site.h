// A small short-video site on 127.0.0.1 for the demo mode and the tests: listing
// pages at /video/<n> in UTF-8 with escaped Chinese titles, and generated video
// bodies at /v/<page>/<index> (placeholders: pseudo-random bytes, not a video a
// player opens). It runs in its own threads until destroyed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorvika::demo {

// One video of a listing page.
struct SiteVideo {
  // The title as the page shows it; the page's data-text attribute holds it
  // escaped (%uXXXX, \uXXXX, %XX).
  std::string utf8Title;
  // Bytes of the body served.
  std::size_t size = 0;
  // Test hooks, all off by default:
  // the first `shortResponses` requests get a complete body of 1000 bytes;
  int shortResponses = 0;
  // the next `cutResponses` requests announce `size` bytes but the connection
  // closes after half of them;
  int cutResponses = 0;
  // the body is sent at this rate (0: as fast as the connection takes it).
  std::size_t bytesPerSecond = 0;
  // Its address is /v/<addressPage>/<addressIndex>, which serves
  // VideoBody(addressPage, addressIndex, size); an addressIndex of -1 means
  // the page and place (from 0) it is listed at. A video that moves on the
  // listing keeps its address by naming where it was first listed.
  int addressPage = 0;
  int addressIndex = -1;
};

// One listing page, served at /video/<number>.
struct SitePage {
  int number = 0;
  std::vector<SiteVideo> videos;
};

// The page and place that name `video`'s address when listed at place `index`
// (from 0) of page `page`.
struct VideoKey {
  int page = 0;
  int index = 0;
  friend bool operator==(const VideoKey&, const VideoKey&) = default;
};
VideoKey AddressOf(const SiteVideo& video, int page, int index);

// The demo content: pages 1 to 3, a few videos each, Chinese titles, bodies of
// a few hundred KB, sent at about 1 MB/s so that progress can be seen.
std::vector<SitePage> DemoPages();

// Byte `offset` of the body of video `index` (from 0) of page `page` is a fixed
// function of the three: FillVideoBytes writes bytes [offset, offset + n).
void FillVideoBytes(int page, int index, std::uint64_t offset, char* out, std::size_t n);

// The whole body of that video at `size` bytes.
// VideoBody(1, 0, 300000) is what the site serves at /v/1/0 for a 300000-byte video.
std::string VideoBody(int page, int index, std::size_t size);

// The UTF-8 listing page that DemoSite serves for `page` with the given host and
// port in its video addresses.
std::string ListingPageHtml(const SitePage& page, const std::string& hostPort);

// One request the site answered, in arrival order.
struct RequestRecord {
  std::string path;
  // Body bytes announced (Content-Length) and actually handed to the connection.
  std::size_t bodyAnnounced = 0;
  std::size_t bodySent = 0;
  // True once the site has finished with the request (all sent, or gave up).
  bool finished = false;
  // The client's port: requests with the same one came over the same connection.
  int clientPort = 0;
  // When the site began to answer it, its head read whole.
  std::chrono::steady_clock::time_point arrived{};
};

// Where a site listens and how it treats its connections.
struct SiteOptions {
  std::string address = "127.0.0.1";  // the address it listens on
  int port = 0;                       // 0: a free port chosen by the system
  // The host its listing pages name in their video addresses; empty: the
  // address it listens on (a client behind a relay may reach it by another).
  std::string advertisedAddress;
  // Connections stay open for further requests and send without delay
  // (TCP_NODELAY), as on real sites. Off, each connection carries one request,
  // so that no idle one holds up the shutdown.
  bool keepAlive = false;
};

// Listing pages are served at /video/<n>: a page of `pages`, an empty listing
// for a number above the last page (as sites show past their end), 404 for
// any other number.
class DemoSite {
 public:
  // Listens on 127.0.0.1:port (0: a free port chosen by the system) and returns
  // once it accepts connections. Throws std::runtime_error when it cannot bind.
  explicit DemoSite(std::vector<SitePage> pages, int port = 0);
  // The same, as `options` say.
  DemoSite(std::vector<SitePage> pages, const SiteOptions& options);
  // Stops listening, ends running transfers and joins the server's threads.
  ~DemoSite();

  DemoSite(const DemoSite&) = delete;
  DemoSite& operator=(const DemoSite&) = delete;

  int Port() const;
  // "127.0.0.1:PORT" (the advertised address and the port), the site host to
  // give the batch job.
  std::string HostPort() const;
  // "http://127.0.0.1:PORT/v/<page>/<index>", as the listing names it.
  std::string VideoAddress(int page, int index) const;

  // Lists `pages` from now on, as a live site changes its listing between two
  // visits (a page above the last one lists no entry).
  void SetPages(std::vector<SitePage> pages);

  // Every request so far, in arrival order.
  std::vector<RequestRecord> Requests() const;
  // Waits until every request so far is finished; false after `timeoutMs`.
  bool WaitUntilIdle(int timeoutMs) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zorvika::demo
