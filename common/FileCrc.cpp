#include "common/FileCrc.h"

#include <exception>

#include "common/Fcecrc.h"
#include "platform/FileIO.h"

uint32_t FileCrc(const std::string& path) {
  try {
    std::string content;
    if (ReadWholeFile(path, content) != TReadResult::Ok) return 0;
    return Crc32(content.data(), content.size());
  } catch (const std::exception&) {
    return 0;  // a file too large to hold in memory counts as unreadable
  }
}
