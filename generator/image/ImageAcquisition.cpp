/*
 * Makes sure the work folder holds a controller image that the project can be built on. With a
 * link, the controller's program is downloaded and judged by its name, header, run state and
 * version; if it fails any test, TUpdate loads the firmware folder's base program into the
 * controller and reads it back. Without a link, the files already in the work folder are examined
 * for the run header only. The results travel through the TImageAcquisition that the caller owns.
 */
#include "generator/image/ImageAcquisition.h"

#include "common/SpecialFolders.h"
#include "generator/image/CpuVersion.h"
#include "generator/image/ImageHeader.h"
#include "generator/program/WorkFolderFile.h"
#include "link/SynTarBusL1.h"
#include "platform/DebugOut.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/TextUtils.h"

namespace {
constexpr const char* kFunction = "GenerujSouborProNahraniDoPLC";

void Debug(const std::string& text) { DebugOut(std::string("{OXR} ") + kFunction + " " + text); }

// A download that fails once (a lost or damaged reply) is tried again before it counts as failed:
// a failed download leads to loading the base program, which may be older than the controller's.
bool Download(TGeneratorLink& link, const std::string& image) {
  for (int attempt = 0; attempt < kDownloadAttempts; ++attempt)
    if (link.DownloadProgram(image)) return true;
  const std::string why = link.LastFailure();
  if (!why.empty()) Debug("download: " + why);
  return false;
}

std::string Because(TGeneratorLink& link) {
  const std::string why = link.LastFailure();
  return why.empty() ? std::string() : " (" + why + ")";
}

bool CopyReplacing(const std::string& from, const std::string& to) {
  std::string bytes;
  return ReadWholeFile(from, bytes) == TReadResult::Ok && WriteWorkFolderFile(to, bytes);
}

// Runs the update as one fixed sequence that stops at the first failure. It needs A.Link to be
// set, and holds A by reference, so it must not outlive it.
class TUpdate {
 public:
  explicit TUpdate(TImageAcquisition& a) : A(a) {}

  bool Run() {
    const std::string firmwareImage = A.FirmwareDir + "/" + kImageFileName;
    const std::string firmwareTable = A.FirmwareDir + "/" + kTableFileName;
    const std::string image = A.WorkDir + "/" + kImageFileName;
    const std::string table = A.WorkDir + "/" + kTableFileName;
    TGeneratorLink& link = *A.Link;
    std::string reason;
    // The base program goes into the controller only when it is one.
    if (!CheckImageFile(firmwareImage, &reason) || !CheckTableFile(firmwareTable, &reason))
      return Failed("The firmware folder's base program cannot be loaded into the controller: " + reason);
    if (!CopyReplacing(firmwareImage, image) || !CopyReplacing(firmwareTable, table))
      return Failed("The base program cannot be copied from the firmware folder into " + A.WorkDir + ".");
    // The header is patched in the work folder's copy, which leaves the firmware folder's file as
    // it was.
    if (!PatchImageHeader(image)) return Failed("The base program's header cannot be prepared for the upload.");
    std::string warning;
    if (!link.UploadProgram(image, warning)) return Failed("The base program could not be loaded into the controller.");
    if (!warning.empty() && A.Messages) A.Messages->push_back(warning);
    // The map is read in RUN after a pause, and the controller goes back to HALT before the
    // download.
    if (!link.ChangeMode(true)) return Failed("The controller could not be switched to RUN after the update.");
    link.Sleep(kUpdateSettleMs);
    TOrvanMap fresh;
    // Data spaces sized from a map that was not read would be zero.
    if (!link.ReadMap(fresh) || fresh.Bytes == TOrvanMap{}.Bytes)
      return Failed("The controller map could not be read after the update.");
    // The caller's map is replaced only by one that was really read, and this happens before the
    // later steps, so it can be new even when the update fails.
    if (A.Map) *A.Map = fresh;
    if (!link.ChangeMode(false)) return Failed("The controller could not be switched to HALT after the update.");
    // Overwrites the patched base copy with what the controller now holds, so the work folder
    // matches the controller.
    if (!Download(link, image))
      return Failed("The updated program could not be read back from the controller" + Because(link) + ".");
    TIDInfo entry;
    if (!link.ReadIDInfo(entry)) return Failed("The controller's identification entry could not be read after the update.");
    if (A.IDInfo) *A.IDInfo = entry.Bytes;
    // Set after the last step only. False therefore does not prove that the controller still has
    // its former program.
    A.Updated = true;
    return true;
  }

 private:
  bool Failed(const std::string& text) {
    LogMessage(kFunction, text);
    if (A.Messages) A.Messages->push_back(text);
    return false;
  }

  TImageAcquisition& A;
};
}  // namespace

std::string GeneratorFirmwareDir() {
  const std::string base = GetSpecialDir(CSIDL_COMMON_APPDATA);
  return base.empty() ? std::string() : JoinPath(base, "\\OXR\\firmware");
}

bool AcquireControllerImage(TImageAcquisition& a) {
  a.Updated = false;
  const std::string image = a.WorkDir + "/" + kImageFileName;
  const std::string table = a.WorkDir + "/" + kTableFileName;
  bool usable = true;
  // A failed test only clears usable; the work goes on so that the run header still gets the
  // program's name where it can be read.
  if (a.Link) usable = Download(*a.Link, image);
  if (!FileExists(image) || !FileExists(table)) usable = false;
  if (a.Link && !a.Link->ControllerRunning()) usable = false;

  std::string stream;
  Debug(image);
  std::size_t info = 0;
  // The order of the conditions matters: the size test guards the read of bytes 2 and 3, and info
  // below the size keeps the substr call within the image.
  const bool loaded = !a.WorkDir.empty() && ReadWholeFile(image, stream) == TReadResult::Ok && stream.size() >= 4 &&
                      (info = BigWord(reinterpret_cast<const uint8_t*>(stream.data()) + 2)) < stream.size();
  if (!loaded) {
    Debug("catch::LoadFromFile");
    usable = false;
  } else {
    Debug(std::to_string(stream.size()));
    // The name ends at the first zero byte, or at the end of the image if there is none.
    const std::size_t end = stream.find('\0', info);
    const std::string name = stream.substr(info, end == std::string::npos ? std::string::npos : end - info);
    if (a.RunHeader) {
      *a.RunHeader += "PROG: " + name + "\n";
      Debug(*a.RunHeader);
    }
    // An empty or damaged program is no base to build on, whatever its name says.
    if (usable) usable = SameText(name, kBaseProgramName) && CheckImageHeader(stream);
  }
  if (usable && a.Link) {
    // The image just read is the controller's: its version comes from the same bytes.
    const uint16_t vON = GetCPUVersionOfImage(stream);
    const uint16_t vOFF = GetCPUVersion(a.FirmwareDir + "/" + kImageFileName);
    // Equal versions keep the controller's program. An unreadable firmware version counts as 0 and
    // never forces an update, while an unreadable controller version loses to any firmware version
    // above 0.
    if (vOFF > vON) usable = false;
    if (a.RunHeader) *a.RunHeader += "vON : " + std::to_string(vON) + "\nvOFF: " + std::to_string(vOFF) + "\n";
  }
  // Without a link there is no controller to update, so the call succeeds whatever the tests
  // found.
  if (!usable && a.Link) return TUpdate(a).Run();
  return true;
}
