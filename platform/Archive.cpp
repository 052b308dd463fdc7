#include "platform/Archive.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <sys/stat.h>
#include <zip.h>

#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

struct TZipCloser {
  void operator()(zip_t* z) const {
    if (z) zip_discard(z);
  }
};
using TZipHandle = std::unique_ptr<zip_t, TZipCloser>;

TZipHandle OpenZip(const std::string& path, int flags, std::string* error) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), flags, &code);
  if (!z) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    Fail(error, "cannot open the archive " + path + ": " + zip_error_strerror(&e));
    zip_error_fini(&e);
  }
  return TZipHandle(z);
}

void CollectFiles(const std::string& folder, const std::string& prefix, std::vector<TZipSource>& out) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : names) {
    std::string path = folder + "/" + n;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      CollectFiles(path, prefix + n + "/", out);
    else if (S_ISREG(st.st_mode))
      out.push_back(TZipSource{prefix + n, path});
  }
}
// The first symbolic link on the way from the folder down to the relative path, if any: writing
// through it would put the entry outside the folder.
std::optional<std::string> LinkOnTheWay(const std::string& folder, const std::string& relative) {
  std::string path = folder;
  std::size_t start = 0;
  while (start < relative.size()) {
    std::size_t slash = relative.find('/', start);
    std::size_t end = slash == std::string::npos ? relative.size() : slash;
    path += '/';
    path.append(relative, start, end - start);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // nothing further down exists yet
    if (S_ISLNK(st.st_mode)) return path;
    start = end + 1;
  }
  return std::nullopt;
}
}  // namespace

std::optional<std::string> SafeEntryPath(const std::string& entryName) {
  std::string name = entryName;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name.front() == '/') return std::nullopt;
  if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // "C:..."
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

std::string FreshEntryPath(const std::string& path, const std::function<bool(const std::string&)>& taken) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameAt) dot = path.size();
  for (int n = 2;; ++n) {
    std::string fresh = path.substr(0, dot) + " (" + std::to_string(n) + ")" + path.substr(dot);
    if (!taken(fresh)) return fresh;
  }
}

namespace {
bool AlreadyCompressed(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string_view ext = std::string_view(name).substr(dot + 1);
  for (std::string_view known : {"jpg", "jpeg", "zip", "piz", "gz"})
    if (SameText(ext, known)) return true;
  return false;
}
}  // namespace

bool ZipCreate(const std::string& zipPath, const std::vector<TZipSource>& files, std::string* error) {
  TZipHandle z = OpenZip(zipPath, ZIP_CREATE | ZIP_TRUNCATE, error);
  if (!z) return false;
  for (const TZipSource& f : files) {
    // The data stays in `files` until the archive is closed, so the source need not copy it.
    zip_source_t* src = f.Path.empty() ? zip_source_buffer(z.get(), f.Data.data(), f.Data.size(), 0)
                                       : zip_source_file(z.get(), f.Path.c_str(), 0, 0);
    if (!src) return Fail(error, "cannot read " + (f.Path.empty() ? f.Name : f.Path));
    const zip_int64_t index = zip_file_add(z.get(), f.Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return Fail(error, "cannot add " + f.Name + ": " + zip_strerror(z.get()));
    }
    // libzip's default method deflates at the best level whatever level it is given, and the
    // default level of zip makes archives a few per cent larger in a fraction of the time. Given
    // the method, libzip no longer stores what deflating makes no smaller, so pictures and
    // archives, already compressed, are stored.
    constexpr zip_uint32_t kDeflateLevel = 6;
    const bool store = f.Stored || AlreadyCompressed(f.Name);
    if (zip_set_file_compression(z.get(), static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store ? 0 : kDeflateLevel) != 0)
      return Fail(error, "cannot " + std::string(store ? "store " : "compress ") + f.Name + ": " +
                             zip_strerror(z.get()));
  }
  // libzip writes a temporary file and renames it over the target when it closes.
  if (zip_close(z.get()) != 0) return Fail(error, "cannot write the archive " + zipPath + ": " + zip_strerror(z.get()));
  z.release();
  return true;
}

bool ZipFolder(const std::string& zipPath, const std::string& folder, std::string* error) {
  if (!DirectoryExists(folder)) return Fail(error, "no folder " + folder);
  std::vector<TZipSource> files;
  CollectFiles(folder, "", files);
  return ZipCreate(zipPath, files, error);
}

namespace {
bool ListOpen(zip_t* z, const std::string& zipPath, std::vector<TZipEntryInfo>& entries, std::string* error) {
  entries.clear();
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return Fail(error, "damaged archive " + zipPath);
    std::string name = st.name;
    entries.push_back(TZipEntryInfo{name, (st.valid & ZIP_STAT_SIZE) ? st.size : 0,
                                    !name.empty() && (name.back() == '/' || name.back() == '\\')});
  }
  return true;
}
}  // namespace

bool ZipList(const std::string& zipPath, std::vector<TZipEntryInfo>& entries, std::string* error) {
  entries.clear();
  TZipHandle z = OpenZip(zipPath, ZIP_RDONLY, error);
  return z && ListOpen(z.get(), zipPath, entries, error);
}

namespace {
// In place, the file is made under its own name (never over a file or a link already there) and
// removed again when it is not finished.
class TEntryWriter {
 public:
  TEntryWriter(std::string target, mode_t mode, bool inPlace)
      : FTarget(std::move(target)), FTemp(inPlace ? FTarget : TemporaryBeside(FTarget)) {
    FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (FFd >= 0 && ::fchmod(FFd, mode) != 0) Discard();
  }
  ~TEntryWriter() { Discard(); }
  TEntryWriter(const TEntryWriter&) = delete;
  TEntryWriter& operator=(const TEntryWriter&) = delete;
  bool Opened() const { return FFd >= 0; }
  bool Write(const char* p, std::size_t n) {
    while (n > 0) {
      ssize_t w = ::write(FFd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }
  // The file goes into its place; the flush is the caller's, once for the whole tree.
  bool Finish() {
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0 || (FTemp != FTarget && ::rename(FTemp.c_str(), FTarget.c_str()) != 0)) {
      ::unlink(FTemp.c_str());
      return false;
    }
    FTemp.clear();
    return true;
  }

 private:
  void Discard() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    if (!FTemp.empty()) ::unlink(FTemp.c_str());
    FTemp.clear();
  }
  std::string FTarget;
  std::string FTemp;
  int FFd = -1;
};

uint64_t FreeSpace(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

void SyncFileSystemOf(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}

// While many entries are written, the file system is flushed every few milliseconds beside them, so
// that the disk writes them as they come and the flush at the end has little left to wait for.
class TFlushBeside {
 public:
  explicit TFlushBeside(std::string folder) : FThread([this, f = std::move(folder)] { Run(f); }) {}
  ~TFlushBeside() {
    Stop();
    FThread.join();
  }
  // No further flush starts; one under way goes on beside the caller's last one.
  void Stop() {
    {
      std::lock_guard lock(FMutex);
      FDone = true;
    }
    FWake.notify_one();
  }
  TFlushBeside(const TFlushBeside&) = delete;
  TFlushBeside& operator=(const TFlushBeside&) = delete;

 private:
  void Run(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    std::unique_lock lock(FMutex);
    while (!FWake.wait_for(lock, std::chrono::milliseconds(20), [this] { return FDone; })) {
      lock.unlock();
      ::syncfs(fd);
      lock.lock();
    }
    ::close(fd);
  }
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FDone = false;
  std::thread FThread;  // last: it starts once the rest is made
};
constexpr std::size_t kFlushBesideFrom = 256;  // entries

std::string Bytes(uint64_t n) { return std::to_string(n) + " bytes"; }
}  // namespace

bool ZipExtract(const std::string& zipPath, const std::string& targetFolder, std::string* error,
                const TUnpackLimits& limits) {
  // Opened once: opening reads the whole directory of the archive, a time conversion per entry.
  TZipHandle z = OpenZip(zipPath, ZIP_RDONLY, error);
  std::vector<TZipEntryInfo> entries;
  if (!z || !ListOpen(z.get(), zipPath, entries, error)) return false;
  std::vector<std::string> paths;
  std::set<std::string> files;
  for (const TZipEntryInfo& e : entries) {
    std::optional<std::string> rel = SafeEntryPath(e.Name);
    if (!rel || (rel->empty() && !e.IsFolder))
      return Fail(error, "the archive holds an entry outside its folder: " + e.Name);
    // A second entry of one name never replaces the first.
    if (!e.IsFolder && files.count(*rel) != 0) {
      const std::string fresh = FreshEntryPath(*rel, [&](const std::string& p) { return files.count(p) != 0; });
      LogMessage("ZipExtract", zipPath + " holds " + e.Name + " twice; the second is kept as " + fresh);
      rel = fresh;
    }
    if (!e.IsFolder) files.insert(*rel);
    paths.push_back(*rel);
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (auto link = LinkOnTheWay(targetFolder, paths[i]))
      return Fail(error, "the target folder holds a link the entry " + entries[i].Name + " would be written through: " + *link);
  if (!ForceDirectories(targetFolder)) return Fail(error, "cannot create " + targetFolder);
  const uint64_t free = FreeSpace(targetFolder);
  const uint64_t allowed = std::min(limits.MaxTotalSize, free);
  auto tooLarge = [&](const std::string& entry) {
    return Fail(error, "the archive unpacks to more than " + Bytes(allowed) +
                           (allowed == free ? " (the free space of " + targetFolder + ")" : std::string()) +
                           " at the entry " + entry);
  };
  auto tooDense = [&](const std::string& entry, uint64_t packed) {
    return Fail(error, "the entry " + entry + " unpacks to more than " + std::to_string(limits.MaxRatio) +
                           " times its packed size of " + Bytes(packed));
  };
  auto packedSize = [&](std::size_t i) -> uint64_t {
    zip_stat_t st;
    return zip_stat_index(z.get(), i, 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  };
  // The sizes the archive declares are checked first, so a bomb that does not lie writes nothing;
  // the bytes themselves are counted again while they are written.
  uint64_t declared = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    declared += entries[i].Size;
    if (declared > allowed) return tooLarge(entries[i].Name);
    const uint64_t packed = packedSize(i);
    if (entries[i].Size > limits.MaxRatio * std::max<uint64_t>(packed, 1)) return tooDense(entries[i].Name, packed);
  }
  uint64_t total = 0;
  std::string madeDir;
  std::vector<char> buf(1 << 16);
  std::optional<TFlushBeside> flushing;
  if (entries.size() >= kFlushBesideFrom) flushing.emplace(targetFolder);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (paths[i].empty()) continue;
    const std::string& name = entries[i].Name;
    std::string target = targetFolder + "/" + paths[i];
    if (entries[i].IsFolder) {
      if (!ForceDirectories(target)) return Fail(error, "cannot create " + target);
      continue;
    }
    std::string dir = ExtractFilePath(target);
    if (dir != madeDir) {
      if (!dir.empty() && !ForceDirectories(dir)) return Fail(error, "cannot create " + dir);
      madeDir = dir;  // entries of one folder follow each other
    }
    const uint64_t packed = packedSize(i);
    const uint64_t ratioLimit = limits.MaxRatio * std::max<uint64_t>(packed, 1);
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z.get(), i, 0), zip_fclose);
    if (!f) return Fail(error, "cannot read " + name + ": " + zip_strerror(z.get()));
    TEntryWriter out(target, limits.OwnerOnly && limits.OwnerOnly(paths[i]) ? 0600 : 0644, limits.IntoNewFolder);
    if (!out.Opened()) return Fail(error, "cannot create " + target + ": " + std::strerror(errno));
    uint64_t written = 0;
    zip_int64_t got = 0;
    while ((got = zip_fread(f.get(), buf.data(), buf.size())) > 0) {
      written += static_cast<uint64_t>(got);
      total += static_cast<uint64_t>(got);
      if (total > allowed) return tooLarge(name);
      if (written > ratioLimit) return tooDense(name, packed);
      if (!out.Write(buf.data(), static_cast<std::size_t>(got)))
        return Fail(error, "cannot write " + target + ": " + std::strerror(errno));
    }
    if (got < 0) return Fail(error, "damaged entry " + name);
    if (!out.Finish()) return Fail(error, "cannot write " + target + ": " + std::strerror(errno));
  }
  if (flushing) flushing->Stop();
  SyncFileSystemOf(targetFolder);
  return true;
}
