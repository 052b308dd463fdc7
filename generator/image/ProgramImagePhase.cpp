/*
 * Gathers the finished program from the run and compiles it into the image file in the work
 * folder. The block tables are completed first and turned into byte arrays, then a TImageCompile
 * is filled with views of the tables, the blocks and the address bases. The file is read, compiled
 * in memory and written back only after CompileImage succeeds. Failures in these steps go through
 * Failed, which reports the reason and ends the phase.
 */
#include "generator/image/ProgramImagePhase.h"

#include "generator/run/GeneratorRunState.h"
#include "generator/image/ImageAcquisition.h"
#include "generator/image/IOArchiveTable.h"
#include "generator/image/ProgramImage.h"
#include "generator/passes/events/ActionWalk.h"
#include "generator/passes/module/PointStepParts.h"
#include "generator/program/WorkFolderFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/IniFile.h"

namespace {

constexpr const char* kFunction = "GenerujSouborProNahraniDoPLC";

// Both overloads give a view without copying, so the container must stay alive and unchanged until
// the compile is done.
std::span<const uint8_t> Bytes(const std::vector<uint8_t>& v) { return v; }
template <std::size_t N>
std::span<const uint8_t> Bytes(const std::array<uint8_t, N>& a) {
  return a;
}

bool Failed(GeneratorRun& run, const std::string& text) {
  if (LogFile().IsOpen()) LogError(kFunction, "DIRECT COMPILER", 5095);
  run.Fail("The controller image cannot be compiled: " + text);
  return false;
}

}  // namespace

TInstrukceList ClearTriggerCode(const TEventList& events, const TFBProgram& program) {
  TInstrukceList code;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const TMasterEventList* event = events[i].get();
    if (!event || !event->ClearTrigger || event->Compiled) continue;
    // The trigger bit follows from the event's position in the list, so skipped entries still
    // count: if event 0 is passed over, event 1 keeps the bit for index 1.
    const auto trigger = static_cast<int32_t>(EventTriggerBit(program, static_cast<int>(i)));
    // RES works on the result that LD has just loaded. Loading the trigger bit itself means that
    // it is reset exactly when it is set.
    code.push_back({.Op = stepparts::opLD, .Kind = stepparts::kBit, .Operand = trigger});
    code.push_back({.Op = stepparts::opRES, .Kind = stepparts::kBit, .Operand = trigger});
  }
  return code;
}

bool CompileProgramImage(GeneratorRun& run) {
  if (!run.Online()) return false;
  TFBProgram& p = run.Program;
  auto warn = [&run](const std::string& text) { run.ConfigLogLine(Utf8ToAnsi(text).Text + "\n"); };
  std::vector<std::string> warnings;
  const TIOArchiveTable archive =
      MakeProjectIOArchiveTable(run.Project->FileName(), run.Hardware, &p.AreaMap, &warnings);
  for (const auto& w : warnings) warn(w);
  const TGsmTables gsm = BuildGsmTables(run.GSMSetup, warn);

  const std::size_t maxFB = static_cast<std::size_t>(p.MaxFB);
  // The tail entries must fit with one entry left over. With MaxFB 100 and NumFB 90, nine tail
  // entries pass and ten are refused. Testing first keeps the loop below inside the tables.
  if (p.FBcode.size() < maxFB || p.FBptr.size() < maxFB || static_cast<std::size_t>(p.NumFB) + p.TailFBCount >= maxFB)
    return Failed(run, "the block tables are full.");
  for (std::size_t i = 0; i < p.TailFBCount; ++i) {
    p.FBcode[p.NumFB] = p.TailFBcode[i];
    p.FBptr[p.NumFB] = p.TailFBptr[i];
    ++p.NumFB;
  }
  // The tail now belongs to the main tables; without the reset, another call would append it a
  // second time.
  p.TailFBCount = 0;
  // The table always spans MaxFB entries of four bytes, low byte first, unlike the image's header
  // words. FBptr is read only after the tail entries have been added.
  std::vector<uint8_t> pointers(4 * maxFB, 0);
  for (std::size_t i = 0; i < maxFB; ++i) PutLE32(pointers.data() + 4 * i, p.FBptr[i]);
  const std::vector<uint8_t> codes(p.FBcode.begin(), p.FBcode.begin() + static_cast<std::ptrdiff_t>(maxFB));

  TImageCompile c;
  c.Map = &run.Map;
  // These entries only refer to the arrays above and in the run, so those locals must outlive the
  // CompileImage call.
  c.Tables = {
      {TOrvanMap::GsmTexts31, Bytes(gsm.Outgoing), "outgoing SMS"},
      {TOrvanMap::GsmTexts352, Bytes(gsm.Incoming).first(kIncomingSmsCopied), "incoming SMS"},
      {TOrvanMap::GsmTexts20, Bytes(gsm.Numbers), "telephone number"},
      {TOrvanMap::HeatingTable, Bytes(run.HeatingTable), "heating"},
      {TOrvanMap::KeypadTable, Bytes(run.KeypadTable), "keypad"},
      {TOrvanMap::IRCodeTable, Bytes(run.IRCodeTable), "infrared code"},
      {TOrvanMap::AlarmUserTable, Bytes(run.UsersTable), "users"},
      {TOrvanMap::IOArchiveTable, Bytes(archive), "IO archive"},
      {TOrvanMap::TabFBcode, Bytes(codes), "block code"},
      {TOrvanMap::TabFBptr, Bytes(pointers), "block pointer"},
  };
  c.StartBlock = run.StrIL.get();
  c.EndBlock = run.EndIL.get();
  if (run.Events) c.ClearTriggers = ClearTriggerCode(*run.Events, p);
  // Blocks are assembled in this order, which puts the start and end code ahead of the block
  // list's code in the image.
  c.Blocks.push_back(run.StrIL.get());
  c.Blocks.push_back(run.EndIL.get());
  for (const auto& block : p.FBList) c.Blocks.push_back(block.get());
  c.ScratchBytes = &run.ScratchBytes;
  c.AreaMap = &p.AreaMap;
  c.Bases = {MakePointer(paS, 0, 255, &p.AreaMap), MakePointer(paR, 0, 255, &p.AreaMap),
             MakePointer(paX, 0, 255, &p.AreaMap), MakePointer(paY, 0, 255, &p.AreaMap)};
  c.BusWord = ImageBusWord(run.BusConfiguration.get(), run.SwitchSet(TRunSwitch::Pavrel));
  // Listings go to the work folder in debug runs only; otherwise ListingDir stays empty and none
  // is opened.
  if (run.SwitchSet(TRunSwitch::Debug)) c.ListingDir = run.WorkDir;
  c.ProgramAreaSize = run.CommThread->ProgramAreaSize();

  const std::string file = run.WorkDir + "/" + kImageFileName;
  std::string loaded;
  if (ReadWholeFile(file, loaded) != TReadResult::Ok) return Failed(run, "the file " + file + " cannot be read.");
  std::vector<uint8_t> image(loaded.begin(), loaded.end());
  std::string reason;
  if (!CompileImage(image, c, &reason)) return Failed(run, reason);
  std::string why;
  if (!WriteWorkFolderFile(file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), &why))
    return Failed(run, "the file " + file + " cannot be written: " + why);
  // Set only once the file is written, so a failed compile or write leaves the run's former value.
  run.CodeAddress = c.CodeLength;
  return true;
}
