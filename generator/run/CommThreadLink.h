#pragma once
// The generator's view of the communication thread: what a run asks of the link, each operation
// under the thread's exclusive access (nested inside the run's own).
#include <string>

#include "common/Result.h"
#include "generator/program/GeneratorLink.h"

class TPLCCommThread;

// The most a controller-table entry the run reads may hold (a bus-line header is 310 bytes).
constexpr std::size_t kGeneratorEntryCapacity = 620;

class TCommThreadGeneratorLink : public TGeneratorLink {
 public:
  explicit TCommThreadGeneratorLink(TPLCCommThread& thread) : FThread(thread) {}

  TStatus StartCommunicate(bool& taken) override;
  void FinishCommunicate(bool taken) override;
  TOrvanMap MapCopy() override;
  bool ControllerRunning() override;
  TPointerAreaMap MemoryMap() override;
  bool ReadTableDirectory(int& count) override;
  bool ReadTableEntry(int index, std::vector<uint8_t>& data) override;
  bool UploadProgram(const std::string& imageFile, std::string& warning) override;
  bool DownloadProgram(const std::string& imageFile) override;
  std::string LastFailure() override;
  bool ChangeMode(bool toRun) override;
  bool ReadMap(TOrvanMap& map) override;
  bool ReadIDInfo(TIDInfo& entry) override;
  void Sleep(uint32_t ms) override;
  TMessageTarget* NotifyWnd() override;
  uint32_t ProgramAreaSize() override;
  int64_t TableDirectoryOrigin() override;

 private:
  // True for a success; a failure's detail is kept for LastFailure.
  bool Kept(const TStatus& result);

  TPLCCommThread& FThread;
  std::string FLastFailure;
};
