#include "deploy/DeployFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "common/SpecialFolders.h"
#include "platform/FileIO.h"
#include "platform/ParallelFor.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {
std::string RandomSuffix() {
  std::random_device rd;
  return std::to_string(rd() % 1000000000u);
}

std::string TempBeside(const fs::path& target) {
  return (target.parent_path() / ("." + target.filename().string() + ".tmp" + RandomSuffix())).string();
}

bool CopyThroughTemporary(const std::string& from, const std::string& to, std::string* error, bool ownerOnly,
                          bool flush) {
  fs::path target(to);
  std::string tmp = TempBeside(target);
  std::error_code ec;
  if (ownerOnly) {
    // Made owner-only before a byte of the secret is in it.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) ec = std::error_code(errno, std::generic_category());
    if (fd >= 0) ::close(fd);
  }
  if (!ec) fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec && ownerOnly) fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
  if (!ec && flush) {
    // flush before the rename, so a full disk shows here and not as a cut file later
    int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) ec = std::error_code(errno, std::generic_category());
    if (fd >= 0) ::close(fd);
  }
  if (!ec) fs::rename(tmp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
    if (error) *error = "cannot copy " + from + " to " + to + ": " + ec.message();
    return false;
  }
  return true;
}
}  // namespace

bool CopyFileReplacing(const std::string& from, const std::string& to, std::string* error, bool ownerOnly) {
  return CopyThroughTemporary(from, to, error, ownerOnly, true);
}

bool WritePrivateFile(const std::string& path, std::string_view content, std::string* error, bool flush) {
  std::string tmp = TempBeside(fs::path(path));
  auto fail = [&](const char* what) {
    int saved = errno;
    ::unlink(tmp.c_str());
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(saved);
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ::close(fd);
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, 0600) != 0 || (flush && ::fsync(fd) != 0)) {
    ::close(fd);
    return fail("cannot write");
  }
  if (::close(fd) != 0) return fail("cannot write");
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace");
  return true;
}

bool WriteFileUnflushed(const std::string& path, std::string_view content, std::string* error) {
  // Through a temporary beside it, as every other write, so a failed one leaves no cut file.
  const std::string tmp = TemporaryBeside(path);
  auto fail = [&](const char* what, int fd) {
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    if (error) *error = std::string(what) + ": " + path + " (" + std::strerror(saved) + ")";
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create a temporary file", -1);
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return fail("cannot write", fd);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Its flush comes later, for the whole folder; the disk starts on it now, while the rest is written.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (::close(fd) != 0) return fail("cannot write", -1);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot replace", -1);
  return true;
}

bool CopyFileUnflushed(const std::string& from, const std::string& to, std::string* error) {
  return CopyThroughTemporary(from, to, error, false, false);
}

bool FlushFolder(const std::string& folder, std::string* error) {
  // The folder's own files and folders only: a flush of the whole file system (syncfs) would also
  // wait for every other program's writes to the same disk, seconds on a busy machine.
  std::vector<fs::path> paths{fs::path(folder)};
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code kind;
    const fs::file_status st = it->symlink_status(kind);
    if (!kind && (fs::is_regular_file(st) || fs::is_directory(st))) paths.push_back(it->path());
  }
  if (ec) {
    if (error) *error = "cannot write " + folder + ": " + ec.message();
    return false;
  }
  // The writes are started for a batch of files first and then waited for on several threads, so
  // that the disk's commits and cache flushes serve many files at once instead of one after another.
  constexpr std::size_t kBatch = 256;  // open files at a time, well below the usual limit
  std::string failed;
  for (std::size_t from = 0; from < paths.size() && failed.empty(); from += kBatch) {
    const std::size_t n = std::min(kBatch, paths.size() - from);
    std::vector<int> fds(n, -1), errors(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      fds[i] = ::open(paths[from + i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fds[i] < 0) {
        errors[i] = errno;
        break;
      }
      ::sync_file_range(fds[i], 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    ParallelFor(n, ParallelThreads(n, 8), [&](std::size_t i, std::size_t) {
      if (fds[i] >= 0 && ::fsync(fds[i]) != 0) errors[i] = errno;
    });
    for (std::size_t i = 0; i < n; ++i) {
      if (fds[i] >= 0) ::close(fds[i]);
      if (errors[i] != 0 && failed.empty())
        failed = "cannot write " + paths[from + i].string() + ": " + std::strerror(errors[i]);
    }
  }
  if (!failed.empty() && error) *error = failed;
  return failed.empty();
}

std::string WorkFolder(std::string_view name) {
  std::string base = GetSpecialDir(CSIDL_COMMON_APPDATA);
  if (base.empty() || base.front() != '/') return {};
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/OXR/" + std::string(name) + "/";
}

