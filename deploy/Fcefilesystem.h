#pragma once
// The two file-store images a build run puts into the controller: FS_other (the project backup
// archive, the web files, the publication export and the web server's access file PSW.TXT) and
// FS_plans (the plan pictures and the image library's pictures).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile;

// What a build met that the user should hear of: files skipped, limits, failures.
using TFileStoreNotes = std::vector<std::string>;

// The entry name of a list text's local file under its prefix: a prefix without "*" gives prefix +
// file name with a to z upper-cased; a prefix with "*" gives the prefix, its first "*" turned into
// a blank and trimmed, case kept.
std::string FileStoreEntryName(std::string_view localPath, std::string_view prefix);

// Packs the listed files ("local path|prefix") into *stream as one image. Each file is read once;
// a missing one leaves its slot zero, an unreadable one too and is noted. With a reserved size the
// image must fit it. False, *stream untouched, for a null stream, an empty list, more than 1110
// entries or an image too large (the sizes in the notes).
bool WriteFileStoreImage(std::vector<uint8_t>* stream, const std::vector<std::string>& list, std::string_view imageName,
                         uint32_t reservedSize, TFileStoreNotes* notes = nullptr);

// The lists of the two images, in directory order.
std::vector<std::string> FileStorePlansList(const std::string& projectFile, TFileStoreNotes* notes = nullptr);
std::vector<std::string> FileStoreOtherList(const std::string& backupArchive, const std::string& webImagesFolder,
                                            const std::string& webFolder);

// FS_plans packed in memory from the project's folder; Made is false when there is none (no plan
// pictures, or too large: the notes say so).
struct TFileStorePlansImage {
  bool Made = false;
  std::vector<uint8_t> Bytes;
  TFileStoreNotes Notes;
};
TFileStorePlansImage MakeFileStorePlansImage(const std::string& projectFile);

// Writes webFolder/PSW.TXT from the project's passwords and MAC lines, then both images into the
// backup folder as FS_plans.kpx and FS_other.kpx; FS_plans is the one packed beforehand when given.
// The access file, its folder and FS_other.kpx are private to the user. False when anything fails;
// the reasons are in the notes.
bool BuildFileStoreImages(const std::string& backupFolder, const std::string& backupArchive,
                          const std::string& webImagesFolder, const std::string& webFolder,
                          const TMemIniFile& projectIni, TFileStoreNotes* notes = nullptr,
                          const TFileStorePlansImage* plans = nullptr);
