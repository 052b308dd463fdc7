/*
 * Reads, compares and replaces whole files through POSIX calls and takes path texts apart at "/"
 * and ".". A save resolves links, clears the leftovers of dead writers, fills a new file in the
 * target's folder, flushes it and only then renames it, so the name shows either the old bytes or
 * the new. The names TemporaryBeside builds are the ones IsStaleTemporaryOf parses, so the two
 * must change together. Failure paths keep errno across their clean-up, because the message is
 * made from it.
 */
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <cstdint>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

TReadResult ReadWholeFile(const std::string& path, std::string& out, uint64_t maxSize) {
  out.clear();
  // Non-blocking, so that a pipe or device in place of the file cannot stall the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // ENOTDIR means that a parent in the path is no folder, so the file cannot exist and counts as
  // Missing too.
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
  // The stated size is only a hint: the loop reads to the real end, so a file that states 0 bytes,
  // as many in /proc do, still arrives whole.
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
  // The limit ends a circle of links (a to b to a); the link reached by then is returned.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    // readlink cuts a long target without an error; the spare 256 bytes cover a link that states
    // no size or has just changed.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) return current;
    target.resize(static_cast<std::size_t>(n));
    // A relative target starts at the link's own folder: "/a/x" naming "b/y" gives "/a/b/y".
    current = (!target.empty() && target.front() == '/') ? target : ExtractFilePath(current) + target;
  }
  return current;
}

namespace {
constexpr std::string_view kTemporaryMarker = ".~oxr";
void RemoveStaleTemporaries(const std::string& path) {
  std::string folder = ExtractFilePath(path);
  if (folder.empty()) folder = "./";
  const std::string baseName = ExtractFileName(path);
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  // Names are collected first, so that the folder does not change while readdir walks it.
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d))
    if (IsStaleTemporaryOf(baseName, e->d_name)) stale.push_back(folder + e->d_name);
  ::closedir(d);
  for (const std::string& f : stale) {
    struct stat st {};
    if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlink(f.c_str());
  }
}

// The rename is a change to the folder, which a power loss can undo until the folder is flushed.
// Failure is ignored, since the new file is already in place.
void SyncFolderOf(const std::string& path) {
  const std::string named = ExtractFilePath(path);
  const std::string folder = named.empty() ? std::string(".") : named;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

// The path stays in front so that the file lies in the target's folder: rename cannot cross file
// systems. Process 812 saving "/d/a.ini" may get "/d/a.ini.~oxr812-4077.tmp".
std::string TemporaryBeside(const std::string& path) {
  std::random_device rd;
  return path + std::string(kTemporaryMarker) + std::to_string(::getpid()) + "-" + std::to_string(rd() % 1000000000u) +
         ".tmp";
}

bool IsStaleTemporaryOf(const std::string& baseName, std::string_view name) {
  const std::string prefix = baseName + std::string(kTemporaryMarker);
  if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix || !name.ends_with(".tmp"))
    return false;
  // For "a.ini.~oxr812-4077.tmp" and the base "a.ini" this leaves "812-4077", with the dash at 3.
  std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  const std::size_t dash = middle.find('-');
  // Ten digits are as many as INT32_MAX has; the limit keeps std::stol within a 64-bit long.
  if (dash == 0 || dash == std::string_view::npos || dash > 10 || dash + 1 == middle.size()) return false;
  auto digits = [](std::string_view d) { return d.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1))) return false;
  const long pid = std::stol(std::string(middle.substr(0, dash)));
  // kill takes 0 for the caller's process group, so it is refused. Signal 0 sends nothing and only
  // asks whether the process exists; EPERM means it runs under another user, hence only ESRCH
  // counts as gone.
  if (pid <= 0 || pid > INT32_MAX) return false;
  // A temporary of a writer that still runs (this one or another instance) is its work in progress.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool WriteFileAtomic(const std::string& linkOrPath, std::string_view content, std::string* error,
                     TFileAccess access) {
  // Renaming over a link would replace the link and leave the file it names as it was.
  const std::string path = FollowLinks(linkOrPath);
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + path + " (" + std::strerror(errno) + ")";
    return false;
  };
  RemoveStaleTemporaries(path);
  const std::string tmp = TemporaryBeside(path);
  // O_EXCL fails on a name that exists, even as a link, so the bytes go only into a file made
  // here.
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
    // Set before the first byte is written, so the content is never there under wider permissions.
    if (::fchmod(fd, 0600) != 0) return discard("cannot set the permissions of");
  } else if (::stat(path.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);  // keep the permissions of a file that exists
  }
  const char* p = content.data();
  std::size_t left = content.size();
  // write may take fewer bytes than it is given; the rest goes out in the next round.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return discard("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Without this flush a crash after the rename could leave the target's name on a file whose
  // bytes never reached the disk.
  if (::fsync(fd) != 0) return discard("cannot write");
  // A late write error can show up here. The descriptor must not be closed again, so this path
  // does not use discard.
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

bool FileHoldsExactly(const std::string& path, std::string_view content, TFileAccess access) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // A different length settles the answer without reading. For OwnerOnly a group or other
  // permission bit also counts as a difference, so that the save goes on and narrows the file to
  // 0600.
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == content.size() &&
              (access != TFileAccess::OwnerOnly || (st.st_mode & 077) == 0);
  char buf[65536];
  std::size_t at = 0;
  while (same && at < content.size()) {
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, content.size() - at));
    if (n < 0 && errno == EINTR) continue;
    // An early end (n is 0) means that the file shrank, which is a difference too.
    same = n > 0 && std::memcmp(buf, content.data() + at, static_cast<std::size_t>(n)) == 0;
    if (same) at += static_cast<std::size_t>(n);
  }
  // A file that grew while it was compared is not the same.
  if (same && ::read(fd, buf, 1) != 0) same = false;
  ::close(fd);
  return same;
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
  // Parents come first: "/a/b" makes "/a", whose only slash is at 0, so the recursion ends before
  // the root.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(p.substr(0, slash))) return false;
  // mkdir also fails when another process has just made the folder; the second look counts that as
  // success.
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
  // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension, while
  // ".profile" is all extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // With no extension the new one goes at the end: "/a.b/c" and ".ini" give "/a.b/c.ini".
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
  // A base of slashes alone is the root: "/" and "\OXR\" give "/OXR/". An empty base gives the
  // relative "OXR/".
  if (head.empty()) return (base.empty() ? "" : "/") + tail;
  return tail.empty() ? head + "/" : head + "/" + tail;
}
