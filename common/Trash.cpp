/*
 * Moves a file, link or folder into the user's trash. MoveToTrash makes the path absolute and
 * normal, has ReserveInfo claim a free name by creating the info file, and only then moves the
 * item to the same name under "files". When neither a rename nor a copy succeeds, the info file is
 * removed again.
 */
#include "common/Trash.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "common/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// The freedesktop Trash format stores the original path as a URL path: bytes outside the unreserved
// set are percent-encoded, "/" stays.
std::string EncodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.' || c == '~' || c == '/';
    if (keep) {
      out += static_cast<char>(c);
    } else {
      // A blank, 0x20, becomes "%20". The loop variable is unsigned so that bytes above 127 also
      // give an index from 0 to 15.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string DeletionDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reserves a free name in the trash by creating its info file exclusively; returns the name.
std::string ReserveInfo(const fs::path& infoDir, const std::string& baseName, const std::string& content) {
  for (int i = 1; i < 10000; ++i) {
    // The first try is the plain name, then "a.txt.2", "a.txt.3" and so on up to ".9999". Only an
    // info file that exists already leads to the next number; another error ends the search.
    std::string name = i == 1 ? baseName : baseName + "." + std::to_string(i);
    fs::path info = infoDir / (name + ".trashinfo");
    int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool ok = WriteAll(fd, content);
    // The close stands first in the expression so that the descriptor is released even after a
    // failed write.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
      ::unlink(info.c_str());
      return {};
    }
    return name;
  }
  return {};
}

}  // namespace

std::string TrashDir() { return (fs::path(XdgDataHome()) / "Trash").string(); }

bool MoveToTrash(const std::string& path) {
  std::error_code ec;
  fs::path item = fs::absolute(fs::path(path), ec).lexically_normal();
  if (ec) return false;
  // A path with a trailing slash, such as "/data/old/", has no file name; its parent path
  // "/data/old" names the item itself.
  if (!item.has_filename()) item = item.parent_path();
  if (item.empty() || item == item.root_path()) return false;
  // The link's own status is asked for, so a link whose target is gone can still be moved.
  if (!fs::exists(fs::symlink_status(item, ec))) return false;
  fs::path trash(TrashDir());
  fs::path files = trash / "files", infoDir = trash / "info";
  fs::create_directories(files, ec);
  fs::create_directories(infoDir, ec);
  if (!fs::is_directory(files, ec) || !fs::is_directory(infoDir, ec)) return false;

  std::string info = "[Trash Info]\nPath=" + EncodePath(item.string()) + "\nDeletionDate=" + DeletionDate() + "\n";
  std::string name = ReserveInfo(infoDir, item.filename().string(), info);
  if (name.empty()) return false;
  fs::path infoFile = infoDir / (name + ".trashinfo");
  fs::path target = files / name;
  if (::rename(item.c_str(), target.c_str()) == 0) return true;
  if (errno == EXDEV) {
    // Another file system: copy into the trash, then remove the original. Once the copy is
    // complete it stays, even when the original cannot be removed entirely.
    fs::copy(item, target, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) {
      fs::remove_all(item, ec);
      return !ec;
    }
    // The original is still whole here, so only the partial copy is cleared away.
    std::error_code ignored;
    fs::remove_all(target, ignored);
  }
  ::unlink(infoFile.c_str());
  return false;
}
