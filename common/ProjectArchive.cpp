/*
 * Turns a backup archive into its other form by XORing every byte with one constant, so the same
 * pass both scrambles and restores. The two public functions check their paths, turn exceptions
 * into false and leave the work to Convert. That streams the source through one buffer into a
 * temporary file, syncs and closes it, and only then renames it over the target.
 */
#include "common/ProjectArchive.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {

constexpr std::size_t kBufferSize = 1048576;

class TFd {
 public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return FFd; }
  // The descriptor is given up before the close, so the destructor cannot close the same number a
  // second time.
  bool Close() {
    int fd = FFd;
    FFd = -1;
    return ::close(fd) == 0;
  }

 private:
  int FFd;
};

bool ReadFull(int fd, uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t r = ::read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the source ended before the size fstat gave, which fails the
    // conversion.
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool WriteFull(int fd, const uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool Convert(const std::string& source, const std::string& target) {
  TFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) return false;
  struct stat st {};
  if (::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::string tmp = TemporaryBeside(target);
  // Either form holds the project's passwords.
  TFd out(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  // O_EXCL refuses a name already taken; that file is not this call's, so it is not unlinked.
  if (out.Get() < 0) return false;
  if (::fchmod(out.Get(), 0600) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  auto remaining = static_cast<uint64_t>(st.st_size);
  // A file of 2500000 bytes goes in pieces of 1048576, 1048576 and 402848; an empty one skips the
  // loop and gives an empty target.
  std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min<uint64_t>(remaining, kBufferSize)));
  bool ok = true;
  while (ok && remaining > 0) {
    std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(remaining, buffer.size()));
    ok = ReadFull(in.Get(), buffer.data(), n);
    if (!ok) break;
    ScrambleArchiveBytes(buffer.data(), n);
    ok = WriteFull(out.Get(), buffer.data(), n);
    remaining -= n;
  }
  ok = ok && ::fsync(out.Get()) == 0;
  // Close stands first so that it runs even after a failure, and its own error still prevents the
  // rename.
  ok = out.Close() && ok;
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace

bool ScrambleProjectArchive(const std::string& path) {
  if (path.empty()) return false;
  std::string target = ChangeFileExt(path, UpperAscii(ExtractFileExt(path)) == ".ZIP" ? ".PIZ" : ".ZIP");
  try {
    return Convert(path, target);
  } catch (const std::exception&) {
    DebugOut("{OXR} catch::ScrambleProjectArchive");
    return false;
  }
}

bool ScrambleProjectArchiveTo(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  try {
    return Convert(source, target);
  } catch (const std::exception&) {
    DebugOut("{OXR} catch::ScrambleProjectArchiveTo");
    return false;
  }
}
