#pragma once
// A project's image library without a window: the pictures of the folder "IMGLIB" beside the
// project file, added and removed during one run of the image manager, undone on Cancel through
// the trash folder, and the image library file (".oxril") rewritten whenever the run closes.
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Pictures above this many bytes are added only after the user agrees.
inline constexpr uint64_t kLargeImageBytes = 25600;

struct TImageEntry {
  std::string Name;
  // Not in the folder when the run began: Cancel deletes it, a removal deletes it at once.
  bool Added = false;
};

// The questions an addition may ask; true goes ahead.
enum class TImageQuestion { Large, Exists };

struct TImageAddResult {
  bool Added = false;  // a new entry (an overwritten one keeps its entry)
  bool Copied = false;
  int Index = -1;      // the entry of the file, -1 when it was skipped or failed
  std::string Error;   // why the file was not taken, naming it; empty when skipped by the user
};

class TImageLibrary {
 public:
  std::string ImageDir;     // with the trailing "/"
  std::string TrashDir;     // with the trailing "/"
  std::string LibraryFile;

  // Empties the trash (made when missing). False with the reason when it cannot be made or emptied.
  bool OpenTrash(const std::string& trashDir, std::string* error);
  // The library of the project file: the folder made when missing, the list filled from it.
  bool Setup(const std::string& projectFile, std::string* error);
  // Fills the list from the folder again, keeping the marks of entries still there.
  void Refresh();

  // The entries sorted by name without case.
  const std::vector<TImageEntry>& Entries() const { return FEntries; }
  int IndexOf(const std::string& name) const;

  // Copies the picture into the folder after the questions the file calls for. A picture over an
  // existing one moves that into the trash first, so that Cancel brings it back.
  TImageAddResult Add(const std::string& source, const std::function<bool(TImageQuestion)>& ask);
  // Removes the entry: a file added in this run is deleted, another moved into the trash. False,
  // with the file and the reason, when that fails; the list then shows the folder as it is.
  bool Remove(int index, std::string* error);
  // Ends the run: Cancel deletes the added files and moves the trash back; then the trash is
  // emptied and the library file rewritten. Every failure is named in errors.
  bool Close(bool cancelled, std::vector<std::string>* errors);

 private:
  std::vector<TImageEntry> FEntries;
};

// Writes the library file for the pictures of the folder: a section "IMG%05i" for each picture
// that decodes, numbered by its place in ListImageFiles, with Source, Name, Width and Height.
bool WriteImageLibraryFile(const std::string& imageDir, const std::string& libraryFile, std::string* error);

// Moves a file, also onto another file system; replaces the target. False with the reason.
bool MoveImageFile(const std::string& from, const std::string& to, std::string* error);

// Where a picture of that size is shown in an area: at its own size, centred, when it fits, else
// shrunk to fit with its proportions kept, centred.
QRect FitPicture(QSize picture, QSize area);
