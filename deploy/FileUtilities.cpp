/*
 * Turns free text into file names and reads file lengths and times through Linux calls. Times pass
 * from Unix seconds into 100 ns steps since 1601, and from there into a day count in local time.
 * Each query opens its own descriptor and closes it on return.
 */
#include "deploy/FileUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "platform/TextUtils.h"

namespace {
// 134774 days of 86400 seconds.
constexpr int64_t kUnixEpochIn1601 = 11644473600LL;  // seconds from 1601-01-01 to 1970-01-01
constexpr double kUnixEpochDays = 25569.0;           // days from 1899-12-30 to 1970-01-01

// Bytes from 0x80 up pass, so UTF-8 letters stay whole; as a signed char they would be negative
// and count as control characters.
bool ForbiddenInName(unsigned char c) {
  switch (c) {
    case '*': case '?': case '\\': case '!': case '/': case '<': case '>': case ':': case '"': case '|':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

// Owns one descriptor, or a negative number after a failed open. Copying is barred because two
// owners would close it twice.
class TFd {
 public:
  explicit TFd(int fd) : F(fd) {}
  ~TFd() {
    if (F >= 0) close(F);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int F;
};
}  // namespace

std::string SanitizeFileName(std::string_view text) {
  std::string s = Trim(text);
  for (char& c : s)
    if (ForbiddenInName(static_cast<unsigned char>(c))) c = '_';
  s = Trim(s);
  // "../x" has already become ".._x" and stays in its folder, so only the bare names need
  // refusing.
  if (s == "." || s == "..") return {};
  return s;
}

uint32_t GetFileLength(const std::string& path) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.F < 0) return 0;
  struct stat st {};
  if (fstat(fd.F, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<uint32_t>(st.st_size);
}

// 0 seconds and 150 ns give 116444736000000001. A time before 1601 gives the zero file time, which
// FileTimeToDateTime turns into 0.
TFileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  const int64_t since1601 = seconds + kUnixEpochIn1601;
  if (since1601 < 0) return {};
  return TFileTime::FromValue(uint64_t(since1601) * 10000000ULL + uint64_t(nanoseconds / 100));
}

int64_t FileTimeToUnixSeconds(TFileTime time) { return int64_t(time.Value() / 10000000ULL) - kUnixEpochIn1601; }

// At two hours ahead of UTC, 1970-01-01 10:00 UTC has the wall time 43200 seconds and gives
// 25569.5.
double FileTimeToDateTime(TFileTime time) {
  if (time.Low == 0 && time.High == 0) return 0;
  const int64_t unixSeconds = FileTimeToUnixSeconds(time);
  const double fraction = double(time.Value() % 10000000ULL) / 1e7;
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  // Local wall-clock seconds since 1970, so the value reads as the local date and time.
  std::tm asUtc = local;
  const std::time_t wall = timegm(&asUtc);
  if (wall == std::time_t(-1) && unixSeconds != -1) return 0;
  return kUnixEpochDays + (double(wall) + fraction) / 86400.0;
}

uint32_t GetFileSizeAndTimes(const std::string& path, TFileTime* creation, TFileTime* lastAccess,
                             TFileTime* lastWrite) {
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.F < 0) return 0xFFFFFFFFu;
  struct statx sx {};
  // The empty path with AT_EMPTY_PATH asks about the open descriptor itself, not about a name
  // looked up a second time.
  if (statx(fd.F, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return 0xFFFFFFFFu;
  if (creation) {
    const statx_timestamp& b = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    *creation = FileTimeFromUnix(b.tv_sec, b.tv_nsec);
  }
  if (lastAccess) *lastAccess = FileTimeFromUnix(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
  if (lastWrite) *lastWrite = FileTimeFromUnix(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
  return static_cast<uint32_t>(sx.stx_size);
}
