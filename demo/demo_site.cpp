/*
 * Serves a small listing site over cpp-httplib: listing pages are rendered as HTML with escaped
 * titles, and video bodies are pseudo-random bytes that depend only on the page, the place and the
 * byte offset, so a body streamed in chunks from any offset equals VideoBody. DemoSite::State
 * holds the pages, the server, its listener thread and the request records, with one mutex
 * guarding the pages and records. The two routes registered in the constructor call ServeListing
 * and ServeVideo on server threads; each request is recorded and waiters are notified. The
 * constructor returns only once the listener runs, and the destructor raises `stopping` before
 * stopping the server so that paced transfers end.
 */
#include "demo/demo_site.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <optional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace zorvika::demo {
namespace {

// The listing's download marker "下载视频" in UTF-8.
constexpr const char* kDownloadMarker = "\xE4\xB8\x8B\xE8\xBD\xBD\xE8\xA7\x86\xE9\xA2\x91";

// Bytes handed to the connection per step of a video body.
constexpr std::size_t kChunkBytes = 128 * 1024;

// Size of the body a short response gets.
constexpr std::size_t kShortBodyBytes = 1000;

// The bytes of a u8 literal are already UTF-8; only the pointer type changes.
std::string FromU8(const char8_t* text) {
  return std::string(reinterpret_cast<const char*>(text));
}

// splitmix64: a well-mixed 64-bit value for every input.
std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

std::uint64_t VideoSeed(int page, int index) {
  // Page in the high 32 bits, index in the low 32, so every pair gives a distinct input: page 1,
  // index 2 is 0x0000000100000002 before mixing.
  return Mix((std::uint64_t{static_cast<std::uint32_t>(page)} << 32) | static_cast<std::uint32_t>(index));
}

// The code points of well-formed UTF-8 (the site's own titles).
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the number of continuation bytes: 0xF0 and up three, 0xE0 and up two,
    // 0xC0 and up one.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask keeps the lead's payload bits. For 春 (E6 98 A5): 0x6, then (0x6<<6)|0x18, then
    // |0x25, giving 0x6625.
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    // The size check stops at the end of the string, so a cut-off sequence reads no byte past it.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += 1 + extra;
  }
  return points;
}

std::string Hex(unsigned value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(digits, '0');
  // Digits are filled from the right, four bits at a time: Hex(0x6625, 4) is "6625" and Hex(0x20,
  // 2) is "20".
  for (int k = digits - 1; k >= 0; --k, value >>= 4) text[k] = kDigits[value & 0xF];
  return text;
}

// The title as the data-text attribute holds it: letters, digits, "-", "_" and
// "." stay; other characters up to U+00FF become %XX; the rest become one
// escape per UTF-16 unit, %uXXXX or, for odd entries, \uXXXX.
std::string EscapeTitle(const std::string& utf8Title, int entryIndex) {
  // The introducer alternates by place on the page, so one listing mixes both escape forms.
  const std::string unitIntroducer = entryIndex % 2 == 0 ? "%u" : "\\u";
  std::string escaped;
  for (char32_t point : CodePoints(utf8Title)) {
    bool plain = (point >= '0' && point <= '9') || (point >= 'A' && point <= 'Z') || (point >= 'a' && point <= 'z') ||
                 point == '-' || point == '_' || point == '.';
    if (plain) {
      escaped += static_cast<char>(point);
    } else if (point <= 0xFF) {
      escaped.append("%").append(Hex(point, 2));
    } else if (point <= 0xFFFF) {
      escaped.append(unitIntroducer).append(Hex(point, 4));
    } else {
      // A code point above U+FFFF becomes a surrogate pair: for U+1F600 the offset is 0xF600,
      // which gives D83D and DE00.
      char32_t offset = point - 0x10000;
      escaped.append(unitIntroducer).append(Hex(0xD800 + (offset >> 10), 4));
      escaped.append(unitIntroducer).append(Hex(0xDC00 + (offset & 0x3FF), 4));
    }
  }
  return escaped;
}

// Replaces &, <, > and " so that the title can stand between tags and inside a double-quoted
// attribute.
std::string HtmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<SitePage> DemoPages() {
  // At 1 MiB/s, a 330000-byte video takes about 0.31 s.
  constexpr std::size_t kRate = 1024 * 1024;
  // Fields follow SiteVideo's order: no short or cut responses, the given rate, and addressIndex
  // left at -1, so each video is addressed where it is listed.
  auto video = [](const char8_t* title, std::size_t size) { return SiteVideo{FromU8(title), size, 0, 0, kRate}; };
  return {
      {1,
       {video(u8"春天的第一场雨", 330000), video(u8"猫咪和毛线球", 280000),
        video(u8"城市夜景延时摄影", 420000), video(u8"Vlog：周末去爬山", 250000)}},
      {2,
       {video(u8"海边日落", 300000), video(u8"手工包饺子", 360000), video(u8"小狗学会了握手", 240000)}},
      {3,
       {video(u8"古镇一日游", 390000), video(u8"吉他弹唱《晴天》", 310000), video(u8"健身第30天", 270000),
        video(u8"家常红烧肉做法", 350000)}},
  };
}

// Word number position/8 is Mix(seed + word number), read from its low byte up. A range that
// starts mid-word takes that word's tail first. With offset 5 and n 10, it takes bytes 5..7 of
// word 0, then bytes 0..6 of word 1, so splitting a range changes nothing.
void FillVideoBytes(int page, int index, std::uint64_t offset, char* out, std::size_t n) {
  const std::uint64_t seed = VideoSeed(page, index);
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t position = offset + done;
    const std::uint64_t word = Mix(seed + position / 8);
    const std::size_t inWord = position % 8;
    const std::size_t take = std::min<std::size_t>(8 - inWord, n - done);
    unsigned char bytes[8];
    for (int k = 0; k < 8; ++k) bytes[k] = static_cast<unsigned char>(word >> (8 * k));
    std::memcpy(out + done, bytes + inWord, take);
    done += take;
  }
}

std::string VideoBody(int page, int index, std::size_t size) {
  std::string body(size, '\0');
  FillVideoBytes(page, index, 0, body.data(), size);
  return body;
}

VideoKey AddressOf(const SiteVideo& video, int page, int index) {
  // An addressIndex below zero means the video's own place on the listing.
  return video.addressIndex < 0 ? VideoKey{page, index} : VideoKey{video.addressPage, video.addressIndex};
}

std::string ListingPageHtml(const SitePage& page, const std::string& hostPort) {
  const std::string number = std::to_string(page.number);
  // The navigation links point at number-1 and number+1 without checking that those pages exist.
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Zorvika demo " + number +
      "</title></head>\n<body>\n<nav><a href=\"/video/" + std::to_string(page.number - 1) + "\">&lt;</a> " + number +
      " <a href=\"/video/" + std::to_string(page.number + 1) + "\">&gt;</a></nav>\n<ul class=\"videos\">\n";
  for (std::size_t i = 0; i < page.videos.size(); ++i) {
    const SiteVideo& video = page.videos[i];
    html += "<li class=\"video\">\n  <span class=\"badge\">" + std::string(kDownloadMarker) + "</span>\n";
    html += "  <p class=\"title\" data-text=\"" + EscapeTitle(video.utf8Title, static_cast<int>(i)) + "\">" +
            HtmlText(video.utf8Title) + "</p>\n";
    // The href comes from AddressOf, so a video moved by SetPages keeps its old address. hostPort
    // carries the advertised host.
    const VideoKey address = AddressOf(video, page.number, static_cast<int>(i));
    html += "  <a href=\"http://" + hostPort + "/v/" + std::to_string(address.page) + "/" +
            std::to_string(address.index) + "\">mp4</a>\n</li>\n";
  }
  html += "</ul>\n</body></html>\n";
  return html;
}

// State lives on the heap behind a unique_ptr, so the route lambdas can hold a reference to it.
// pages, records and requestsPerVideo are read and changed only under `mutex`; stopping is atomic
// and is read without the lock.
struct DemoSite::State {
  std::vector<SitePage> pages;
  httplib::Server server;
  std::thread listener;
  int port = 0;
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RequestRecord> records;
  // Counts requests per requested address (page, index), which drives the short and cut test
  // hooks.
  std::map<std::pair<int, int>, int> requestsPerVideo;

  std::string advertisedAddress;

  std::string HostPort() const { return advertisedAddress + ":" + std::to_string(port); }

  // The listing of page `number` as it stands now: the page, or an empty one
  // above the last page; none for a page that does not exist.
  std::optional<SitePage> ListedPage(int number) const {
    std::lock_guard<std::mutex> lock(mutex);
    // With pages 1 to 3, number 5 gives an empty page 5, and 0 or -1 gives nullopt. With no pages
    // at all, every number gives nullopt.
    int lastPage = 0;
    for (const SitePage& page : pages) {
      // Returns a copy, so the caller can use it after the lock is released.
      if (page.number == number) return page;
      lastPage = std::max(lastPage, page.number);
    }
    if (!pages.empty() && number > lastPage) return SitePage{number, {}};
    return std::nullopt;
  }

  // The video whose address names `key`, wherever it is listed now.
  std::optional<SiteVideo> FindVideo(VideoKey key) const {
    std::lock_guard<std::mutex> lock(mutex);
    for (const SitePage& page : pages) {
      for (std::size_t i = 0; i < page.videos.size(); ++i) {
        // The first video found whose address matches wins.
        if (AddressOf(page.videos[i], page.number, static_cast<int>(i)) == key) return page.videos[i];
      }
    }
    return std::nullopt;
  }

  std::size_t Record(const httplib::Request& request, std::size_t announced, std::size_t sent, bool finished) {
    std::lock_guard<std::mutex> lock(mutex);
    records.push_back(
        RequestRecord{request.path, announced, sent, finished, request.remote_port, std::chrono::steady_clock::now()});
    changed.notify_all();
    // An index, not a reference: push_back may move the elements, but the index stays valid
    // because records only grow.
    return records.size() - 1;
  }

  void AddSent(std::size_t record, std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex);
    records[record].bodySent += bytes;
  }

  void Finish(std::size_t record) {
    std::lock_guard<std::mutex> lock(mutex);
    records[record].finished = true;
    changed.notify_all();
  }

  // 0 for the first request of this video, then 1, 2, ...
  int CountRequest(int page, int index) {
    std::lock_guard<std::mutex> lock(mutex);
    // Post-increment: the count before this request.
    return requestsPerVideo[{page, index}]++;
  }

  // Sleeps until `when` in short slices; false when the site is stopping.
  bool SleepUntil(std::chrono::steady_clock::time_point when) const {
    // Slices of at most 20 ms, so a raised `stopping` is seen within about that long.
    while (!stopping) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= when) return true;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(20), when - now));
    }
    return false;
  }

  void ServeListing(const httplib::Request& request, httplib::Response& response) {
    const int number = std::stoi(request.matches[1].str());
    const std::optional<SitePage> page = ListedPage(number);
    // A page that does not exist still gets an empty listing as its body, with status 404.
    const std::string html = ListingPageHtml(page ? *page : SitePage{number, {}}, HostPort());
    if (!page) response.status = 404;
    response.set_content(html, "text/html; charset=utf-8");
    Record(request, html.size(), html.size(), true);
  }

  void ServeVideo(const httplib::Request& request, httplib::Response& response) {
    const int pageNumber = std::stoi(request.matches[1].str());
    const int index = std::stoi(request.matches[2].str());
    const std::optional<SiteVideo> found = FindVideo(VideoKey{pageNumber, index});
    if (!found) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      // 9 is the length of "not found".
      Record(request, 9, 9, true);
      return;
    }
    const SiteVideo& video = *found;
    const int requestNumber = CountRequest(pageNumber, index);
    // With shortResponses 1 and cutResponses 1, request 0 gets 1000 bytes, request 1 gets half the
    // body, and request 2 onward get all of it.
    if (requestNumber < video.shortResponses) {
      // The min lets a video smaller than 1000 bytes send its whole body.
      response.set_content(VideoBody(pageNumber, index, std::min(kShortBodyBytes, video.size)), "video/mp4");
      const std::size_t length = response.body.size();
      Record(request, length, length, true);
      return;
    }
    const bool cut = requestNumber < video.shortResponses + video.cutResponses;
    // Recorded as announced but unfinished; the provider adds to bodySent and the releaser calls
    // Finish.
    const std::size_t record = Record(request, video.size, 0, false);
    StreamVideo(response, pageNumber, index, video, cut ? video.size / 2 : video.size, record);
  }

  // Sends the body of `video` up to `limit` bytes, paced when the video asks for
  // it; when `limit` is below the size the connection is closed there.
  void StreamVideo(httplib::Response& response, int pageNumber, int index, const SiteVideo& video, std::size_t limit,
                   std::size_t record) {
    // Shared, so the buffer lives on in the provider's copies, which the server calls after
    // StreamVideo returns.
    auto buffer = std::make_shared<std::string>(kChunkBytes, '\0');
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rate = video.bytesPerSecond;
    // At 1 MiB/s, rate/20 is 52428 bytes, about 50 ms of data per step. The clamp keeps each step
    // between 1 KiB and 128 KiB.
    const std::size_t chunkBytes = rate == 0 ? kChunkBytes : std::clamp<std::size_t>(rate / 20, 1024, kChunkBytes);
    // Content-Length is always the full size. When `limit` is smaller, the provider returns false
    // at `limit`, which ends the transfer short.
    response.set_content_provider(
        video.size, "video/mp4",
        [this, buffer, start, rate, chunkBytes, limit, pageNumber, index, record](
            std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          if (stopping || offset >= limit) return false;
          const std::size_t n = std::min({chunkBytes, length, limit - offset});
          if (rate != 0) {
            // The due time counts every byte sent after this chunk: at 1048576 bytes/s, reaching
            // 524288 bytes is due 500000 µs after the start.
            const auto due = start + std::chrono::microseconds((offset + n) * 1000000 / rate);
            if (!SleepUntil(due)) return false;
          }
          FillVideoBytes(pageNumber, index, offset, buffer->data(), n);
          if (!sink.write(buffer->data(), n)) return false;
          AddSent(record, n);
          return true;
        },
        [this, record](bool) { Finish(record); });
  }
};

// An immediately invoked lambda builds the options, so every other option keeps its default.
DemoSite::DemoSite(std::vector<SitePage> pages, int port) : DemoSite(std::move(pages), [port] {
  SiteOptions options;
  options.port = port;
  return options;
}()) {}

DemoSite::DemoSite(std::vector<SitePage> pages, const SiteOptions& options) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.pages = std::move(pages);
  state.advertisedAddress = options.advertisedAddress.empty() ? options.address : options.advertisedAddress;
  // The pattern allows negative page numbers, which ListedPage answers with nullopt unless they
  // are above the last page.
  state.server.Get(R"(/video/(-?\d+))", [&state](const httplib::Request& request, httplib::Response& response) {
    state.ServeListing(request, response);
  });
  state.server.Get(R"(/v/(-?\d+)/(\d+))", [&state](const httplib::Request& request, httplib::Response& response) {
    state.ServeVideo(request, response);
  });
  if (options.keepAlive) {
    state.server.set_keep_alive_max_count(1000);
    state.server.set_tcp_nodelay(true);  // as a web server keeping connections does: no wait for the last small segment
    state.server.set_keep_alive_timeout(1);  // the shutdown waits this long for an idle connection
  } else {
    // One request per connection, so no idle connection delays stop().
    state.server.set_keep_alive_max_count(1);
  }

  // A port of zero or below counts as failure in the check below.
  if (options.port == 0) {
    state.port = state.server.bind_to_any_port(options.address);
  } else if (state.server.bind_to_port(options.address, options.port)) {
    state.port = options.port;
  } else {
    state.port = -1;
  }
  if (state.port <= 0) throw std::runtime_error("demo site: cannot listen on " + options.address);

  // listen_after_bind blocks, so it runs on its own thread. The loop below polls every millisecond
  // for up to 10 s.
  state.listener = std::thread([&state] { state.server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!state.server.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      state.server.stop();
      state.listener.join();
      throw std::runtime_error("demo site: the server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

DemoSite::~DemoSite() {
  // `stopping` is set first so that sleeping providers return false and stop() is not held up by
  // paced transfers.
  state_->stopping = true;
  state_->server.stop();
  state_->listener.join();
}

void DemoSite::SetPages(std::vector<SitePage> pages) {
  // Requests already answered keep the copies they took; later requests see the new pages.
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->pages = std::move(pages);
}

int DemoSite::Port() const { return state_->port; }

std::string DemoSite::HostPort() const { return state_->HostPort(); }

std::string DemoSite::VideoAddress(int page, int index) const {
  return "http://" + HostPort() + "/v/" + std::to_string(page) + "/" + std::to_string(index);
}

std::vector<RequestRecord> DemoSite::Requests() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->records;
}

bool DemoSite::WaitUntilIdle(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // The predicate is checked again on each notify from Record or Finish. With no records it holds
  // at once.
  return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
    return std::all_of(state_->records.begin(), state_->records.end(),
                       [](const RequestRecord& record) { return record.finished; });
  });
}

}  // namespace zorvika::demo
