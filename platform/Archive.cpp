#include "platform/Archive.h"

#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

#include "platform/FileIO.h"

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

bool ZipCreate(const std::string& zipPath, const std::vector<TZipSource>& files, std::string* error) {
  TZipHandle z = OpenZip(zipPath, ZIP_CREATE | ZIP_TRUNCATE, error);
  if (!z) return false;
  for (const TZipSource& f : files) {
    zip_source_t* src = zip_source_file(z.get(), f.Path.c_str(), 0, 0);
    if (!src) return Fail(error, "cannot read " + f.Path);
    if (zip_file_add(z.get(), f.Name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(src);
      return Fail(error, "cannot add " + f.Name + ": " + zip_strerror(z.get()));
    }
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

bool ZipList(const std::string& zipPath, std::vector<TZipEntryInfo>& entries, std::string* error) {
  entries.clear();
  TZipHandle z = OpenZip(zipPath, ZIP_RDONLY, error);
  if (!z) return false;
  zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return Fail(error, "damaged archive " + zipPath);
    std::string name = st.name;
    entries.push_back(TZipEntryInfo{name, (st.valid & ZIP_STAT_SIZE) ? st.size : 0,
                                    !name.empty() && (name.back() == '/' || name.back() == '\\')});
  }
  return true;
}

bool ZipExtract(const std::string& zipPath, const std::string& targetFolder, std::string* error) {
  std::vector<TZipEntryInfo> entries;
  if (!ZipList(zipPath, entries, error)) return false;
  std::vector<std::string> paths;
  for (const TZipEntryInfo& e : entries) {
    std::optional<std::string> rel = SafeEntryPath(e.Name);
    if (!rel || (rel->empty() && !e.IsFolder))
      return Fail(error, "the archive holds an entry outside its folder: " + e.Name);
    paths.push_back(*rel);
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (auto link = LinkOnTheWay(targetFolder, paths[i]))
      return Fail(error, "the target folder holds a link the entry " + entries[i].Name + " would be written through: " + *link);
  if (!ForceDirectories(targetFolder)) return Fail(error, "cannot create " + targetFolder);
  TZipHandle z = OpenZip(zipPath, ZIP_RDONLY, error);
  if (!z) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (paths[i].empty()) continue;
    std::string target = targetFolder + "/" + paths[i];
    if (entries[i].IsFolder) {
      if (!ForceDirectories(target)) return Fail(error, "cannot create " + target);
      continue;
    }
    std::string dir = ExtractFilePath(target);
    if (!dir.empty() && !ForceDirectories(dir)) return Fail(error, "cannot create " + dir);
    zip_file_t* f = zip_fopen_index(z.get(), i, 0);
    if (!f) return Fail(error, "cannot read " + entries[i].Name + ": " + zip_strerror(z.get()));
    std::string data;
    char buf[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<std::size_t>(got));
    zip_fclose(f);
    if (got < 0) return Fail(error, "damaged entry " + entries[i].Name);
    std::string writeError;
    if (!WriteFileAtomic(target, data, &writeError)) return Fail(error, writeError);
  }
  return true;
}
