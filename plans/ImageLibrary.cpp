/*
 * Keeps a picture folder and its sorted list in step during a run that can be undone. OpenTrash
 * and Setup come first, then any number of Add and Remove calls, and Close ends the run. The undo
 * rests on two things: the Added mark of an entry, for files to delete on Cancel, and the trash
 * folder, which holds files as they were before the run changed them. Refresh rebuilds the list
 * from the disk and carries the marks over by name.
 */
#include "plans/ImageLibrary.h"

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/FileOperations.h"
#include "common/Pictures.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool CopyImageFile(const std::string& from, const std::string& to, std::string* error) {
  std::string bytes;
  if (ReadWholeFile(from, bytes) != TReadResult::Ok) {
    if (error) *error = from + ": cannot be read";
    return false;
  }
  std::string reason;
  if (!WriteFileAtomic(to, bytes, &reason)) {
    if (error) *error = to + ": " + reason;
    return false;
  }
  return true;
}

bool DeleteImageFile(const std::string& path, std::string* error) {
  std::error_code ec;
  // A file that is already gone counts as deleted: remove then returns false but sets no error.
  if (fs::remove(path, ec) || !ec) return true;
  if (error) *error = path + ": " + ec.message();
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

bool MoveImageFile(const std::string& from, const std::string& to, std::string* error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Only a move between file systems goes on to copy and delete; any other failure is final.
  if (ec != std::errc::cross_device_link) {
    if (error) *error = from + ": " + ec.message();
    return false;
  }
  // The trash lies under the application data, the library beside the project: maybe two disks.
  if (!CopyImageFile(from, to, error)) return false;
  if (DeleteImageFile(from, error)) return true;
  // The source could not be deleted, so the copy is taken back and the file does not end up in
  // both places.
  std::string ignored;
  DeleteImageFile(to, &ignored);
  return false;
}

bool TImageLibrary::OpenTrash(const std::string& trashDir, std::string* error) {
  TrashDir = WithSlash(trashDir);
  // An empty path is refused, as the pattern below would otherwise be a bare "*.*" in the current
  // folder.
  if (TrashDir.empty() || !ForceDirectories(TrashDir)) {
    if (error) *error = TrashDir + ": the folder cannot be made";
    return false;
  }
  // Leftovers must go, because a cancelled Close moves whatever pictures it finds here into the
  // library.
  if (!mini_DeleteFile(TrashDir + "*.*", false)) {
    if (error) *error = TrashDir + ": the folder cannot be emptied";
    return false;
  }
  return true;
}

bool TImageLibrary::Setup(const std::string& projectFile, std::string* error) {
  // Cleared before Refresh so that marks from an earlier project do not pass to files of the same
  // name.
  FEntries.clear();
  ImageDir = ExtractFilePath(projectFile) + "IMGLIB/";
  LibraryFile = ChangeFileExt(projectFile, ".oxril");
  if (!ForceDirectories(ImageDir)) {
    if (error) *error = ImageDir + ": the folder cannot be made";
    return false;
  }
  Refresh();
  return true;
}

void TImageLibrary::Refresh() {
  std::vector<std::string> files;
  ListImageFiles(ImageDir, &files);
  std::vector<TImageEntry> entries;
  for (const std::string& f : files) {
    TImageEntry e{ExtractFileName(f), false};
    // Looks in the old list, which is why FEntries is replaced only at the end.
    const int old = IndexOf(e.Name);
    if (old >= 0) e.Added = FEntries[old].Added;
    if (std::none_of(entries.begin(), entries.end(), [&](const TImageEntry& x) { return SameText(x.Name, e.Name); }))
      entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TImageEntry& a, const TImageEntry& b) { return CompareText(a.Name, b.Name) < 0; });
  FEntries = std::move(entries);
}

int TImageLibrary::IndexOf(const std::string& name) const {
  // Compares with case, unlike the sorting and the duplicate check in Refresh.
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Name == name) return int(i);
  return -1;
}

TImageAddResult TImageLibrary::Add(const std::string& source, const std::function<bool(TImageQuestion)>& ask) {
  TImageAddResult result;
  const std::string name = ExtractFileName(source);
  const std::string target = ImageDir + name;
  std::error_code ec;
  const uintmax_t size = fs::file_size(source, ec);
  if (ec) {
    result.Error = source + ": " + ec.message();
    return result;
  }
  // A picture of exactly 25600 bytes is taken without asking.
  if (size > kLargeImageBytes && !ask(TImageQuestion::Large)) return result;
  const bool exists = FileExists(target);
  // The picture chosen is the library's own file, so there is nothing to copy, and saving the old
  // one to the trash would move the source away.
  if (exists && SameFile(source, target)) {
    result.Index = IndexOf(name);
    return result;
  }
  if (exists && !ask(TImageQuestion::Exists)) return result;
  // Decoding comes before any change to the folder, so a file that is no picture leaves the
  // library as it was.
  QImage picture;
  TLoadedImage loaded{&picture};
  if (!LoadImageFile(source, loaded)) {
    result.Error = source + ": " + loaded.Error;
    return result;
  }
  const int old = IndexOf(name);
  // The trash keeps the file as it was when the run began, so that Cancel can bring it back.
  const bool saveOld = exists && (old < 0 || !FEntries[old].Added) && !FileExists(TrashDir + name);
  // A file added in this run has no earlier state to keep, and one already in the trash must not
  // be replaced by a later version. Overwriting a picture twice thus keeps the first.
  if (saveOld && !MoveImageFile(target, TrashDir + name, &result.Error)) return result;
  if (!CopyImageFile(source, target, &result.Error)) {
    std::string ignored;
    if (saveOld) MoveImageFile(TrashDir + name, target, &ignored);
    return result;
  }
  result.Copied = true;
  // An overwritten picture keeps its mark as well as its place.
  if (old >= 0) {
    result.Index = old;
    return result;
  }
  // Marked as added only if no file was there. A picture removed and then added again is marked
  // too: Cancel deletes the new file and brings the old one back from the trash.
  TImageEntry entry{name, !exists};
  // The binary search relies on the order set by Refresh, so both must compare names the same way.
  auto at = std::lower_bound(FEntries.begin(), FEntries.end(), entry, [](const TImageEntry& a, const TImageEntry& b) {
    return CompareText(a.Name, b.Name) < 0;
  });
  result.Index = int(at - FEntries.begin());
  FEntries.insert(at, entry);
  result.Added = true;
  return result;
}

bool TImageLibrary::Remove(int index, std::string* error) {
  if (index < 0 || index >= int(FEntries.size())) return false;
  const TImageEntry entry = FEntries[index];
  // A file added in this run needs no way back, so it is deleted outright.
  const std::string path = ImageDir + entry.Name;
  // An original already in the trash (the picture was overwritten in this run) stays there.
  const bool ok = entry.Added || FileExists(TrashDir + entry.Name) ? DeleteImageFile(path, error)
                                                                     : MoveImageFile(path, TrashDir + entry.Name, error);
  if (!ok) {
    Refresh();
    return false;
  }
  FEntries.erase(FEntries.begin() + index);
  return true;
}

bool TImageLibrary::Close(bool cancelled, std::vector<std::string>* errors) {
  bool ok = true;
  auto fail = [&](const std::string& text) {
    ok = false;
    if (errors) errors->push_back(text);
  };
  bool restored = true;
  // Added files are deleted before the trash is moved back; the other way round, a restored
  // picture with the name of an added one would be deleted.
  if (cancelled) {
    std::string error;
    for (const TImageEntry& e : FEntries)
      if (e.Added && !DeleteImageFile(ImageDir + e.Name, &error)) fail(error);
    std::vector<std::string> trashed;
    ListImageFiles(TrashDir, &trashed);
    for (const std::string& f : trashed)
      if (!MoveImageFile(f, ImageDir + ExtractFileName(f), &error)) {
        fail(error);
        restored = false;
      }
  }
  // A picture that could not be put back stays in the trash rather than being lost.
  if (restored && !TrashDir.empty() && !mini_DeleteFile(TrashDir + "*.*", false))
    fail(TrashDir + ": the folder cannot be emptied");
  // The library file is written even after earlier failures, from what the folder holds now.
  std::string error;
  if (!WriteImageLibraryFile(ImageDir, LibraryFile, &error)) fail(error);
  Refresh();
  // What is in the folder now counts as there from the start for a following run.
  for (TImageEntry& e : FEntries) e.Added = false;
  return ok;
}

bool WriteImageLibraryFile(const std::string& imageDir, const std::string& libraryFile, std::string* error) {
  TMemIniFile ini;
  ini.Rename(libraryFile, false);
  std::vector<std::string> files;
  ListImageFiles(imageDir, &files);
  QImage picture;
  for (size_t k = 0; k < files.size(); ++k) {
    TLoadedImage loaded{&picture};
    // A picture that does not decode leaves a gap in the numbers: if the second of three fails,
    // the sections are IMG00000 and IMG00002.
    if (!LoadImageFile(files[k], loaded)) continue;
    char section[16];
    std::snprintf(section, sizeof section, "IMG%05u", unsigned(k));
    const std::string source = ExtractFileName(files[k]);
    ini.WriteString(section, "Source", source);
    // The name is the section with the source's extension, so it changes when the picture's place
    // in the folder listing does.
    ini.WriteString(section, "Name", section + ExtractFileExt(source));
    ini.WriteInteger(section, "Width", picture.width());
    ini.WriteInteger(section, "Height", picture.height());
  }
  if (ini.UpdateFile()) return true;
  if (error) *error = libraryFile + ": " + ini.LastErrorText();
  return false;
}

QRect FitPicture(QSize picture, QSize area) {
  // An empty picture or area gets the whole area, with no scaling attempted.
  if (picture.isEmpty() || area.isEmpty()) return QRect(QPoint(0, 0), area);
  QSize shown = picture;
  // A 400 x 200 picture in a 100 x 100 area becomes 100 x 50 and is placed at (0, 25).
  if (picture.width() > area.width() || picture.height() > area.height()) shown = picture.scaled(area, Qt::KeepAspectRatio);
  return QRect(QPoint((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown);
}
