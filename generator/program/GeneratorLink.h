#pragma once
// What a generator run needs from the connection to the controller. The communication thread's
// adapter implements it; a counting run has none.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "generator/program/PlcPointer.h"
#include "link/IDInfo.h"
#include "link/OrvanMap.h"

class TMessageTarget;

class TGeneratorLink {
 public:
  virtual ~TGeneratorLink() = default;

  // Exclusive access to the link. taken is set only when this call took the access itself; a caller
  // that already holds it gets success with taken false, and the matching finish then leaves it held.
  virtual TStatus StartCommunicate(bool& taken) = 0;
  virtual void FinishCommunicate(bool taken) = 0;

  // The thread's copy of the controller map, and whether the controller ran its program at the
  // last poll (a map of a controller that does not run gets the defaults laid over it).
  virtual TOrvanMap MapCopy() = 0;
  virtual bool ControllerRunning() = 0;
  // Where the memory areas lie, as read from the controller at connection.
  virtual TPointerAreaMap MemoryMap() = 0;

  // The controller table: the directory, then one entry's data (its length prefix says how much).
  virtual bool ReadTableDirectory(int& count) = 0;
  virtual bool ReadTableEntry(int index, std::vector<uint8_t>& data) = 0;

  // Writes the image file and its ".qdl" table file into the controller; true when both were written
  // and any activation the controller asked for ended. warning: what the controller's state after
  // it leaves in doubt, empty when nothing does.
  virtual bool UploadProgram(const std::string& imageFile, std::string& warning) = 0;
  // Reads the controller's program into the image file and its table into the ".qdl" file beside
  // it; true when both were read whole (a failed read leaves earlier files as they were).
  virtual bool DownloadProgram(const std::string& imageFile) = 0;
  // Why the last transfer failed, as the link says it; empty when it says nothing.
  virtual std::string LastFailure() { return std::string(); }
  // Switches the controller to RUN (the link then reads the map again) or to HALT.
  virtual bool ChangeMode(bool toRun) = 0;
  // Reads the map afresh from the controller; false when it could not be read whole.
  virtual bool ReadMap(TOrvanMap& map) = 0;
  // The identification entry the map names.
  virtual bool ReadIDInfo(TIDInfo& entry) = 0;
  // Lets `ms` pass while the caller's messages keep flowing and NotifyWnd gets its ticks.
  virtual void Sleep(uint32_t ms) = 0;

  // The window the link ticks during long operations; may be null.
  virtual TMessageTarget* NotifyWnd() = 0;
  // How many bytes the controller's program area holds; 0 when not known.
  virtual uint32_t ProgramAreaSize() { return 0; }
  // Where offset 0 of the image's table directory lies, counted from the table file's first byte:
  // 0 where the tables lie in the table area, negative where they count from the program area.
  virtual int64_t TableDirectoryOrigin() { return 0; }
};
