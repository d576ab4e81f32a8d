#include "batch/job/listing_scan.h"

#include "core/text_ops.h"
#include "extract/extraction.h"

namespace zorvika {

namespace {

const char kEntryMarker[] = "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5";  // 下载视频
const char kTitleStart[] = "data-text=\"";
const char kTitleEnd[] = "\"";
const char kAddressStart[] = "<a href=\"";
const char kAddressEnd[] = "\"";

// The next searches start this many bytes after the title's reported position
// (the title start marker's position plus the title's length).
constexpr int kStepAfterTitle = 3;

// FindText of one needle over one page, ignoring ASCII case, that remembers its
// last search. A search that starts at or after the last one's start, no later
// than where that one ended, and on a character the last walk also passed as a
// character start, walks the same characters and so has the same answer: a
// found position or -1. The scan repeats such searches (a page whose markers
// lack their attributes sends every pass to the same places), and answering
// them from memory keeps it linear in the page's size.
class RememberingSearch {
 public:
  RememberingSearch(const Text& page, const char* needle) : page_(page), needle_(needle) {}

  // FindText(page, needle, start, true).
  int From(int start) {
    const int from = start < 1 ? 1 : start;
    const bool sameWalk = remembered_ && from >= lastStart_ && (lastResult_ == -1 || from <= lastResult_) &&
                          StartsACharacter(lastStart_, from);
    if (!sameWalk) lastResult_ = FindText(page_, needle_, from, true);
    lastStart_ = from;
    remembered_ = true;
    return lastResult_;
  }

 private:
  // Whether `position` begins a character when the walk begins at `walkStart`.
  bool StartsACharacter(int walkStart, int position) const {
    int at = walkStart;
    while (at < position && at <= page_.length()) at = NextCharacter(page_, at);
    return at == position;
  }

  const Text& page_;
  const Text needle_;
  bool remembered_ = false;
  int lastStart_ = 0;
  int lastResult_ = -1;
};

// TextBetweenAt (all searches ignoring ASCII case) over remembering searches:
// the text between the start marker found from `startPos` and the next end
// marker after it, and the start marker's position plus that text's length.
TextWithPosition BetweenAt(const Text& page, RememberingSearch& start, int startLength, RememberingSearch& end,
                           int startPos) {
  const int startMarkerPos = start.From(startPos);
  if (startMarkerPos == -1) return TextWithPosition{Text(), -1};
  const int valueStart = startMarkerPos + startLength;
  const int endMarkerPos = end.From(valueStart);
  if (endMarkerPos == -1) return TextWithPosition{Text(), startMarkerPos};
  const Text value = TextMid(page, valueStart, endMarkerPos - valueStart);
  return TextWithPosition{value, startMarkerPos + value.length()};
}

}  // namespace

void ScanListing(const Text& pageText, const std::function<bool(const ListingEntry&)>& onEntry) {
  RememberingSearch entryMarker(pageText, kEntryMarker);
  RememberingSearch titleStart(pageText, kTitleStart);
  RememberingSearch titleEnd(pageText, kTitleEnd);
  RememberingSearch addressStart(pageText, kAddressStart);
  RememberingSearch addressEnd(pageText, kAddressEnd);
  const int titleStartLength = Text(kTitleStart).length();
  const int addressStartLength = Text(kAddressStart).length();

  // The number of entries is fixed up front; each pass yields one, whatever its
  // searches find. A missing marker gives -1, so the searches after it start
  // again near the top of the page.
  const int count = CountOccurrences(pageText, Text(kEntryMarker), false);
  int pos = 0;
  for (int sequence = 1; sequence <= count; ++sequence) {
    pos = entryMarker.From(pos);
    const TextWithPosition title = BetweenAt(pageText, titleStart, titleStartLength, titleEnd, pos);
    pos = title.position + kStepAfterTitle;
    const TextWithPosition address = BetweenAt(pageText, addressStart, addressStartLength, addressEnd, pos);
    if (!onEntry(ListingEntry{sequence, title.text, address.text})) return;
  }
}

std::vector<ListingEntry> ScanListing(const Text& pageText) {
  std::vector<ListingEntry> entries;
  ScanListing(pageText, [&entries](const ListingEntry& entry) {
    entries.push_back(entry);
    return true;
  });
  return entries;
}

}  // namespace zorvika
