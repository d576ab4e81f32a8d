// zorvika-bench-site: the site the job benchmarks fetch from, as real sites
// serve (connections kept open): by default 5 listing pages of 20 videos, 2 to
// 8 MB each, 465 MB in all. Prints HOST:PORT once it listens, writes the
// videos' addresses one per line to --url-list (for the peers), and runs until
// SIGTERM or SIGINT; then writes to --request-log, one line a request in the
// order they came, the milliseconds since the first request and its path.
//
//   zorvika-bench-site [--address A] [--port P] [--advertise HOST]
//                      [--pages N] [--sizes-mb S1,S2,...] [--url-list FILE]
//                      [--request-log FILE]
//
// --sizes-mb gives the sizes of the videos of every page (in MB of 10^6 bytes,
// decimals allowed); --advertise the host the listing pages name (a client
// behind a relay may reach the site by another address than it listens on).
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_site.h"

namespace {

using zorvika::demo::SitePage;
using zorvika::demo::SiteVideo;

struct Options {
  zorvika::demo::SiteOptions site;
  int pages = 5;
  // Ten sizes of 46.5 MB in all, repeated: 20 videos a page make 93 MB.
  std::vector<double> sizesMb{2.1, 7.9, 3.4, 5.6, 2.8, 6.9, 4.2, 5.1, 3.7, 4.8,
                              2.1, 7.9, 3.4, 5.6, 2.8, 6.9, 4.2, 5.1, 3.7, 4.8};
  std::string urlList;
  std::string requestLog;
};

std::vector<double> ParseSizes(const std::string& list) {
  std::vector<double> sizes;
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ',')) sizes.push_back(std::stod(item));
  return sizes;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  options.site.keepAlive = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--address") options.site.address = value;
    else if (name == "--port") options.site.port = std::atoi(value.c_str());
    else if (name == "--advertise") options.site.advertisedAddress = value;
    else if (name == "--pages") options.pages = std::atoi(value.c_str());
    else if (name == "--sizes-mb") options.sizesMb = ParseSizes(value);
    else if (name == "--url-list") options.urlList = value;
    else if (name == "--request-log") options.requestLog = value;
    else throw std::runtime_error("unknown option " + name);
  }
  return options;
}

std::vector<SitePage> Pages(const Options& options) {
  std::vector<SitePage> pages;
  for (int number = 1; number <= options.pages; ++number) {
    SitePage page{number, {}};
    for (std::size_t i = 0; i < options.sizesMb.size(); ++i) {
      SiteVideo video;
      video.utf8Title = "p" + std::to_string(number) + "v" + std::to_string(i);
      video.size = static_cast<std::size_t>(std::llround(options.sizesMb[i] * 1e6));
      page.videos.push_back(video);
    }
    pages.push_back(page);
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  try {
    const Options options = ParseOptions(argc, argv);
    const std::vector<SitePage> pages = Pages(options);
    zorvika::demo::DemoSite site(pages, options.site);
    if (!options.urlList.empty()) {
      std::ofstream list(options.urlList);
      for (const SitePage& page : pages) {
        for (std::size_t i = 0; i < page.videos.size(); ++i) list << site.VideoAddress(page.number, static_cast<int>(i)) << '\n';
      }
    }
    std::printf("%s\n", site.HostPort().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    if (!options.requestLog.empty()) {
      std::vector<zorvika::demo::RequestRecord> requests = site.Requests();
      std::sort(requests.begin(), requests.end(),
                [](const auto& a, const auto& b) { return a.arrived < b.arrived; });
      std::ofstream log(options.requestLog);
      for (const zorvika::demo::RequestRecord& request : requests) {
        const std::chrono::duration<double, std::milli> since = request.arrived - requests.front().arrived;
        log << since.count() << ' ' << request.path << '\n';
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvika-bench-site: %s\n", error.what());
    return 1;
  }
  return 0;
}
