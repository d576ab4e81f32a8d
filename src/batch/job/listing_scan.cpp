#include "batch/job/listing_scan.h"

#include <algorithm>
#include <string_view>

#include "core/text_walk.h"

namespace zorvika {

namespace {

using text_walk::FindCharWise;
using text_walk::IsCharStart;
using text_walk::kNotFound;
using text_walk::Needle;
using text_walk::PrepareNeedle;

constexpr std::string_view kEntryMarker = "\xCF\xC2\xD4\xD8\xCA\xD3\xC6\xB5";  // 下载视频
constexpr std::string_view kTitleStart = "data-text=\"";
constexpr std::string_view kTitleEnd = "\"";
constexpr std::string_view kAddressStart = "<a href=\"";
constexpr std::string_view kAddressEnd = "\"";

// The next searches start this many bytes after the title's reported position
// (the title start marker's position plus the title's length).
constexpr std::size_t kStepAfterTitle = 3;

// Everything below works on 0-based offsets; a 1-based position p of the text
// operations (FindText and the like) is the offset p - 1.

// FindText(page, needle, start, true) of one needle over one page, as an offset,
// that remembers its last search. A search that starts at or after the last
// one's start, no later than where that one ended, and on a character the last
// walk also passed as a character start, walks the same characters and so has
// the same answer. The scan repeats such searches (a page whose markers lack
// their attributes sends every pass to the same places), and answering them from
// memory keeps it linear in the page's size.
class RememberingSearch {
 public:
  RememberingSearch(std::string_view page, std::string_view needle)
      : page_(page), needle_(PrepareNeedle(needle, true)) {}

  // The first offset at or after `from`, walking character-wise from `from`,
  // where the needle stands (ASCII case ignored); kNotFound when there is none.
  std::size_t From(std::size_t from) {
    if (from >= page_.size()) return kNotFound;  // nothing left to search
    std::size_t knownStart = lastStart_;
    const bool sameWalk = remembered_ && from >= lastStart_ && (lastResult_ == kNotFound || from <= lastResult_) &&
                          IsCharStart(page_, knownStart, from);
    if (!sameWalk) lastResult_ = FindCharWise(page_, from, page_.size(), needle_);
    lastStart_ = from;
    remembered_ = true;
    return lastResult_;
  }

 private:
  std::string_view page_;
  Needle needle_;
  bool remembered_ = false;
  std::size_t lastStart_ = 0;
  std::size_t lastResult_ = kNotFound;
};

// The download markers of the page walked character-wise from its first byte,
// found one after the other as the scan needs them: they tell how many entries
// the page has (CountOccurrences of the marker) and answer the marker searches
// that start on a character of that walk, so the page is searched for markers
// once. The marker is four two-byte characters (no ASCII letter, so case plays no
// part), and two of them at character starts never overlap.
class MarkerWalk {
 public:
  explicit MarkerWalk(std::string_view page)
      : page_(page), marker_(PrepareNeedle(kEntryMarker, false)), other_(page, kEntryMarker) {}

  // Whether the page has at least `count` markers.
  bool HasAtLeast(std::size_t count) {
    while (found_.size() < count && FindNext()) {
    }
    return found_.size() >= count;
  }

  // FindText(page, marker, from + 1, true) as an offset.
  std::size_t From(std::size_t from) {
    if (from >= page_.size()) return kNotFound;
    // The first marker found at or after `from`, the walk going on while there is none.
    std::size_t next = hint_ < found_.size() && (hint_ == 0 || found_[hint_ - 1] < from) && found_[hint_] >= from
                           ? hint_
                           : static_cast<std::size_t>(std::lower_bound(found_.begin(), found_.end(), from) -
                                                      found_.begin());
    while (next == found_.size() && FindNext()) {
      if (found_.back() >= from) break;
      next = found_.size();
    }
    hint_ = next + 1;
    // A character start of the walk from the first byte at or before `from`: the
    // marker before it, or the first byte.
    std::size_t knownStart = next > 0 ? found_[next - 1] : 0;
    if (!IsCharStart(page_, knownStart, from)) return other_.From(from);  // a walk of its own
    return next < found_.size() ? found_[next] : kNotFound;
  }

 private:
  // Walks on to the next marker; false when there is none left.
  bool FindNext() {
    if (walkedTo_ == kNotFound) return false;
    const std::size_t at = FindCharWise(page_, walkedTo_, page_.size(), marker_);
    if (at == kNotFound) {
      walkedTo_ = kNotFound;
      return false;
    }
    found_.push_back(at);
    walkedTo_ = at + kEntryMarker.size();
    return true;
  }

  std::string_view page_;
  Needle marker_;
  std::vector<std::size_t> found_;  // the markers found so far, in page order
  std::size_t walkedTo_ = 0;        // where the walk for markers goes on; kNotFound at the end
  std::size_t hint_ = 0;            // where the next answer is likely to stand in found_
  RememberingSearch other_;         // marker searches from inside a character of the walk
};

// A value of the page with the running offset TextBetweenAt reports: the start
// marker's offset plus the value's length (kNotFound without a start marker).
struct ValueAt {
  std::string_view value;
  std::size_t offset = kNotFound;
};

// TextBetweenAt (all searches ignoring ASCII case) over remembering searches:
// the bytes between the start marker found from `from` and the next end marker
// after it.
ValueAt BetweenAt(std::string_view page, RememberingSearch& start, std::size_t startLength, RememberingSearch& end,
                  std::size_t from) {
  const std::size_t startMarker = start.From(from);
  if (startMarker == kNotFound) return ValueAt{};
  const std::size_t valueStart = startMarker + startLength;
  const std::size_t endMarker = end.From(valueStart);
  if (endMarker == kNotFound) return ValueAt{std::string_view(), startMarker};
  const std::string_view value = page.substr(valueStart, endMarker - valueStart);
  return ValueAt{value, startMarker + value.size()};
}

// The offset the next search starts from, after a value whose running offset is
// `offset`: as 1-based positions, the position plus kStepAfterTitle, where a
// missing value counts as position -1 and a position below 1 as 1.
std::size_t StepAfter(std::size_t offset) {
  if (offset == kNotFound) return 1;  // position -1 + 3 = 2
  return offset + kStepAfterTitle;
}

}  // namespace

void ScanListing(const Text& pageText, const std::function<bool(const ListingEntry&)>& onEntry) {
  const std::string_view page = pageText.view();
  MarkerWalk entryMarker(page);
  RememberingSearch titleStart(page, kTitleStart);
  RememberingSearch titleEnd(page, kTitleEnd);
  RememberingSearch addressStart(page, kAddressStart);
  RememberingSearch addressEnd(page, kAddressEnd);

  // The number of entries is the number of markers; each pass yields one,
  // whatever its searches find. A missing marker leaves the searches after it
  // to start again near the top of the page.
  // One entry is refilled for every pass, so that its texts reuse their storage.
  ListingEntry entry;
  std::size_t from = 0;
  for (int sequence = 1; entryMarker.HasAtLeast(static_cast<std::size_t>(sequence)); ++sequence) {
    const std::size_t marker = entryMarker.From(from);
    const ValueAt title = BetweenAt(page, titleStart, kTitleStart.size(), titleEnd, marker == kNotFound ? 0 : marker);
    from = StepAfter(title.offset);
    const ValueAt address = BetweenAt(page, addressStart, kAddressStart.size(), addressEnd, from);
    entry.sequence = sequence;
    entry.rawTitle.Assign(title.value);
    entry.videoAddress.Assign(address.value);
    if (!onEntry(entry)) return;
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
