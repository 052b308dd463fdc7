/*
 * Stands in for a controller connection and records what a run does with it. A test sets the
 * public fields first, runs the generator, then reads the counters and the upload list.
 * StartCommunicate and FinishCommunicate share Held and pass the taken flag between them, which
 * shows whether a run releases exactly what it took.
 */
#pragma once
// The generator's view of a connection, for the frame's on-line decisions (access held or refused,
// what was uploaded). The link itself is tested against the virtual controller.
#include <string>
#include <vector>

#include "generator/program/GeneratorLink.h"
#include "link/LinkFailure.h"
#include "tools/virtual-controller/VcFirmwareFiles.h"

class TTestGeneratorLink : public TGeneratorLink {
 public:
  bool AccessRefused = false;
  bool CallerHoldsAccess = false;
  bool Running = true;
  TOrvanMap Map = DefaultOrvanMap();
  // Eight entries of 310 zero bytes, so the valid indexes are 0 to 7.
  std::vector<std::vector<uint8_t>> Entries = std::vector<std::vector<uint8_t>>(8, std::vector<uint8_t>(310, 0));
  bool DirectoryFails = false;
  // No valid index is -1, so by default no entry is made to fail.
  int FailingEntry = -1;
  bool UploadFails = false;
  std::string UploadWarning;  // what the upload leaves in doubt
  TMessageTarget* Notify = nullptr;  // the link's notify window

  int Starts = 0;
  int Finishes = 0;
  int FinishesThatReleased = 0;
  bool Held = false;
  std::vector<std::string> Uploads;
  std::vector<std::string> Downloads;

  TTestGeneratorLink() {
    // Every second word from LineHeaders gets an entry number from 1 to 6; the fourth header thus
    // points at entry 4.
    for (int i = 0; i < 6; ++i) Map.SetWord(TOrvanMap::LineHeaders + 2 * static_cast<std::size_t>(i), static_cast<uint16_t>(i + 1));
  }

  TStatus StartCommunicate(bool& taken) override {
    ++Starts;
    taken = false;
    if (AccessRefused) return LinkBusy();
    // Access already held counts as success, but taken stays false so that the caller does not
    // release it.
    if (CallerHoldsAccess || Held) return {};
    Held = true;
    taken = true;
    return {};
  }
  void FinishCommunicate(bool taken) override {
    ++Finishes;
    // Counted as a finish, yet Held is left alone because this caller took nothing.
    if (!taken) return;
    ++FinishesThatReleased;
    Held = false;
  }
  TOrvanMap MapCopy() override { return Map; }
  bool ControllerRunning() override { return Running; }
  TPointerAreaMap MemoryMap() override { return DefaultPointerAreaMap(); }
  bool ReadTableDirectory(int& count) override {
    count = DirectoryFails ? 0 : static_cast<int>(Entries.size());
    return !DirectoryFails;
  }
  bool ReadTableEntry(int index, std::vector<uint8_t>& data) override {
    if (index == FailingEntry || index < 0 || index >= static_cast<int>(Entries.size())) return false;
    data = Entries[static_cast<std::size_t>(index)];
    return true;
  }
  bool UploadProgram(const std::string& imageFile, std::string& warning) override {
    // Recorded before the result is decided, so a failed upload is listed too.
    Uploads.push_back(imageFile);
    warning = UploadWarning;
    return !UploadFails;
  }
  // The controller runs the virtual controller's base program, version 2.5.
  bool DownloadProgram(const std::string& imageFile) override {
    Downloads.push_back(imageFile);
    // The firmware files go into the folder part of the image path, which must therefore contain a
    // slash.
    return WriteVcFirmwareFiles(imageFile.substr(0, imageFile.rfind('/')), '2', '5');
  }
  bool ChangeMode(bool) override { return true; }
  bool ReadMap(TOrvanMap& map) override {
    map = Map;
    return true;
  }
  bool ReadIDInfo(TIDInfo& entry) override {
    entry.Clear();
    return true;
  }
  void Sleep(uint32_t) override {}
  TMessageTarget* NotifyWnd() override { return Notify; }
};
