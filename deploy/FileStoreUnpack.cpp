#include "deploy/FileStoreUnpack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <set>
#include <string_view>
#include <system_error>
#include <sys/stat.h>

#include "deploy/DeployFiles.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/TextUtils.h"
#include "deploy/FileStoreFormat.h"

namespace fs = std::filesystem;

namespace {
void Note(std::vector<std::string>* notes, std::string text) {
  if (notes) notes->push_back(std::move(text));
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

// Where each entry of an image goes, decided from its directory alone.
struct TFileStoreUnpackPlan {
  enum class TKind { Plain, Outside, Twice, ImageName };
  struct TEntry {
    std::string Name;  // as the directory has it
    TKind Kind = TKind::Plain;
    std::string Rel;  // the path below the restore folder, renamed when it had to be
    std::string FolderKey;  // its folders in lower case, "a/b/"
    std::vector<std::string> Folders;
    std::string File;
    uint32_t Offset = 0;
    uint32_t Length = 0;
  };
  std::vector<TEntry> Entries;  // in directory order

  explicit TFileStoreUnpackPlan(const TFileStoreImageInfo& info) {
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
      TEntry& p = Entries.emplace_back();
      p.Name = e.Name;
      p.Offset = e.Offset;
      p.Length = e.Length;
      std::string rel = FileStoreEntryPath(e.Name);
      if (rel.empty() || static_cast<uint64_t>(e.Offset) + e.Length > info.Length) {
        p.Kind = TKind::Outside;
        continue;
      }
      if (taken(rel)) {
        p.Kind = imageFile(rel) ? TKind::ImageName : TKind::Twice;
        rel = FreshEntryPath(rel, taken);
      }
      written.insert(LowerAscii(rel));
      p.Rel = rel;
      p.Folders = Parts(rel);
      p.File = p.Folders.back();
      p.Folders.pop_back();
      for (const std::string& part : p.Folders) p.FolderKey += LowerAscii(part) + "/";
    }
  }

  // The note for the entry's name, empty when it is written under its own.
  static std::string NameNote(const TEntry& e, int index) {
    const std::string image = std::to_string(index);
    switch (e.Kind) {
      case TKind::Outside:
        return "the entry \"" + e.Name + "\" of image " + image + " is not written: its name leads outside the folder";
      case TKind::ImageName:
        return "the entry \"" + e.Name + "\" of image " + image + " is named like an image file; it is kept as " + e.Rel;
      case TKind::Twice:
        return "image " + image + " holds \"" + e.Name + "\" twice; the second is kept as " + e.Rel;
      case TKind::Plain:
        break;
    }
    return {};
  }
};

namespace {
// Writes entries' files below the restore folder, each folder joining an existing one of the same
// name without case; it keeps the folders it found open, and knows what it made so that it can
// take it away again.
class TEntryWriter {
 public:
  explicit TEntryWriter(std::string root) : FRoot(std::move(root)) {}
  TEntryWriter(const TEntryWriter&) = delete;
  TEntryWriter& operator=(const TEntryWriter&) = delete;
  ~TEntryWriter() {
    for (const auto& [key, folder] : FFolders)
      if (folder.Fd >= 0) ::close(folder.Fd);
  }

  enum class TWrite { Written, Exists, Failed };
  // `fresh`: only as a new file, Exists when the name is there already (an earlier image's file).
  TWrite Write(const TFileStoreUnpackPlan::TEntry& e, const char* bytes, bool fresh, std::string* error) {
    const TFolder* folder = FolderOf(e);
    if (folder == nullptr) {
      if (error) *error = "cannot create the folder for " + e.Name;
      return TWrite::Failed;
    }
    const std::string path = folder->Path + (folder->Path.back() == '/' ? "" : "/") + e.File;
    auto fail = [&](const char* what) {
      if (error) *error = std::string(what) + " " + path + ": " + std::strerror(errno);
      return TWrite::Failed;
    };
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (fresh ? O_EXCL : O_TRUNC);
    const int fd = ::openat(folder->Fd, e.File.c_str(), flags, 0600);
    if (fd < 0 && fresh && errno == EEXIST) return TWrite::Exists;
    if (fd < 0) return fail("cannot create");
    auto discard = [&] {
      const int saved = errno;
      ::close(fd);
      ::unlinkat(folder->Fd, e.File.c_str(), 0);
      errno = saved;
      return fail("cannot write");
    };
    const char* p = bytes + e.Offset;
    std::size_t left = e.Length;
    while (left > 0) {
      const ssize_t n = ::write(fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return discard();
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // A file made anew is private by its creation; one written over keeps the mode of its first
    // file, so the bytes are made private whatever it was.
    if (!fresh && ::fchmod(fd, 0600) != 0) return discard();
    if (::close(fd) != 0) {
      const int saved = errno;
      ::unlinkat(folder->Fd, e.File.c_str(), 0);
      errno = saved;
      return fail("cannot write");
    }
    if (fresh) FMadeFiles.push_back(path);
    return TWrite::Written;
  }

  // Removes the files made anew and then the folders made, the deepest first.
  void TakeBack() {
    for (const std::string& f : FMadeFiles) ::unlink(f.c_str());
    for (auto it = FMadeFolders.rbegin(); it != FMadeFolders.rend(); ++it) ::rmdir(it->c_str());
    FMadeFiles.clear();
    FMadeFolders.clear();
  }

 private:
  struct TFolder {
    std::string Path;
    int Fd = -1;
  };

  const TFolder* FolderOf(const TFileStoreUnpackPlan::TEntry& e) {
    auto known = FFolders.find(e.FolderKey);
    if (known != FFolders.end()) return known->second.Fd >= 0 ? &known->second : nullptr;
    TFolder folder;
    folder.Path = JoiningCase(e.Folders);
    if (!folder.Path.empty()) folder.Fd = ::open(folder.Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const TFolder& kept = FFolders.emplace(e.FolderKey, std::move(folder)).first->second;
    return kept.Fd >= 0 ? &kept : nullptr;
  }

  // The folder below the root for the relative parts, each part joining an existing folder of the
  // same name without case; created when missing. Empty on failure.
  std::string JoiningCase(const std::vector<std::string>& parts) {
    fs::path at(FRoot);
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
      if (!fs::is_directory(fs::symlink_status(next, ec))) {
        if (::mkdir(next.c_str(), 0700) != 0) return {};
        FMadeFolders.push_back(next.string());
      }
      at = next;
    }
    return at.string();
  }

  std::string FRoot;
  std::map<std::string, TFolder> FFolders;  // by the folders' path in lower case
  std::vector<std::string> FMadeFiles;
  std::vector<std::string> FMadeFolders;
};

// The image's own bytes as <index>.kpx, made anew.
bool WriteImageFile(const std::string& root, int index, const uint8_t* bytes, std::size_t size,
                    std::vector<std::string>* notes) {
  TFileStoreUnpackPlan::TEntry whole;
  whole.File = std::to_string(index) + ".kpx";
  whole.Length = static_cast<uint32_t>(size);
  TEntryWriter writer(root);
  std::string error;
  if (writer.Write(whole, reinterpret_cast<const char*>(bytes), false, &error) == TEntryWriter::TWrite::Written)
    return true;
  Note(notes, error);
  return false;
}

std::string RootOf(const std::string& restoreFolder) {
  return restoreFolder.empty() || restoreFolder.back() == '/' ? restoreFolder : restoreFolder + "/";
}
}  // namespace

std::string FileStoreEntryPath(const std::string& entryName) { return SafeEntryPath(entryName).value_or(""); }

// The worker writes each entry as soon as its body is in, in the order the bodies come; what
// finds its name taken (an earlier image's file) waits until the image has checked.
struct TFileStoreImageUnpack::TState {
  enum class TDone { No, Written, Exists, Failed };
  TState(std::string root, std::size_t length) : Root(std::move(root)), Writer(Root), Bytes(length) {}
  std::string Root;
  TEntryWriter Writer;  // the worker's until it has ended
  std::vector<uint8_t> Bytes;
  std::mutex Lock;
  std::condition_variable Came;
  std::size_t Have = 0;  // under Lock
  bool Stop = false;     // under Lock: no more bytes will come
  bool Cancel = false;   // under Lock: the image is given up
  std::optional<TFileStoreUnpackPlan> Plan;  // the worker's until it has ended
  std::vector<TDone> Done;
  std::vector<std::string> Errors;
  std::thread Worker;

  // Waits until `need` bytes are in; false when none will come any more.
  bool WaitFor(std::size_t need, std::size_t& have) {
    std::unique_lock<std::mutex> g(Lock);
    Came.wait(g, [&] { return Have >= need || Stop || Cancel; });
    have = Have;
    return Have >= need && !Cancel;
  }

  void Run() {
    try {
      std::size_t have = 0;
      TFileStoreImageInfo info;
      // The directory first: nothing is written from one that does not check.
      for (std::size_t need = kFileStoreHeaderSize;;) {
        if (!WaitFor(need, have)) return;
        const TDirectoryRead read = ReadFileStoreDirectory(Bytes.data(), have, info);
        if (read == TDirectoryRead::Damaged) return;
        if (read == TDirectoryRead::Ready) break;
        need = have + 1;
      }
      Plan.emplace(info);
      Done.assign(Plan->Entries.size(), TDone::No);
      Errors.assign(Plan->Entries.size(), {});
      std::vector<std::size_t> order(Plan->Entries.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto& x = Plan->Entries[a];
        const auto& y = Plan->Entries[b];
        return uint64_t{x.Offset} + x.Length < uint64_t{y.Offset} + y.Length;
      });
      const char* bytes = reinterpret_cast<const char*>(Bytes.data());
      for (std::size_t i : order) {
        const TFileStoreUnpackPlan::TEntry& e = Plan->Entries[i];
        if (e.Kind == TFileStoreUnpackPlan::TKind::Outside) continue;
        if (!WaitFor(std::size_t{e.Offset} + e.Length, have)) return;
        switch (Writer.Write(e, bytes, true, &Errors[i])) {
          case TEntryWriter::TWrite::Written: Done[i] = TDone::Written; break;
          case TEntryWriter::TWrite::Exists: Done[i] = TDone::Exists; break;
          case TEntryWriter::TWrite::Failed: Done[i] = TDone::Failed; break;
        }
      }
    } catch (...) {
      // What it did not write is written once the image has checked.
    }
  }

  void End(bool cancel) {
    {
      std::lock_guard<std::mutex> g(Lock);
      Stop = true;
      Cancel = cancel;
    }
    Came.notify_all();
    if (Worker.joinable()) Worker.join();
  }
};

TFileStoreImageUnpack::TFileStoreImageUnpack(const std::string& restoreFolder, uint32_t length)
    : F(std::make_unique<TState>(RootOf(restoreFolder), length)) {
  try {
    F->Worker = std::thread([state = F.get()] { state->Run(); });
  } catch (const std::system_error&) {
    // No thread to be had: Finish writes every file.
  }
}

TFileStoreImageUnpack::~TFileStoreImageUnpack() {
  if (F) Discard();
}

uint8_t* TFileStoreImageUnpack::Bytes() { return F->Bytes.data(); }

std::size_t TFileStoreImageUnpack::Length() const { return F->Bytes.size(); }

void TFileStoreImageUnpack::Arrived(std::size_t have) {
  {
    std::lock_guard<std::mutex> g(F->Lock);
    F->Have = std::min(have, F->Bytes.size());
  }
  F->Came.notify_one();
}

bool TFileStoreImageUnpack::Finish(const TFileStoreImageInfo& info, int index, std::vector<std::string>* notes) {
  Arrived(F->Bytes.size());
  F->End(false);
  const std::unique_ptr<TState> state = std::move(F);
  if (state->Root.empty() || info.Length > state->Bytes.size() || !ForceDirectories(state->Root)) {
    state->Writer.TakeBack();
    Note(notes, "nothing to unpack into " + state->Root);
    return false;
  }
  if (!state->Plan) {
    state->Plan.emplace(info);
    state->Done.assign(state->Plan->Entries.size(), TState::TDone::No);
    state->Errors.assign(state->Plan->Entries.size(), {});
  }
  const char* bytes = reinterpret_cast<const char*>(state->Bytes.data());
  bool ok = true;
  for (std::size_t i = 0; i < state->Plan->Entries.size(); ++i) {
    const TFileStoreUnpackPlan::TEntry& e = state->Plan->Entries[i];
    if (std::string note = TFileStoreUnpackPlan::NameNote(e, index); !note.empty()) Note(notes, std::move(note));
    if (e.Kind == TFileStoreUnpackPlan::TKind::Outside) {
      ok = false;
      continue;
    }
    TState::TDone done = state->Done[i];
    // Written over an earlier image's file, or not yet written: now that the image has checked.
    if (done == TState::TDone::No || done == TState::TDone::Exists)
      done = state->Writer.Write(e, bytes, false, &state->Errors[i]) == TEntryWriter::TWrite::Written
                 ? TState::TDone::Written
                 : TState::TDone::Failed;
    if (done == TState::TDone::Failed) {
      Note(notes, state->Errors[i]);
      ok = false;
    }
  }
  return WriteImageFile(state->Root, index, state->Bytes.data(), state->Bytes.size(), notes) && ok;
}

void TFileStoreImageUnpack::Discard() {
  if (!F) return;
  F->End(true);
  F->Writer.TakeBack();
  F.reset();
}

bool UnpackFileStoreImage(const std::vector<uint8_t>& image, const TFileStoreImageInfo& info, int index,
                          const std::string& restoreFolder, std::vector<std::string>* notes) {
  // Not flushed: the restore folder is a work folder made afresh for every read and only taken from
  // once the whole store is unpacked, so a crash loses nothing the controller does not still hold.
  // The writer opens the folder as it is made; Finish tells when it could not be.
  if (const std::string root = RootOf(restoreFolder); !root.empty()) ForceDirectories(root);
  // An image's length is a 32-bit field: a longer buffer is cut, and Finish finds it short if it is.
  TFileStoreImageUnpack unpack(restoreFolder, static_cast<uint32_t>(std::min<std::size_t>(image.size(), UINT32_MAX)));
  std::copy_n(image.begin(), unpack.Length(), unpack.Bytes());
  return unpack.Finish(info, index, notes);
}
