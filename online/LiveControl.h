#pragma once
// Live control of plan objects without the main window: what a click on an object, the switch
// and dimmer menus and the heating menu do, as one plan each, and the run of a plan on the
// controller under exclusive access. The windows the plans open (slider, simulator) are the
// caller's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "link/Plccommthread.h"
#include "model/HardwareServices.h"

// The plan object's members a click reads.
struct TLiveObject {
  int32_t ObjType = 0;
  TIOAddress Address;
  std::string GUID;
  bool ObjEnabled = true;
  int32_t EventActionType = 0;
  int32_t State = 0;
};

// What the main window knows at the click. TimeProgramBlock gives the live block address of the
// time program with the GUID, -1 for none.
struct TLiveContext {
  bool DesignMode = false;
  bool HasThread = false;
  TCommState State = csNoComm;
  bool SoftwareController = false;
  bool Terminating = false;
  const THardwareList* Hardware = nullptr;
  std::function<int32_t(const std::string& guid)> TimeProgramBlock;
};

enum class TLiveAction : uint8_t {
  None,
  Select,         // design mode: the object is selected
  OpenSimulator,  // the push-button simulator for the object's address
  OpenSlider,     // the value slider for the object's point
  WriteBit,       // the point's bit := Value
  ToggleReal,     // the analogue output's real: 0.0 when above 0.0, else 100.0
  PulseCommand,   // command bit Command of the block at Block + ByteOffset: 1, then 0
  SetCommand,     // the same bit set once and left set
  MenuRequests    // P1, P2 and the command set in one datagram, the reset in a second
};

struct TLivePlan {
  TLiveAction Action = TLiveAction::None;
  uint8_t Area = 0;
  int32_t Address = -1;  // WriteBit: the group's base; ToggleReal: the real's address
  unsigned Bit = 0;
  bool Value = false;
  int32_t Block = -1;
  int Command = 0;
  int ByteOffset = 0;
  // MenuRequests: the optional parameters, 4 bytes of R each
  std::optional<int32_t> PulseTime;   // at Block + 1
  std::optional<float> DimmerLevel;   // at Block + 30

  // The command bit's place: byte Block + ByteOffset + Command div 8, bit Command mod 8 of R.
  uint16_t CommandByte() const { return static_cast<uint16_t>(Block + ByteOffset + Command / 8); }
  unsigned CommandBit() const { return static_cast<unsigned>(Command % 8); }
};

constexpr int32_t otKVL80 = 11, otKVL40 = 12, otKVL20 = 13;
constexpr int32_t otWebLight = 257, otWebHeating = 258;

// A click on the object.
TLivePlan PlanObjectClick(const TLiveObject& object, const TLiveContext& context);

// The menu commands of a switch actuator (0 on, 1 off, 2 toggle, 3 pulse) and of a dimmer (1-12)
// on the object's point; None when the point has no such block or the controller is not in RUN.
TLivePlan PlanBlockMenu(const TLiveObject& object, const TLiveContext& context, int command,
                        std::optional<int32_t> pulseTime = {}, std::optional<float> dimmerLevel = {});
// A heating menu command 0-7 on the object's time program: the bit is set and left set.
TLivePlan PlanHeatingMenu(const TLiveObject& object, const TLiveContext& context, int command);

// The register address of a dimmer's lowest (Block + 2) or highest (Block + 6) output as a 32-bit
// float; -1 unless the object's point is served by a dimmer block and the controller is in RUN.
int32_t DimmerLimitAddress(const TLiveObject& object, const TLiveContext& context, bool highest);
// The block type serving the object's point (fbSA, fbDMR, ...), 0 for none.
int32_t PointBlockType(const TLiveObject& object, const TLiveContext& context);

// Runs a plan that writes, under exclusive access. Fails when the access was not granted or a
// write failed; a pulse whose reset fails is retried once so that no command bit stays set.
TStatus RunLivePlan(TPLCCommThread& thread, const TLivePlan& plan);

// A dimmer limit as typed: a comma as the decimal point; no number, "nan" or "inf" are refused.
std::optional<float> ParseDimmerLimit(const std::string& text);
// The limit as the prompt proposes it, one decimal.
std::string DimmerLimitProposal(float value);

struct TScreenRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
// The slider's and simulator's place: 10 pixels right of the object, level with its top, kept
// inside the work area.
TScreenRect PlaceBesideObject(const TScreenRect& mainWindow, const TScreenRect& object, int width, int height,
                              const TScreenRect& workArea);
