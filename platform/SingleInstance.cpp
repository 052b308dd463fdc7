/*
 * Lets one holder per name run by means of a non-blocking flock on a file, and lets a refused copy
 * signal the holder through a second file. Both paths come from FileName, so they share a folder
 * and the same cleaned name. The open descriptor FFd is the lock: it stays open from Acquire to
 * Release, and the kernel drops the lock if the process dies.
 */
#include "platform/SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder the lock lives in: the session's runtime folder, else a folder of this user's own
// under /tmp, so that another user's copy never holds this user's lock.
std::string LockFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  const std::string dir = "/tmp/oxr-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // lstat does not follow a link, so a link in place of the folder is refused. Mode 0750 is
  // refused too, since 0750 & 077 leaves 050.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return {};
  return dir;
}

std::string FileName(const std::string& name, const char* extension) {
  const std::string dir = LockFolder();
  if (dir.empty()) return {};
  std::string safe = name;
  // Slashes would lead into other folders: "A/B" becomes "A_B".
  for (char& c : safe)
    if (c == '/' || c == '\\') c = '_';
  return dir + "/" + safe + extension;
}
}  // namespace

TSingleInstanceLock::~TSingleInstanceLock() { Release(); }

std::string TSingleInstanceLock::LockFileName(const std::string& name) { return FileName(name, ".lock"); }

std::string TSingleInstanceLock::RaiseFileName(const std::string& name) { return FileName(name, ".raise"); }

bool TSingleInstanceLock::Acquire(const std::string& name) {
  // A lock already held is given up first, even if the new one then cannot be had.
  Release();
  FHeldElsewhere = false;
  FError.clear();
  const std::string path = LockFileName(name);
  if (path.empty()) {
    FError = "the folder /tmp/oxr-" + std::to_string(::getuid()) + " is not this user's own";
    return false;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    FError = path + ": " + std::strerror(errno);
    return false;
  }
  // flock belongs to the open file description, so a second open in this same process is refused
  // as well.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read here, before close can change it.
    FHeldElsewhere = errno == EWOULDBLOCK;
    if (!FHeldElsewhere) FError = path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  FFd = fd;
  return true;
}

void TSingleInstanceLock::Release() {
  if (FFd < 0) return;
  ::flock(FFd, LOCK_UN);
  ::close(FFd);
  FFd = -1;
}

bool TSingleInstanceLock::AskHolderToComeForward(const std::string& name) {
  const std::string path = RaiseFileName(name);
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const std::string pid = std::to_string(::getpid()) + "\n";
  const bool written = ::write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
  // close comes first in the expression so that the descriptor is closed even after a failed
  // write.
  return ::close(fd) == 0 && written;
}
