// Shared set-up of the batch tests: a fresh program directory, the in-memory
// controls, a job context with short retry pauses, and helpers to run a job
// against a loopback demo site and to look at what it left on disk.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "app/job_view/main_window_job.h"
#include "batch/job/memory_controls.h"
#include "core/text.h"
#include "core/text_printing.h"
#include "demo/demo_site.h"
#include "extract/codepage.h"

namespace zorvika::batchtest {

// Status texts of the result list's last column, in code page 936.
inline const Text kDownloading("\xCF\xC2\xD4\xD8\xD6\xD0");             // 下载中
inline const Text kDownloaded("\xCF\xC2\xD4\xD8\xCD\xEA");              // 下载完
inline const Text kDownloadFailed("\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC");  // 下载失败
inline const Text kSaveFailed("\xB1\xA3\xB4\xE6\xCA\xA7\xB0\xDC");      // 保存失败

// "下载视频" in UTF-8, the folder below the program directory.
inline const std::string kVideoFolderUtf8 = "\xE4\xB8\x8B\xE8\xBD\xBD\xE8\xA7\x86\xE9\xA2\x91";

// The saved index's file name, in 下载视频.
inline const std::string kIndexFileName = "zorvika-index.txt";

// A UTF-8 literal as std::string: U8(u8"海边").
inline std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

inline std::filesystem::path Utf8Path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Whether the file holds exactly the body the site serves for video `index` of
// page `page`; on failure says where it differs instead of printing the bytes.
inline ::testing::AssertionResult HoldsVideo(const std::filesystem::path& path, int page, int index,
                                             std::size_t size) {
  const std::string stored = ReadFile(path);
  const std::string served = demo::VideoBody(page, index, size);
  if (stored == served) return ::testing::AssertionSuccess();
  std::size_t offset = 0;
  while (offset < stored.size() && offset < served.size() && stored[offset] == served[offset]) ++offset;
  return ::testing::AssertionFailure() << path << " holds " << stored.size() << " bytes, the site served " << size
                                       << "; they differ from byte " << offset;
}

// A video of `size` bytes with a plain title, served at full speed.
inline demo::SiteVideo Video(const std::string& utf8Title, std::size_t size) {
  demo::SiteVideo video;
  video.utf8Title = utf8Title;
  video.size = size;
  return video;
}

// A site whose listing moves between two days as live sites do: on day 1,
// pages 10 and 11 list the videos d-00 to d-09, five a page; on day 2 the new
// videos n-00 and n-01 come on top, so that every older one moves two places
// down: d-03 and d-04 onto page 11, d-08 and d-09 onto page 12. Each video
// keeps its address (d-0i: /v/<10 + i/5>/<i%5>; n-0i: /v/20/<i>) and its size,
// 200000 + 1000 * i bytes (n-0i: 210000 + 1000 * i).
inline std::vector<demo::SitePage> MovingListing(int day) {
  std::vector<demo::SiteVideo> order;
  if (day >= 2) {
    for (int i = 0; i < 2; ++i) {
      demo::SiteVideo video = Video("n-0" + std::to_string(i), 210000 + 1000 * static_cast<std::size_t>(i));
      video.addressPage = 20;
      video.addressIndex = i;
      order.push_back(video);
    }
  }
  for (int i = 0; i < 10; ++i) {
    demo::SiteVideo video = Video("d-0" + std::to_string(i), 200000 + 1000 * static_cast<std::size_t>(i));
    video.addressPage = 10 + i / 5;
    video.addressIndex = i % 5;
    order.push_back(video);
  }
  std::vector<demo::SitePage> pages;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i % 5 == 0) pages.push_back(demo::SitePage{10 + static_cast<int>(i / 5), {}});
    pages.back().videos.push_back(order[i]);
  }
  return pages;
}

class BatchTest : public ::testing::Test {
 protected:
  // The program directory lies one level inside a sandbox of its own, so that a
  // file that escaped it would still be seen.
  void SetUp() override {
    std::random_device random;
    sandbox = std::filesystem::temp_directory_path() /
              ("zorvika-batch-test-" + std::to_string(random()) + std::to_string(random()));
    programDirectory = sandbox / "program";
    std::filesystem::create_directories(programDirectory);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(sandbox, ignored);
  }

  // The context of a job against `site`: pauses of 1 ms between the requests of
  // a video, the stop token of this fixture.
  BatchContext Context(const demo::DemoSite& site) const {
    BatchContext context;
    context.siteHost = Text(site.HostPort());
    context.programDirectory = programDirectory;
    context.retryPauses.assign(4, std::chrono::milliseconds(1));
    context.stop = stop.get_token();
    return context;
  }

  // Runs a whole job with the page boxes holding `first` and `last`.
  void RunJob(const demo::DemoSite& site, const Text& first, const Text& last) {
    controls.texts[kFirstPageBox.bytes()] = first;
    controls.texts[kLastPageBox.bytes()] = last;
    RunBatch(controls, Context(site));
  }

  std::filesystem::path PageFolder(const std::string& page) const {
    return programDirectory / Utf8Path(kVideoFolderUtf8) / Utf8Path(page);
  }

  // Every file in the sandbox but the saved index that every job keeps (its
  // own tests look at it) and the lock files that Windows keeps beside the
  // index and the archive, as UTF-8 paths relative to the program directory
  // ("../x" for one beside it), sorted.
  std::vector<std::string> FilesOnDisk() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox)) {
      if (!entry.is_directory() && entry.path() != programDirectory / Utf8Path(kVideoFolderUtf8) / kIndexFileName &&
          entry.path().extension() != ".lock") {
        std::u8string relative = entry.path().lexically_relative(programDirectory).generic_u8string();
        files.emplace_back(relative.begin(), relative.end());
      }
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  // The relative path of a video file of page `page`: 下载视频/<page>/<name>.
  static std::string VideoFile(const std::string& page, const std::string& utf8Name) {
    return kVideoFolderUtf8 + "/" + page + "/" + utf8Name;
  }

  std::filesystem::path sandbox;
  std::filesystem::path programDirectory;
  std::stop_source stop;
  MemoryControls controls;
};

}  // namespace zorvika::batchtest
