/*
 * Moves an item into the Trash by writing its info file first and then renaming the item into
 * files/ under the same name. The exclusively created info file claims the name, and a taken name
 * leads to the next numbered one. When the move does not happen, the info file is removed again,
 * so no record is left for an item that stayed in place.
 */
#include "platform/Trash.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileIO.h"

namespace {
std::string PercentEncodePath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps the table index in range for UTF-8 bytes: 0xC4 becomes "%C4", from 12
  // and 4.
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string AbsolutePath(const std::string& path) {
  // Trailing slashes are dropped because "dir/" would otherwise have no file name part.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::string dir = ExtractFilePath(p), name = ExtractFileName(p);
  char buf[PATH_MAX];
  // Only the containing folder is resolved. Resolving the whole path would follow a symbolic link
  // and move its target instead of the link.
  if (!::realpath(dir.empty() ? "." : dir.c_str(), buf)) return {};
  std::string abs = buf;
  if (abs.back() != '/') abs += '/';
  return abs + name;
}
}  // namespace

std::string TrashFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data) return JoinPath(data, "Trash");
  const char* home = std::getenv("HOME");
  return JoinPath(std::string(home && *home ? home : ".") + "/.local/share", "Trash");
}

bool MoveToTrash(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + path;
    return false;
  };
  struct stat st {};
  // lstat also finds a link whose target is missing, so such a link can be moved.
  if (::lstat(path.c_str(), &st) != 0) return fail("not found");
  std::string abs = AbsolutePath(path);
  if (abs.empty()) return fail("cannot resolve");
  std::string trash = TrashFolder();
  std::string files = trash + "/files", info = trash + "/info";
  if (!ForceDirectories(files) || !ForceDirectories(info)) return fail("cannot create the trash folder");

  std::string base = ExtractFileName(abs);
  char date[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string content = "[Trash Info]\nPath=" + PercentEncodePath(abs) + "\nDeletionDate=" + date + "\n";

  for (int n = 1; n < 10000; ++n) {
    // The first try keeps the plain name; a second "a.txt" becomes "a.txt.2".
    std::string name = n == 1 ? base : base + "." + std::to_string(n);
    std::string infoPath = info + "/" + name + ".trashinfo";
    // The info file is created exclusively: it reserves the name.
    int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail("cannot write the trash info");
    }
    bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // close is evaluated first so that it also runs after a short write, and its own failure
    // counts as one.
    written = ::close(fd) == 0 && written;
    std::string target = files + "/" + name;
    struct stat existing {};
    // rename would silently replace an existing file, so the target must be absent first.
    if (written && ::lstat(target.c_str(), &existing) != 0 && ::rename(abs.c_str(), target.c_str()) == 0) return true;
    ::unlink(infoPath.c_str());
    if (!written) return fail("cannot write the trash info");
    // An item without an info file can already occupy the name in files/; the next number is tried
    // then.
    if (::lstat(target.c_str(), &existing) == 0) continue;
    return fail(std::string("cannot move into the trash (") + std::strerror(errno) + ")");
  }
  return fail("no free name in the trash");
}
