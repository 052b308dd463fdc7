/*
 * Carries out the table rewrite for one generator run: it loads the table and the image from the
 * work folder, fills a copy of the run's identification record, rewrites the table in memory and
 * then saves it. The run's own record is replaced, and a password change announced, after the save
 * has succeeded, so a failure before that leaves the run with its old record.
 */
#include "generator/image/TableFilePhase.h"

#include "generator/run/GeneratorRunState.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/image/TableFile.h"
#include "generator/program/WorkFolderFile.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Messages.h"

namespace {

constexpr const char* kFunction = "GenerujSouborProNahraniDoPLC";

// Returns false so that a caller can report and leave in one statement. The run is failed whether
// or not the log is open.
bool Failed(GeneratorRun& run, const std::string& text) {
  if (LogFile().IsOpen()) LogError(kFunction, "", 5271);
  run.Fail("The controller table file cannot be written: " + text);
  return false;
}

// Success is reported through ok because an empty vector may also come from an empty file.
std::vector<uint8_t> LoadBytes(const std::string& path, bool& ok) {
  std::string text;
  ok = ReadWholeFile(path, text) == TReadResult::Ok;
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

bool WriteControllerTable(GeneratorRun& run) {
  if (!run.Online()) return false;
  const std::string file = run.WorkDir + "/" + kTableFileName;
  bool ok = false;
  std::vector<uint8_t> table = LoadBytes(file, ok);
  if (!ok) return Failed(run, "the file " + file + " cannot be read.");
  // The image is optional: if it cannot be read, the directory stays empty and the walk does
  // without the offset check. From here on ok speaks for the image, no longer for the table.
  const std::vector<uint8_t> image = LoadBytes(run.WorkDir + "/" + kImageFileName, ok);

  TIDInfo record;
  record.Bytes = run.IDInfo;
  TIDInfoInputs in;
  in.Project = run.Project;
  GenerationTimeStamp(in.TimeMs, in.Day);
  in.Warn = [&run](const std::string& text) {
    run.Report(text);
    run.ConfigLogLine(Utf8ToAnsi(text).Text + "\n");
  };
  bool changed = false;
  FillIDInfoRecord(record, in, changed);

  TTableWalk walk;
  walk.Map = &run.Map;
  walk.Bus = run.BusConfiguration.get();
  walk.DataSpaceNoREM = run.Program.DataSpaceNoREM;
  walk.DataSpaceREM = run.Program.DataSpaceREM;
  walk.Record = &record;
  if (ok) walk.Directory = ImageTableDirectory(image);
  walk.DirectoryOrigin = run.CommThread->TableDirectoryOrigin();
  // The dump callback holds a reference to this string, so it has to outlive the walk.
  const std::string dir = run.WorkDir;
  // The dumps hold the password digests: readable by their owner only. A dump that cannot be
  // written costs nothing but the dump.
  walk.Dump = [&dir](int number, std::span<const uint8_t> bytes) {
    WriteWorkFolderFile(dir + "/table" + std::to_string(number),
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), nullptr,
                    TFileAccess::OwnerOnly);
  };
  std::string reason;
  if (!RewriteTableFile(table, walk, &reason)) return Failed(run, reason);
  std::string why;
  if (!WriteWorkFolderFile(file, std::string_view(reinterpret_cast<const char*>(table.data()), table.size()), &why))
    return Failed(run, "the file " + file + " cannot be written: " + why);
  run.IDInfo = record.Bytes;
  if (changed)
    if (TMessageTarget* notify = run.CommThread->NotifyWnd()) notify->Post(WM_PASSWORDS_CHANGED, 0, 1);
  return true;
}
