#pragma once
// The file half of reading the file store back: one checked image unpacked into the restore folder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "deploy/FileStoreReader.h"

// The entry name as a path below the restore folder: "/" and "\" both separate, empty and "." parts
// drop out; an empty text for a name with a ".." part, a leading separator or a drive letter.
std::string FileStoreEntryPath(const std::string& entryName);

// Writes the image as <restore>/<index>.kpx and each entry's body to <restore>/<entry path>, a
// folder joining an existing one of the same name without case ("ROOT/www" into "ROOT/WWW"). The
// files are private to the user (FS_other carries the access file). A second entry of a name (without
// case), and an entry named like an image's own file ("0.kpx"), is written under a fresh name
// (FreshEntryPath) and noted. The files are written in place, not through temporaries: the folder
// is meant to be a fresh one that its caller puts into use whole. Entries that cannot be written,
// or whose names lead outside the folder, are skipped and noted; false when any was. It is the
// unpacker below given the whole image at once.
bool UnpackFileStoreImage(const std::vector<uint8_t>& image, const TFileStoreImageInfo& info, int index,
                          const std::string& restoreFolder, std::vector<std::string>* notes = nullptr);

// One image unpacked while it is read: the reader puts the bytes into Bytes() from the start and
// tells how many are in (Arrived); a second thread writes each entry into the restore folder as
// soon as its body is in, once the header and the directory have checked. Finish, called once the
// whole image has checked, waits for it and then writes what is left as UnpackFileStoreImage
// does, with the same files, names and notes: entries whose names an earlier image's files hold
// are written over them only then, so that an image that does not check never changes them.
// Discard (and the destructor of one not finished) takes away every file and folder the image made.
class TFileStoreImageUnpack {
 public:
  TFileStoreImageUnpack(const std::string& restoreFolder, uint32_t length);
  TFileStoreImageUnpack(const TFileStoreImageUnpack&) = delete;
  TFileStoreImageUnpack& operator=(const TFileStoreImageUnpack&) = delete;
  ~TFileStoreImageUnpack();

  uint8_t* Bytes();  // the image's `length` bytes, written only below what has not arrived yet
  std::size_t Length() const;
  void Arrived(std::size_t have);
  bool Finish(const TFileStoreImageInfo& info, int index, std::vector<std::string>* notes = nullptr);
  void Discard();

 private:
  struct TState;
  std::unique_ptr<TState> F;
};
