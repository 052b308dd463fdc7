#include "generator/program/WorkFolderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool WriteWorkFolderFile(const std::string& path, std::string_view content, std::string* error, TFileAccess access) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + path + " (" + std::strerror(errno) + ")";
    return false;
  };
  const std::string tmp = TemporaryBeside(path);
  const mode_t mode = access == TFileAccess::OwnerOnly ? 0600 : 0644;
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return fail("cannot create a temporary file");
  auto discard = [&](const char* what) {
    const int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(what);
  };
  if (access == TFileAccess::OwnerOnly && ::fchmod(fd, 0600) != 0) return discard("cannot set the permissions of");
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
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
