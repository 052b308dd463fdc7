/*
 * Swaps the work folder with a sibling that keeps the earlier files, writes or takes back single
 * files and flushes the folder. SetWorkFolderAside comes before the writes and EmptySetAsideFolder
 * after them, because WriteWorkFolderFile looks for reusable files in the sibling.
 * EmptySetAsideFolder and SyncWorkFolder report no failure; the other steps return false.
 */
#include "generator/program/WorkFolderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
// Without this, "work/" would give "work/.~previous", inside the folder instead of beside it. A
// lone "/" stays.
std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Only a plain folder of ours is set aside or removed: never through a link.
bool IsPlainFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string SetAsideFolder(const std::string& folder) { return WithoutTrailingSlash(folder) + ".~previous"; }

namespace {
bool EmptyFolder(const std::string& folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code removed;
    std::filesystem::remove_all(it->path(), removed);  // a link goes, never what it names
    if (removed) return false;
  }
  return !ec;
}
}  // namespace

bool SetWorkFolderAside(const std::string& folder) {
  const std::string from = WithoutTrailingSlash(folder);
  const std::string aside = SetAsideFolder(folder);
  if (!IsPlainFolder(from)) return false;
  struct stat st {};
  // Only ENOENT proves that the sibling is absent; on any other error nothing is renamed.
  if (::lstat(aside.c_str(), &st) != 0) return errno == ENOENT && ::rename(from.c_str(), aside.c_str()) == 0;
  if (!S_ISDIR(st.st_mode) || !EmptyFolder(aside)) return false;
  // Swapped with the empty one the last run left: no folder made or removed, which costs more on
  // disk than the files themselves.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, aside.c_str(), RENAME_EXCHANGE) == 0) return true;
  // When the exchange fails, the empty sibling is removed to free its name; if the rename then
  // fails too, the folder still stands at its old place.
  return ::rmdir(aside.c_str()) == 0 && ::rename(from.c_str(), aside.c_str()) == 0;
}

void EmptySetAsideFolder(const std::string& folder) {
  const std::string aside = SetAsideFolder(folder);
  if (IsPlainFolder(aside)) EmptyFolder(aside);
}

bool WriteWorkFolderFile(const std::string& path, std::string_view content, std::string* error, TFileAccess access) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + path + " (" + std::strerror(errno) + ")";
    return false;
  };
  if (const std::string folder = ExtractFilePath(path); !folder.empty()) {
    const std::string kept = SetAsideFolder(folder) + "/" + ExtractFileName(path);
    // A failed rename is no error here: the file is then written anew below.
    if (FileHoldsExactly(kept, content, access) && ::rename(kept.c_str(), path.c_str()) == 0) return true;
  }
  const std::string tmp = TemporaryBeside(path);
  const mode_t mode = access == TFileAccess::OwnerOnly ? 0600 : 0644;
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return fail("cannot create a temporary file");
  auto discard = [&](const char* what) {
    // close and unlink may change errno, which fail() still has to read.
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(what);
  };
  if (access == TFileAccess::OwnerOnly && ::fchmod(fd, 0600) != 0) return discard("cannot set the permissions of");
  const char* p = content.data();
  std::size_t left = content.size();
  // write may take only part of the data: of 10000 bytes it may take 4096, leaving 5904 for the
  // next round.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // A delayed write error can show up only here. The descriptor is not closed a second time, as
  // Linux frees it even when close fails.
  if (::close(fd) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  return true;
}

void SyncWorkFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Not syncfs: it would wait for every other program's writes on the same disk as well.
  ::fsync(fd);
  ::close(fd);
}
