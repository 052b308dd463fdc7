#include "deploy/FileStoreUnpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>

#include "deploy/DeployFiles.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {
void Note(std::vector<std::string>* notes, std::string text) {
  if (notes) notes->push_back(std::move(text));
}

// The folder below base for the relative parts, each part joining an existing folder of the same
// name without case; created when missing. Empty on failure.
std::string FolderJoiningCase(const std::string& base, const std::vector<std::string>& parts) {
  fs::path at(base);
  for (const std::string& part : parts) {
    std::error_code ec;
    fs::path next = at / part;
    if (!fs::is_directory(fs::symlink_status(next, ec))) {
      for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec))
        if (SameText(it->path().filename().string(), part) && fs::is_directory(it->symlink_status(ec))) {
          next = it->path();
          break;
        }
    }
    if (!fs::is_directory(fs::symlink_status(next, ec)) && ::mkdir(next.c_str(), 0700) != 0) return {};
    at = next;
  }
  return at.string();
}

// The file made anew with the bytes, private to the user. Written in place: the restore folder is
// a fresh one that is swapped in whole once the store is unpacked, so no reader sees a file cut.
bool WriteUnpackedFile(const std::string& path, std::string_view content, std::string* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
    return false;
  };
  if (fd < 0) return fail("cannot create");
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      const int saved = errno;
      ::close(fd);
      ::unlink(path.c_str());
      errno = saved;
      return fail("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // An entry written twice keeps the mode of its first file; the bytes are private whatever it was.
  if (::fchmod(fd, 0600) != 0 || ::close(fd) != 0) {
    const int saved = errno;
    ::unlink(path.c_str());
    errno = saved;
    return fail("cannot write");
  }
  return true;
}

std::vector<std::string> Parts(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t cut = path.find('/', start);
    parts.emplace_back(path.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return parts;
}
}  // namespace

std::string FileStoreEntryPath(const std::string& entryName) { return SafeEntryPath(entryName).value_or(""); }

bool UnpackFileStoreImage(const std::vector<uint8_t>& image, const TFileStoreImageInfo& info, int index,
                          const std::string& restoreFolder, std::vector<std::string>* notes) {
  const std::string root = restoreFolder.empty() || restoreFolder.back() == '/' ? restoreFolder : restoreFolder + "/";
  if (root.empty() || info.Length > image.size() || !ForceDirectories(root)) {
    Note(notes, "nothing to unpack into " + restoreFolder);
    return false;
  }
  bool ok = true;
  std::string error;
  // Not flushed: the restore folder is a work folder made afresh for every read and only taken from
  // once the whole store is unpacked, so a crash loses nothing the controller does not still hold.
  // The folders already joined, by their path in lower case, as most entries share a few.
  std::map<std::string, std::string> folders;
  const char* bytes = reinterpret_cast<const char*>(image.data());
  // The controller's names are matched without case, as the folders are joined.
  std::set<std::string> written;
  // The images' own files ("0.kpx", "1.kpx" ...) beside the entries are no entry's to take.
  auto imageFile = [](const std::string& path) {
    const std::string lower = LowerAscii(path);
    const std::size_t dot = lower.find('.');
    return dot > 0 && dot != std::string::npos && lower.substr(dot) == ".kpx" &&
           lower.find_first_not_of("0123456789") == dot;
  };
  auto taken = [&](const std::string& path) { return imageFile(path) || written.count(LowerAscii(path)) != 0; };
  for (const TFileStoreEntryInfo& e : info.Entries) {
    std::string rel = FileStoreEntryPath(e.Name);
    if (rel.empty() || static_cast<uint64_t>(e.Offset) + e.Length > info.Length) {
      Note(notes, "the entry \"" + e.Name + "\" of image " + std::to_string(index) + " is not written: its name leads outside the folder");
      ok = false;
      continue;
    }
    if (taken(rel)) {
      const std::string fresh = FreshEntryPath(rel, taken);
      Note(notes, imageFile(rel) ? "the entry \"" + e.Name + "\" of image " + std::to_string(index) +
                                       " is named like an image file; it is kept as " + fresh
                                 : "image " + std::to_string(index) + " holds \"" + e.Name + "\" twice; the second is kept as " + fresh);
      rel = fresh;
    }
    written.insert(LowerAscii(rel));
    std::vector<std::string> parts = Parts(rel);
    const std::string file = parts.back();
    parts.pop_back();
    std::string key;
    for (const std::string& part : parts) key += LowerAscii(part) + "/";
    auto known = folders.find(key);
    if (known == folders.end()) {
      std::string folder = FolderJoiningCase(root, parts);
      known = folder.empty() ? known : folders.emplace(key, std::move(folder)).first;
    }
    const std::string folder = known == folders.end() ? std::string() : known->second;
    if (folder.empty() || !WriteUnpackedFile(folder + "/" + file, std::string_view(bytes + e.Offset, e.Length), &error)) {
      Note(notes, folder.empty() ? "cannot create the folder for " + e.Name : error);
      ok = false;
    }
  }
  if (!WriteUnpackedFile(root + std::to_string(index) + ".kpx", std::string_view(bytes, image.size()), &error)) {
    Note(notes, error);
    ok = false;
  }
  return ok;
}
