// The whole road from the bytes of a listing page to the files its videos are
// written to: Utf8ToGbk, ScanListing, DecodeEscapes, then VideoFileName inside
// PageFolder. Whatever a page holds, each name must stay a plain file name in
// the page's own folder. Input: the page number, a zero byte, the page's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "batch/job/listing_scan.h"
#include "batch/files/video_file_name.h"
#include "core/text_ops.h"
#include "extract/escape_decoding.h"
#include "extract/utf8_to_gbk.h"
#include "fuzz_support.h"

using namespace zorvika;
using zorvika::fuzz::FieldAsInteger;
using zorvika::fuzz::Require;
using zorvika::fuzz::SplitFields;

namespace {

const std::filesystem::path kProgramDirectory("/opt/zorvika");

// Well-formed UTF-8: no stray continuation byte, no character cut short.
bool IsWholeUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t size = 1;
    if (lead >= 0xF0) {
      size = 4;
    } else if (lead >= 0xE0) {
      size = 3;
    } else if (lead >= 0xC0) {
      size = 2;
    } else if (lead >= 0x80) {
      return false;
    }
    if (i + size > bytes.size()) return false;
    for (std::size_t k = 1; k < size; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += size;
  }
  return true;
}

void CheckFileName(const std::string& name, const std::filesystem::path& folder) {
  Require(name.find('/') == std::string::npos && name.find('\\') == std::string::npos, "no separator in the name");
  Require(name != "." && name != "..", "the name is never . or ..");
  Require(name.size() <= kMaxFileNameBytes, "the name fits in 255 bytes");
  Require(name.ends_with(".mp4"), "the name ends in .mp4");
  Require(name.find('?') == std::string::npos, "no ? in the name");
  for (char c : name) {
    const unsigned char byte = static_cast<unsigned char>(c);
    Require(byte > 0x1F && byte != 0x7F, "no control character in the name");
  }
  Require(IsWholeUtf8(name), "the name is cut at a character boundary");

  const std::filesystem::path file = folder / PathFromUtf8(name);
  Require(file.parent_path() == folder, "the file lies directly in the page folder");
  Require(file.lexically_normal().parent_path() == folder.lexically_normal(), "the file stays in the page folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto fields = SplitFields(data, size, 2);
  const Text pageNumber = ToText(FieldAsInteger(fields[0]));
  const Bytes body(fields[1].begin(), fields[1].end());

  const std::filesystem::path folder = PageFolder(kProgramDirectory, pageNumber);
  Require(folder.parent_path().parent_path() == kProgramDirectory, "the page folder lies below the program");

  for (const ListingEntry& entry : ScanListing(Utf8ToGbk(body))) {
    CheckFileName(VideoFileName(DecodeEscapes(entry.rawTitle)), folder);
  }
  return 0;
}
