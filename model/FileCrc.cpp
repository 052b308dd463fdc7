/*
 * Gives the Crc32 of a file's whole content, or 0 when unreadable.
 */
#include "model/FileCrc.h"

#include "model/Fcecrc.h"
#include "platform/FileIO.h"

uint32_t FileCrc(const std::string& path) {
  std::string content;
  if (ReadWholeFile(path, content) != TReadResult::Ok) return 0;
  return Crc32(content.data(), content.size());
}
