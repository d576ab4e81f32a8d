// The commands of open_path.h, as pure functions of the path.
#include "app/window/open_path.h"

namespace zorvika {

std::string FileUri(const std::string& path) {
  // Upper-case hex digits, so a space becomes %20 and a comma %2C.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes are tested as unsigned, so each byte of 128 or more, such as every byte of a
    // multi-byte UTF-8 character, is encoded on its own; / stays literal to keep the separators.
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~' || byte == '/';
    if (unreserved) {
      uri += c;
    } else {
      uri += '%';
      // High nibble, then low: for byte 0x2C, 0x2C >> 4 is 2 and 0x2C & 0x0F is 12, giving %2C.
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0F];
    }
  }
  return uri;
}

std::vector<std::string> FileManagerShowItemsCommand(const std::string& path) {
  return {"dbus-send",
          "--session",
          "--print-reply",
          "--dest=org.freedesktop.FileManager1",
          "/org/freedesktop/FileManager1",
          "org.freedesktop.FileManager1.ShowItems",
          "array:string:" + FileUri(path),
          "string:"};
}

// The path goes into the double quotes as it is, so a comma or space in it stays part of the path.
std::string ExplorerSelectArguments(const std::string& path) { return "/select,\"" + path + "\""; }

}  // namespace zorvika
