// A cut video goes on where it stopped: the next request asks for the rest
// with Range and If-Range, and the rest is appended only when the answer is a
// 206 that fits the body; any other answer gives a whole, correct file from a
// fresh request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/job/batch_fixture.h"
#include "batch/job/hostile_site.h"

namespace zorvika::batchtest {
namespace {

constexpr std::size_t kCutAt = 100 * 1024;

class ResumeTest : public BatchTest {
 protected:
  // Page 1 lists one video, "clip", of `size` bytes at /v/1/0.
  void ListClipOf(std::size_t size) {
    size_ = size;
    demo::SitePage page{1, {Video("clip", size)}};
    Reply listing;
    listing.body = demo::ListingPageHtml(page, site.HostPort());
    site.Script("/video/1", {listing});
  }

  std::string Body() const { return demo::VideoBody(1, 0, size_); }

  // The whole video with `validator` (a header line), as a first answer.
  Reply Whole(const std::string& validator, RangeReply ranges = RangeReply::kIgnored) const {
    Reply reply;
    reply.body = Body();
    reply.extraHeaders = validator;
    reply.ranges = ranges;
    return reply;
  }

  // The same, cut by a reset after kCutAt bytes.
  Reply CutShort(const std::string& validator) const {
    Reply reply = Whole(validator);
    reply.fault = Fault::kReset;
    reply.cutAfter = kCutAt;
    return reply;
  }

  void RunPageOne() {
    BatchContext context = Context(demo::DemoSite({}));
    context.siteHost = Text(site.HostPort());
    controls.texts[kFirstPageBox.bytes()] = "1";
    controls.texts[kLastPageBox.bytes()] = "1";
    RunBatch(controls, context);
  }

  // The clip was saved whole, with no other file beside it.
  ::testing::AssertionResult SavedWhole() const {
    if (FilesOnDisk() != std::vector<std::string>{VideoFile("1", "clip.mp4")}) {
      return ::testing::AssertionFailure() << "files: " << ::testing::PrintToString(FilesOnDisk());
    }
    return HoldsVideo(PageFolder("1") / "clip.mp4", 1, 0, size_);
  }

  std::size_t size_ = 0;
  HostileSite site;
};

const std::string kEtag = "ETag: \"v1\"\r\n";

// A large video cut early is resumed: only the rest is sent again.
TEST_F(ResumeTest, ALargeVideoCutEarlyGoesOnWhereItStopped) {
  ListClipOf(std::size_t{64} << 20);
  site.Script("/v/1/0", {CutShort(kEtag), Whole(kEtag, RangeReply::kServed)});
  RunPageOne();

  EXPECT_TRUE(SavedWhole());
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
  const std::vector<SeenRequest> seen = site.Seen("/v/1/0");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].range, "");
  EXPECT_TRUE(seen[1].range.starts_with("bytes=") && seen[1].range.ends_with("-")) << seen[1].range;
  EXPECT_EQ(seen[1].ifRange, "\"v1\"");
  const std::size_t resumedFrom = std::stoul(seen[1].range.substr(6));
  EXPECT_GT(resumedFrom, 0u);
  EXPECT_LE(resumedFrom, kCutAt);
  const std::size_t sent = seen[0].bodySent + seen[1].bodySent;
  EXPECT_GE(sent, size_);
  EXPECT_LE(sent, size_ + kCutAt);
}

struct AnswerCase {
  const char* name;
  std::vector<Reply> afterTheCut;  // the answers to the requests after the first, cut one
  std::vector<bool> askedForARange;  // of every request, the first included
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

class RangeAnswerTest : public ResumeTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RangeAnswerTest, GivesAWholeCorrectFile) {
  ListClipOf(3000000);
  std::vector<Reply> replies{CutShort(kEtag)};
  for (Reply reply : GetParam().afterTheCut) {
    reply.body = Body();
    replies.push_back(reply);
  }
  site.Script("/v/1/0", replies);
  RunPageOne();

  EXPECT_TRUE(SavedWhole());
  EXPECT_EQ(controls.CellHistory(1, 0, 3), (std::vector<Text>{kDownloading, kDownloaded}));
  std::vector<bool> askedForARange;
  for (const SeenRequest& request : site.Seen("/v/1/0")) askedForARange.push_back(!request.range.empty());
  EXPECT_EQ(askedForARange, GetParam().askedForARange);
}

Reply Answering(RangeReply ranges, const std::string& validator = kEtag) {
  Reply reply;
  reply.extraHeaders = validator;
  reply.ranges = ranges;
  return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RangeAnswerTest,
    ::testing::Values(
        AnswerCase{"Served", {Answering(RangeReply::kServed)}, {false, true}},
        // 200 with the whole body: the file starts again from nothing.
        AnswerCase{"RangeIgnored", {Answering(RangeReply::kIgnored)}, {false, true}},
        // Then a fresh request for the whole body.
        AnswerCase{"WrongContentRange", {Answering(RangeReply::kMisplaced), Answering(RangeReply::kIgnored)},
                   {false, true, false}},
        AnswerCase{"NotSatisfiable", {Answering(RangeReply::kNotSatisfiable), Answering(RangeReply::kIgnored)},
                   {false, true, false}},
        AnswerCase{"ChangedEtag",
                   {Answering(RangeReply::kServed, "ETag: \"v2\"\r\n"), Answering(RangeReply::kIgnored, "ETag: \"v2\"\r\n")},
                   {false, true, false}},
        // Cut again: the next request goes on from the new end.
        AnswerCase{"CutTwice", {[] {
                                  Reply reply = Answering(RangeReply::kServed);
                                  reply.fault = Fault::kReset;
                                  reply.cutAfter = 500000;
                                  return reply;
                                }(),
                                Answering(RangeReply::kServed)},
                   {false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResumeTest, ALastModifiedDateServesAsTheValidator) {
  ListClipOf(3000000);
  const std::string dated = "Last-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n";
  site.Script("/v/1/0", {CutShort(dated), Whole(dated, RangeReply::kServed)});
  RunPageOne();
  EXPECT_TRUE(SavedWhole());
  ASSERT_EQ(site.Seen("/v/1/0").size(), 2u);
  EXPECT_EQ(site.Seen("/v/1/0")[1].ifRange, "Tue, 01 Dec 2026 10:00:00 GMT");
}

// Without a validator nothing proves the rest belongs to the same body: the
// whole body is asked for again.
TEST_F(ResumeTest, WithoutAValidatorTheWholeBodyIsAskedForAgain) {
  ListClipOf(3000000);
  site.Script("/v/1/0", {CutShort(""), Whole("", RangeReply::kServed)});
  RunPageOne();
  EXPECT_TRUE(SavedWhole());
  ASSERT_EQ(site.Seen("/v/1/0").size(), 2u);
  EXPECT_EQ(site.Seen("/v/1/0")[1].range, "");
}

}  // namespace
}  // namespace zorvika::batchtest
