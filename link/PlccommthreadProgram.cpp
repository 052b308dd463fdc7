// Program transfer: the controller's program and table into two files and back, with the
// activation the controller asks for after an upload.
#include <cstdio>

#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/Plccommthread.h"
#include "link/ProgramImageCheck.h"
#include "link/TableFileCheck.h"
#include "link/PlcServices.h"
#include "platform/FileIO.h"
#include "platform/Log.h"
#include "platform/Tick.h"

namespace {
constexpr uint32_t kStatusPaceMs = 100;
// Bits of the status word: this one asks for an activation, the next stays set while the
// activation runs.
constexpr uint16_t kActivationWanted = 0x8000;
constexpr uint16_t kActivating = 0x0100;
constexpr uint16_t kActivateCommand = 0x0141;

bool HasNoTable(char c) { return c == 'A' || c == 'D' || c == 'E' || c == 'M' || c == 'S'; }

// For G and K the second size counts units of 16 bytes: sizes of 1,000 and 500 make a program of
// 9,000 bytes, where the last branch would make 1,500. For the letters without a table, the
// header's table size field holds the program's length.
void Sizes(char cpu, const TProgramHeader& h, uint32_t& program, uint32_t& table) {
  if (cpu == 'G' || cpu == 'K') {
    program = h.ProgramSize1() + 16u * h.ProgramSize2();
    table = h.TableSize();
  } else if (HasNoTable(cpu)) {
    program = h.TableSize();
    table = 0;
  } else {
    program = static_cast<uint32_t>(h.ProgramSize1()) + h.ProgramSize2();
    table = h.TableSize();
  }
}

bool WriteTemporary(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may fail to reach the disk only at the flush or the close, so both results
  // count. The call stands before `&& ok` so that it runs even after an earlier failure; otherwise
  // the file would stay open.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

// A header of length 42 whose CRC (byte 12's upper nibble taken as 0) checks, in an image that
// fits the controller's program area.
bool ImageSound(const std::string& image, uint32_t areaSize) {
  // The size test comes first because the loop below reads 42 bytes of the image without checking.
  if (image.size() < PROGRAM_HEADER_SIZE || image.size() > areaSize) return false;
  uint8_t header[PROGRAM_HEADER_SIZE];
  for (std::size_t i = 0; i < PROGRAM_HEADER_SIZE; ++i) header[i] = static_cast<uint8_t>(image[i]);
  // Cleared in the local copy; the image that is sent keeps its byte as the file has it.
  header[12] &= 0x0F;
  // The CRC runs over the header together with its stored check word, and an undamaged header then
  // leaves 0.
  return BigWord(header) == PROGRAM_HEADER_SIZE && TSynTarBusL1::CalcCrc16(header, PROGRAM_HEADER_SIZE) == 0;
}

void ReportSize(const char* what, std::size_t size) {
  if (LogFile().IsOpen()) LogMessage("TPLCCommThread::lofiplc", std::string(what) + std::to_string(size));
}
}  // namespace

TStatus TPLCCommThread::saplcfi(const std::string& programFile) {
  TProfiler profiler("TPLCCommThread::saplcfi");
  const std::string tableFile = ChangeFileExt(programFile, ".qdl");
  // Access is taken before the header is read and kept to the end, so the polling loop does not
  // use the link between the header, program and table reads.
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  const TPlcIdentification& id = Link.GetIdentification();
  auto unread = [this](const char* what) {
    return Failed(LinkNoAnswer(std::string("the controller's ") + what + " could not be read"));
  };
  uint8_t header[PROGRAM_HEADER_SIZE];
  if (!Link.ReadMemory(id.ProgramArea.Address, PROGRAM_HEADER_SIZE, header)) return unread("program header");
  // The sizes of the program there now: an upload since the link was opened changes them.
  const TProgramHeader fresh = ProgramHeaderFromBytes(header);
  uint32_t programSize = 0, tableSize = 0;
  Sizes(id.CpuType(), fresh, programSize, tableSize);
  // A shorter size would wrap in the unsigned subtraction below: 40 - 42 would ask for about four
  // billion bytes.
  if (programSize < PROGRAM_HEADER_SIZE) {
    return Failed(LinkTransferFailed("the controller's program header gives a program shorter than the header"));
  }
  // Cleared before the bytes are copied, so that the image check and the saved file both see the
  // nibble as 0, as ImageSound takes it.
  header[12] &= 0x0F;
  std::vector<uint8_t> program(header, header + PROGRAM_HEADER_SIZE);
  // The header is already here, so a program of 9,000 bytes needs 8,958 more from 42 bytes further
  // on. One of exactly 42 bytes needs no second read.
  if (programSize > PROGRAM_HEADER_SIZE &&
      !ReadMemory(plcservice::ReadMemory, id.ProgramArea.Address + PROGRAM_HEADER_SIZE, programSize - PROGRAM_HEADER_SIZE, program))
    return unread("program");
  std::vector<uint8_t> table;
  if (tableSize != 0 && !ReadMemory(plcservice::ReadMemory, id.TableArea.Address, tableSize, table)) return unread("table");
  // A reply taken for another request leaves bytes the image's own check words do not match.
  const std::string fault = ProgramImageFault(id.CpuType(), program, table);
  if (!fault.empty()) {
    return Failed(LinkTransferFailed("the program read from the controller does not check: " + fault));
  }
  // Both files change only once everything was read, and together.
  const std::string programPart = programFile + ".part";
  // The temporary files lie beside their targets, so the renames below stay within one folder.
  const std::string tablePart = tableFile + ".part";
  auto unwritten = [](const std::string& file) { return LinkTransferFailed(file + " could not be written"); };
  if (!WriteTemporary(programPart, program)) return unwritten(programPart);
  if (tableSize != 0 && !WriteTemporary(tablePart, table)) {
    // WriteTemporary has removed its own incomplete file; the finished program part must go too,
    // or it would stay behind.
    std::remove(programPart.c_str());
    return unwritten(tablePart);
  }
  if (std::rename(programPart.c_str(), programFile.c_str()) != 0) {
    std::remove(programPart.c_str());
    // Without a table this part was not written in this call, and the result of the removal does
    // not matter.
    std::remove(tablePart.c_str());
    return unwritten(programFile);
  }
  if (tableSize == 0) {
    // A table file left from an earlier download would be taken for this program's.
    std::remove(tableFile.c_str());
    return {};
  }
  if (std::rename(tablePart.c_str(), tableFile.c_str()) != 0) {
    std::remove(tablePart.c_str());
    return unwritten(tableFile);
  }
  return {};
}

// Both files are read and checked before access is requested, so a damaged file fails without a
// byte sent to the controller, and polling goes on during the disk work.
TStatus TPLCCommThread::lofiplc(const std::string& programFile) {
  TProfiler profiler("TPLCCommThread::lofiplc");
  const std::string tableFile = ChangeFileExt(programFile, ".qdl");
  const TPlcIdentification& id = Link.GetIdentification();
  std::string image;
  auto unreadable = [](const std::string& file) { return LinkTransferFailed(file + " could not be read"); };
  if (ReadWholeFile(programFile, image) != TReadResult::Ok) return unreadable(programFile);
  ReportSize("cod file size : ", image.size());
  // A table address of 0 stands for a controller without a table area: the .qdl file is then not
  // read, checked or sent.
  const bool withTable = id.TableArea.Address != 0;
  std::string table;
  if (withTable) {
    if (ReadWholeFile(tableFile, table) != TReadResult::Ok) return unreadable(tableFile);
    ReportSize("tab file size : ", table.size());
  }
  if (!ImageSound(image, Link.ProgramAreaSize(id))) {
    return Failed(LinkTransferFailed("controller program image damaged: " + programFile));
  }
  std::string finding;
  if (withTable && !TableFileSound(image, table, DirectoryOriginInTableFile(id, Link.IsExtendedCpu()), &finding)) {
    return Failed(LinkTransferFailed("controller table damaged: " + tableFile + " (" + finding + ")"));
  }
  TCommAccess access(*this);
  if (!access.Granted()) return access.Failure();
  auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  // The program goes first, and a failed program write skips the table. A failure here can come
  // after part of the data was written, which is why the message calls the program incomplete.
  if (!WriteMemory(plcservice::WriteMemory, id.ProgramArea.Address, static_cast<uint32_t>(image.size()), bytes(image)) ||
      (withTable && !WriteMemory(plcservice::WriteMemory, id.TableArea.Address, static_cast<uint32_t>(table.size()), bytes(table)))) {
    return Failed(LinkNoAnswer("controller program incomplete"));
  }
  // An activation that was not wanted counts as success just like a finished one. The default
  // bound of 30,000 ms appears in the message as 30 s.
  if (ActivateWhenWanted(StatusBitTimeoutMs, kStatusPaceMs) != TActivation::TimedOut) return {};
  return Failed(LinkNoAnswer("the controller did not finish activating the program within " +
                             std::to_string(StatusBitTimeoutMs / 1000) + " s"));
}

TPLCCommThread::TActivation TPLCCommThread::ActivateWhenWanted(uint32_t timeoutMs, uint32_t paceMs) {
  uint16_t status = 0;
  if (!Link.ReadStatusWord(status) || !(status & kActivationWanted)) return TActivation::NotWanted;
  // An activation the controller was never told of has not happened, whatever the status says.
  if (TStatus sent = Link.SendCommandWord(kActivateCommand); !sent) {
    DebugOut("{OXR} [ERR] TPLCCommThread::ActivateWhenWanted " + sent.Failure().LogText());
    return TActivation::TimedOut;
  }
  // Counted from here, so the time spent sending the command does not shorten the wait.
  const uint32_t start = GetTickCount();
  // A status read against a silent controller repeats for seconds: the bound covers it too.
  TWaitLimit limit(Link, timeoutMs);
  while (true) {
    // A status read that fails counts as still busy, and the loop tries again. The read stands
    // before the time check, so even a timeout of 0 gets one look at the status.
    if (Link.ReadStatusWord(status) && !(status & kActivating)) return TActivation::Done;
    if (TicksSince(start, GetTickCount()) >= timeoutMs) return TActivation::TimedOut;
    // With a pump the pause keeps the calling thread's messages flowing; the null target means
    // that no WM_TIMECHANGE is posted meanwhile.
    SleepWithMessages(paceMs, nullptr, FPump);
  }
}
