// The file names of one page's videos: each row's name comes from its title, and
// rows whose names would clash get numbered ones, by row order, so that running
// the page again gives every row the same file.
#pragma once

#include <set>
#include <string>

#include "core/text.h"

namespace zorvika {

class PageFileNames {
 public:
  // The name (UTF-8) for the next row of the page; call once per row, in row
  // order. It is VideoFileName(title), except that a stem that comes out empty
  // is replaced by the row's number (its 序 column), and a name given to an
  // earlier row of the page (ASCII letters compared without case) gets " (2)",
  // " (3)", ... before ".mp4" (the name is cut, never the number, so the whole
  // stays within the file system's limit).
  // For titles "a", "a", "?" in rows 1 to 3: "a.mp4", "a (2).mp4", "3.mp4".
  std::string NameFor(const Text& title, const Text& rowNumber);

 private:
  std::set<std::string> taken_;  // names given so far, ASCII letters in lower case
};

}  // namespace zorvika
