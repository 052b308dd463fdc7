#include "platform/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TReadResult ReadWholeFile(const std::string& path, std::string& out, uint64_t maxSize) {
  out.clear();
  // Non-blocking, so that a pipe or device in place of the file cannot stall the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? TReadResult::Missing : TReadResult::Failed;
  struct stat st {};
  // Only a regular file has an end: a pipe, a device or a folder is refused as unreadable.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TReadResult::Failed;
  }
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return TReadResult::TooLarge;
  }
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      out.clear();
      return TReadResult::Failed;
    }
    if (out.size() + static_cast<std::size_t>(n) > maxSize) {  // grew while being read
      ::close(fd);
      out.clear();
      return TReadResult::TooLarge;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return TReadResult::Ok;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    target.resize(static_cast<std::size_t>(n));
    current = (!target.empty() && target.front() == '/') ? target : ExtractFilePath(current) + target;
  }
  return current;
}

namespace {
bool IsOurStaleTemporary(const std::string& baseName, const char* entry) {
  std::string_view name(entry);
  const std::string prefix = baseName + ".tmp";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 6 || name.substr(0, prefix.size()) != prefix)
    return false;
  return name.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

void RemoveStaleTemporaries(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = "./";
  const std::string baseName = ExtractFileName(path);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (IsOurStaleTemporary(baseName, e->d_name)) stale.push_back(folder + e->d_name);
  ::closedir(d);
  for (const std::string& f : stale) {
    struct stat st {};
    if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(f.c_str());
  }
}

void SyncFolderOf(const std::string& path) {
  const std::string named = ExtractFilePath(path);
  const std::string folder = named.empty() ? std::string(".") : named;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

bool WriteFileAtomic(const std::string& linkOrPath, std::string_view content, std::string* error,
                     TFileAccess access) {
  // Renaming over a link would replace the link and leave the file it names as it was.
  const std::string path = FollowLinks(linkOrPath);
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + path + " (" + std::strerror(errno) + ")";
    return false;
  };
  RemoveStaleTemporaries(path);
  std::random_device rd;
  std::string tmp = path + ".tmp" + std::to_string(rd() % 1000000);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, access == TFileAccess::OwnerOnly ? 0600 : 0644);
  if (fd < 0) return fail("cannot create a temporary file");
  auto discard = [&](const char* what) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return fail(what);
  };
  struct stat st {};
  if (access == TFileAccess::OwnerOnly) {
    if (::fchmod(fd, 0600) != 0) return discard("cannot set the permissions of");
  } else if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);  // keep the permissions of a file that exists
  }
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return discard("cannot write");
  if (::close(fd) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot write");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return fail("cannot replace");
  }
  SyncFolderOf(path);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  auto slash = p.rfind('/');
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(p.substr(0, slash))) return false;
  return ::mkdir(p.c_str(), 0755) == 0 || DirectoryExists(p);
}

std::string ExtractFilePath(std::string_view path) {
  auto p = path.rfind('/');
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view path) {
  auto p = path.rfind('/');
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFileExt(std::string_view path) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = path.size();
  return std::string(path.substr(0, dot)) + std::string(ext);
}

std::string JoinPath(std::string_view base, std::string_view winFolderText) {
  std::string tail(winFolderText);
  for (auto& c : tail)
    if (c == '\\') c = '/';
  std::string head(base);
  while (!head.empty() && head.back() == '/') head.pop_back();
  while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
  if (head.empty()) return (base.empty() ? "" : "/") + tail;
  return tail.empty() ? head + "/" : head + "/" + tail;
}
