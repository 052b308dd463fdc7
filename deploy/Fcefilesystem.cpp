/*
 * Packs lists of local files into file-store images and writes the two images of a build into the
 * backup folder. A list text joins a path and a prefix with "|"; the list functions produce these
 * texts, and WriteFileStoreImage splits them, reads the files and names their entries through
 * FileStoreEntryName. BuildFileStoreImages keeps a fixed order, since the access file must lie in
 * the web folder before that folder is searched for FS_other.
 */
#include "deploy/Fcefilesystem.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "common/Fcecrc.h"
#include "common/FileNames.h"
#include "common/FileOperations.h"
#include "deploy/AccessFile.h"
#include "deploy/DeployFiles.h"
#include "deploy/FileStoreFormat.h"
#include "platform/ByteOrder.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/TextUtils.h"

namespace fs = std::filesystem;

namespace {
void Note(TFileStoreNotes* notes, std::string text) {
  if (notes) notes->push_back(std::move(text));
}

// The CRC-16 fields carry the register's high byte first, which is the function's value stored
// little-endian; the CRC over the data and its field is then 0.
void PutCrc16(uint8_t* at, const uint8_t* data, std::size_t length) { PutLE16(at, Crc16(data, length)); }

void AddMatches(std::vector<std::string>& list, const std::string& folder, const char* mask, const char* prefix) {
  if (folder.empty()) return;
  FindFilesRecursive(folder, mask, &list, std::string("|") + prefix);
}
}  // namespace

std::string FileStoreEntryName(std::string_view localPath, std::string_view prefix) {
  std::size_t star = prefix.find('*');
  if (star != std::string_view::npos) {
    // The local file's name plays no part here: "ROOT/www/IMGLIB/Pump.png*" gives
    // "ROOT/www/IMGLIB/Pump.png".
    std::string name(prefix);
    name[star] = ' ';
    return Trim(name);
  }
  // The prefix is upper-cased too: "/p/plan1.jpg" under "ROOT/www/plans/" becomes
  // "ROOT/WWW/PLANS/PLAN1.JPG".
  return UpperAscii(std::string(prefix) + ExtractFileName(localPath));
}

bool WriteFileStoreImage(std::vector<uint8_t>* stream, const std::vector<std::string>& list, std::string_view imageName,
                         uint32_t reservedSize, TFileStoreNotes* notes) {
  if (!stream || list.empty()) return false;
  const std::string name(imageName);
  if (list.size() > kFileStoreMaxEntries) {
    Note(notes, name + ": " + std::to_string(list.size()) + " files, more than the " +
                    std::to_string(kFileStoreMaxEntries) + " an image's directory can hold");
    return false;
  }
  const std::size_t n = list.size();
  // The directory has a slot for every listed file, found or not, and the 2 extra bytes take the
  // directory's CRC. File data is appended from here on.
  const std::size_t bodyStart = kFirstEntryOffset + n * kFileStoreEntrySize + 2;
  std::vector<uint8_t> image(bodyStart, 0);
  PutLE16(&image[0], kFileStoreType);
  PutLE16(&image[kHeaderLengthField], static_cast<uint16_t>(kFileStoreHeaderSize));
  std::copy_n(name.begin(), std::min(name.size(), kFileStoreImageNameSize), image.begin() + kHeaderNameField);
  PutLE16(&image[kDirectoryOffset], 1);
  // This length is a 16-bit field, so a higher entry limit or a larger entry must still keep it at
  // 65535 or less.
  PutLE16(&image[kDirectoryLengthField], static_cast<uint16_t>(n * kFileStoreEntrySize + kFileStoreDirectorySize));
  PutLE32(&image[kDirectoryNameLengthField], static_cast<uint32_t>(kFileStoreNameSize));
  PutLE32(&image[kDirectoryCountField], static_cast<uint32_t>(n));

  std::size_t used = 0;
  for (const std::string& item : list) {
    // Without a bar the whole text is the path and the prefix stays empty.
    const std::size_t bar = item.find('|');
    const std::string path = item.substr(0, bar);
    const std::string prefix = bar == std::string::npos ? std::string() : item.substr(bar + 1);
    std::string data;
    // A folder that matched the mask is no file: it leaves its slot zero like a missing file.
    if (DirectoryExists(path)) continue;
    TReadResult read = ReadWholeFile(path, data);
    if (read == TReadResult::Missing) continue;
    if (read != TReadResult::Ok) {
      Note(notes, name + ": cannot read " + path + ", left out");
      continue;
    }
    // The 2 bytes are the closing CRC; with them counted, offsets and lengths stay within 32 bits.
    if (image.size() + data.size() + 2 > 0xFFFFFFFFu) {
      Note(notes, name + ": " + path + " makes the image longer than the file store can address");
      return false;
    }
    // The slot follows the number of packed files, not the list position: of three files with the
    // second missing, the third takes slot 1 and slot 2 stays zero, while the directory's count
    // remains 3.
    uint8_t* entry = &image[kFirstEntryOffset + used * kFileStoreEntrySize];
    // The entry is filled before the data is appended: image.size() is still the place where the
    // data will start, and the insert may move the buffer and leave this pointer invalid.
    PutLE32(entry, static_cast<uint32_t>(data.size()));
    PutLE32(entry + 4, static_cast<uint32_t>(image.size() - kFileStoreHeaderSize));
    const std::string entryName = FileStoreEntryName(path, prefix);
    std::copy_n(entryName.begin(), std::min(entryName.size(), kFileStoreNameSize), entry + kFileStoreEntryNameOffset);
    image.insert(image.end(), data.begin(), data.end());
    ++used;
  }
  image.resize(image.size() + 2, 0);
  const std::size_t length = image.size();  // L
  // An odd length gets one padding byte, so 1001 bytes take up 1002 of the reserved size. A
  // reserved size of 0 sets no limit.
  const std::size_t stored = length + (length & 1);
  if (reservedSize != 0 && stored > reservedSize) {
    Note(notes, name + ": " + std::to_string(stored) + " bytes do not fit its " + std::to_string(reservedSize) +
                    " bytes in the controller's file store");
    return false;
  }
  PutLE32(&image[kHeaderAfterHeaderField], static_cast<uint32_t>(length - 64));
  PutLE32(&image[kHeaderCoveredField], static_cast<uint32_t>(length - 66));
  PutLE32(&image[kHeaderConstantField], kFileStoreHeaderConstant);
  // The CRC covers the bytes before its own field, so everything there must be final by now.
  PutCrc16(&image[kHeaderCrcField], image.data(), kHeaderCrcField);
  // With a reserved size this field tells the room set aside, not the part in use.
  PutLE32(&image[kDirectorySlotField], reservedSize != 0 ? reservedSize - 64 : static_cast<uint32_t>(length - 64));
  const std::size_t directoryCrc = kFirstEntryOffset + n * kFileStoreEntrySize;
  PutCrc16(&image[directoryCrc], &image[kDirectoryOffset], directoryCrc - kDirectoryOffset);
  // This CRC also covers the directory's CRC, so that one must be in place first. The padding byte
  // comes after it and is counted neither here nor in the length fields.
  PutCrc16(&image[length - 2], &image[kDirectoryOffset], length - 66);
  if (length & 1) image.push_back(kFileStorePadding);
  stream->swap(image);
  return true;
}

std::vector<std::string> FileStorePlansList(const std::string& projectFile, TFileStoreNotes* notes) {
  std::vector<std::string> list;
  const std::string folder = ExtractFilePath(projectFile);
  AddMatches(list, folder, "*.jpg*", "ROOT/www/plans/");
  TMemIniFile library(ChangeFileExt(projectFile, ".oxril"));
  for (const std::string& section : library.ReadSections()) {
    const std::string source = library.ReadString(section, "Source", "");
    const std::string name = library.ReadString(section, "Name", "");
    // The source is joined to a folder path and the name to an entry path; a folder part in either
    // would point out of IMGLIB.
    if (!IsPlainFileName(source) || !IsPlainFileName(name)) {
      Note(notes, "the image library's picture \"" + section + "\" is left out: its names are not plain file names");
      continue;
    }
    const std::string path = folder + "IMGLIB/" + source;
    // The star makes the library's name, with its case, the entry name instead of the stored
    // file's. A picture that is not there is not listed, so it takes no slot.
    if (FileExists(path)) list.push_back(path + "|ROOT/www/IMGLIB/" + name + "*");
  }
  return list;
}

std::vector<std::string> FileStoreOtherList(const std::string& backupArchive, const std::string& webImagesFolder,
                                            const std::string& webFolder) {
  std::vector<std::string> list{backupArchive + "|backup/"};
  AddMatches(list, webImagesFolder, "*.*", "ROOT/www/images/");
  if (webFolder.empty()) return list;
  std::vector<TMaskAndSuffix> masks;
  for (const char* mask : {"*.xml", "*.xsl", "*.css", "*.htm*", "*.js"}) masks.push_back({mask, "|ROOT/www/"});
  masks.push_back({"*.pub", "|ROOT/oxr/"});
  // The empty prefix leaves the entry name as just "PSW.TXT", without a folder.
  masks.push_back({"PSW.TXT", "|"});
  FindFilesRecursive(webFolder, masks, &list);
  return list;
}

TFileStorePlansImage MakeFileStorePlansImage(const std::string& projectFile) {
  TFileStorePlansImage made;
  // The list is made before the writer runs, so its notes come first. A project without pictures
  // gives an empty list, which the writer refuses without a note.
  made.Made = WriteFileStoreImage(&made.Bytes, FileStorePlansList(projectFile, &made.Notes), "FS_plans.kpx", 0,
                                  &made.Notes);
  return made;
}

bool BuildFileStoreImages(const std::string& backupFolder, const std::string& backupArchive,
                          const std::string& webImagesFolder, const std::string& webFolder,
                          const TMemIniFile& projectIni, TFileStoreNotes* notes, const TFileStorePlansImage* plans) {
  // An empty text stays empty instead of becoming "/", so the check below catches it.
  auto folderOf = [](std::string f) { return f.empty() || f.back() == '/' ? f : f + "/"; };
  const std::string backup = folderOf(backupFolder), web = folderOf(webFolder);
  if (backup.empty() || web.empty() || !ForceDirectories(backup)) {
    Note(notes, "cannot create the folder " + backupFolder);
    return false;
  }
  std::string error;
  std::vector<uint8_t> image;
  // The images are not flushed: they are remade for every upload, read back by it at once and
  // checked whole by their CRCs there, so one cut by a crash is refused, never sent.
  constexpr bool kFlushImages = false;
  const std::string plansFile = backup + "FS_plans.kpx";
  const TFileStorePlansImage packed = plans ? TFileStorePlansImage{} : MakeFileStorePlansImage(projectIni.FileName());
  const TFileStorePlansImage& planImage = plans ? *plans : packed;
  if (notes) notes->insert(notes->end(), planImage.Notes.begin(), planImage.Notes.end());
  if (planImage.Made) {
    const std::vector<uint8_t>& bytes = planImage.Bytes;
    if (!WritePrivateFile(plansFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error,
                          kFlushImages)) {
      Note(notes, error);
      return false;
    }
  } else {
    std::error_code ec;
    // An old one must not travel as this project's plans. A project without plan pictures is
    // nothing to tell; an image that could not be made was named by the writer already.
    fs::remove(plansFile, ec);
  }

  std::string access;
  if (!MakeAccessFileText(projectIni, access, &error)) {
    Note(notes, error);
    return false;
  }
  // Unflushed as the images: remade before every use, and the software controller's copy of it is
  // flushed where it is kept.
  if (!ForceDirectories(web) || ::chmod(web.c_str(), 0700) != 0 ||
      !WritePrivateFile(web + "PSW.TXT", access, &error, kFlushImages)) {
    // The error is still empty when the folder could not be made or set to owner-only, as only the
    // write fills it.
    Note(notes, error.empty() ? "cannot write the access file into " + web : error);
    return false;
  }
  if (!WriteFileStoreImage(&image, FileStoreOtherList(backupArchive, webImagesFolder, web), "FS_other.kpx",
                           kFileStoreOtherSlot, notes))
    return false;
  // FS_other carries the access file with its clear passwords, so it needs the same owner-only
  // write.
  if (!WritePrivateFile(backup + "FS_other.kpx", std::string_view(reinterpret_cast<const char*>(image.data()), image.size()),
                        &error, kFlushImages)) {
    Note(notes, error);
    return false;
  }
  return true;
}
