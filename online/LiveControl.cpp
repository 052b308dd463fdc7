/*
 * Decides what a click or menu command on a plan object means and carries the decision out on the
 * controller. The planning functions work from the object and the context and return a TLivePlan;
 * nothing is written until RunLivePlan has the access and turns the plan into link requests.
 * Commands to blocks travel as single bits in area R, whose place the plan computes from block,
 * offset and command number. The remaining functions handle typed dimmer limits and place a window
 * beside an object.
 */
#include "online/LiveControl.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "link/CommAccess.h"
#include "link/LinkFailure.h"
#include "link/PlcServices.h"
#include "model/FBType.h"
#include "platform/ByteOrder.h"
#include "platform/Numbers.h"

namespace {
bool InRun(const TLiveContext& c) { return c.HasThread && c.State == csRun; }

// Null covers both a missing group and an IO number beyond the point table, so callers need a
// single test before reading the point.
const TIOZarizeni* PointOf(const TZarizeni* group, TIOAddress address) {
  if (group == nullptr || address.IO() >= kGroupPoints) return nullptr;
  return &group->Points[address.IO()];
}

// Maps a light object's event code to a command number and returns keep for codes outside the
// ranges. For fbSA 256-258 give 0-2. Otherwise 514-520 give 1-7 and 523-525 give 10-12, while 521
// and 522 fall through to keep.
int WebLightCommand(int fb, int eventActionType, int keep) {
  if (fb == fbSA) {
    if (eventActionType >= 256 && eventActionType <= 258) return eventActionType - 256;
    return keep;
  }
  if (eventActionType >= 514 && eventActionType <= 520) return eventActionType - 513;
  if (eventActionType >= 523 && eventActionType <= 525) return eventActionType - 513;
  return keep;
}

TStatus WriteReal(TSynPlcCom& link, uint8_t area, uint16_t address, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint8_t bytes[4];
  PutLE32(bytes, bits);
  return link.WriteArea(area, address, 4, bytes);
}
}  // namespace

// The order of the tests sets the precedence: design mode selects without looking further, and the
// simulator types answer even when the controller is not in RUN. The block branches only fill in
// fields and leave the action to the end, so a heating object can still replace the block taken
// from its point.
TLivePlan PlanObjectClick(const TLiveObject& o, const TLiveContext& c) {
  TLivePlan plan;
  if (c.DesignMode) {
    plan.Action = TLiveAction::Select;
    return plan;
  }
  if (o.ObjType == otKVL80 || o.ObjType == otKVL40 || o.ObjType == otKVL20) {
    if (!o.Address.IsNone()) plan.Action = TLiveAction::OpenSimulator;
    return plan;
  }
  if (!InRun(c) || !o.ObjEnabled) return plan;
  TZarizeni* group = HW_FindGroup(c.Hardware, &o.Address, true);
  // A point found here proves that group is not null, which the branches below rely on.
  if (const TIOZarizeni* point = PointOf(group, o.Address)) {
    const int fb = point->FBType;
    if (fb == fbTHM && c.SoftwareController) {
      plan.Action = TLiveAction::OpenSlider;
      return plan;
    }
    if (fb != 0 && fb != fbIM) {
      plan.Block = point->FBAddress;
      // Without a light object, fbDMR gets command 4 in the byte after the block start: Block 100
      // gives byte 101, bit 4. A light object counts its command from the block start instead,
      // hence the offset going back to 0.
      if (fb == fbDMR) plan.ByteOffset = 1, plan.Command = 4;
      if (fb == fbSA) plan.Command = 2;
      if (o.ObjType == otWebLight && (fb == fbSA || fb == fbDMR)) {
        plan.Command = WebLightCommand(fb, o.EventActionType, plan.Command);
        plan.ByteOffset = 0;
      }
    } else if (group->Kind == ikAO) {
      if (group->Address != -1 && !c.Terminating) {
        plan.Action = TLiveAction::ToggleReal;
        plan.Area = static_cast<uint8_t>(group->Area);
        // Each point is a real of four bytes, so point 3 of a group at 200 lies at 212.
        plan.Address = group->Address + 4 * o.Address.IO();
      }
      return plan;
    } else if (group->Kind == ikTHERM || group->Kind == ikAI || group->Kind == ikAI2) {
      plan.Action = TLiveAction::OpenSlider;
      return plan;
    } else {
      if (!c.Terminating && group->Address >= 0) {
        plan.Action = TLiveAction::WriteBit;
        plan.Area = static_cast<uint8_t>(group->Area);
        plan.Address = group->Address;
        plan.Bit = o.Address.IO();
        // The new value is the opposite of the state the object holds, not of one read from the
        // controller: State 0 writes 1, any other state writes 0.
        plan.Value = o.State == 0;
      }
      return plan;
    }
  }
  if (o.ObjType == otWebHeating && c.TimeProgramBlock) {
    const int32_t block = c.TimeProgramBlock(o.GUID);
    if (block != -1) {
      plan.Block = block;
      plan.ByteOffset = 0;
      // Codes 1536-1545 become commands 0-9, of which 8 and 9 land in the byte after the block
      // start. Any other code becomes command 0.
      plan.Command = o.EventActionType >= 1536 && o.EventActionType <= 1545 ? o.EventActionType - 1536 : 0;
    }
  }
  // Block is still negative when neither the point nor a time program supplied one, and the action
  // then stays None.
  if (plan.Block >= 0 && !c.Terminating) plan.Action = TLiveAction::PulseCommand;
  return plan;
}

TLivePlan PlanBlockMenu(const TLiveObject& o, const TLiveContext& c, int command, std::optional<int32_t> pulseTime,
                        std::optional<float> dimmerLevel) {
  TLivePlan plan;
  if (c.DesignMode || !InRun(c) || c.Terminating) return plan;
  const TIOZarizeni* point = PointOf(HW_FindGroup(c.Hardware, &o.Address, true), o.Address);
  if (point == nullptr || point->FBAddress < 0) return plan;
  // The point's block type decides which command range applies: 0 passes only for fbSA, 4-12 only
  // for fbDMR, and 1-3 for either.
  const bool sa = point->FBType == fbSA && command >= 0 && command <= 3;
  const bool dmr = point->FBType == fbDMR && command >= 1 && command <= 12;
  if (!sa && !dmr) return plan;
  plan.Action = TLiveAction::MenuRequests;
  plan.Block = point->FBAddress;
  plan.Command = command;
  // Parameters are taken over only for the commands named here. A value handed in with another
  // command is dropped, so the run writes no register for it.
  if (sa && command == 3) plan.PulseTime = pulseTime;
  if (dmr && (command == 8 || command == 9)) plan.DimmerLevel = dimmerLevel;
  return plan;
}

TLivePlan PlanHeatingMenu(const TLiveObject& o, const TLiveContext& c, int command) {
  TLivePlan plan;
  if (c.DesignMode || !InRun(c) || c.Terminating || !o.ObjEnabled || !c.TimeProgramBlock) return plan;
  if (command < 0 || command > 7) return plan;
  const int32_t block = c.TimeProgramBlock(o.GUID);
  if (block == -1) return plan;
  plan.Action = TLiveAction::SetCommand;
  plan.Block = block;
  // With ByteOffset at 0, all eight commands fall into the block's first byte, the command number
  // being the bit.
  plan.Command = command;
  return plan;
}

int32_t DimmerLimitAddress(const TLiveObject& o, const TLiveContext& c, bool highest) {
  if (c.DesignMode || !InRun(c) || c.Terminating) return -1;
  const TIOZarizeni* point = PointOf(HW_FindGroup(c.Hardware, &o.Address, true), o.Address);
  if (point == nullptr || point->FBType != fbDMR || point->FBAddress < 0) return -1;
  return point->FBAddress + (highest ? 6 : 2);
}

// Needs neither RUN nor live mode, unlike the planners, so the type can be asked while the
// controller is stopped.
int32_t PointBlockType(const TLiveObject& o, const TLiveContext& c) {
  const TIOZarizeni* point = PointOf(HW_FindGroup(c.Hardware, &o.Address, true), o.Address);
  return point ? point->FBType : 0;
}

namespace {
TStatus RunPlanWrites(TSynPlcCom& link, const TLivePlan& plan) {
  switch (plan.Action) {
    case TLiveAction::WriteBit:
      return link.WriteBit(plan.Area, static_cast<uint16_t>(plan.Address), plan.Bit, plan.Value);
    case TLiveAction::ToggleReal: {
      float v;
      // The toggle depends on the controller's present value, so it is read first; if that fails,
      // nothing is written.
      if (TStatus read = link.ReadReal(plan.Area, static_cast<uint16_t>(plan.Address), v); !read) return read.Failure();
      return WriteReal(link, plan.Area, static_cast<uint16_t>(plan.Address), v > 0.0f ? 0.0f : 100.0f);
    }
    case TLiveAction::PulseCommand: {
      // The reset below is sent whatever comes of this write, because a write reported as failed
      // may still have reached the controller.
      TStatus set = link.WriteBit(paR, plan.CommandByte(), plan.CommandBit(), true);
      // a command bit left set would repeat the command at every cycle of the controller
      TStatus reset = link.WriteBit(paR, plan.CommandByte(), plan.CommandBit(), false);
      if (!reset) {
        reset.Ignore();  // the second try's outcome is the reset's
        reset = link.WriteBit(paR, plan.CommandByte(), plan.CommandBit(), false);
      }
      if (!set) {
        reset.Ignore();  // the command's own failure is told first
        return set.Failure();
      }
      if (!reset) return reset.Failure();
      return {};
    }
    case TLiveAction::SetCommand:
      return link.WriteBit(paR, plan.CommandByte(), plan.CommandBit(), true);
    case TLiveAction::MenuRequests: {
      uint8_t p1[4], p2[4];
      TPlcRequest r1, r2, set, reset;
      if (plan.PulseTime) {
        PutLE32(p1, static_cast<uint32_t>(*plan.PulseTime));
        r1.Service = plcservice::WriteArea, r1.Area = paR, r1.Address = static_cast<uint32_t>(plan.Block + 1), r1.Length = 4, r1.WriteData = p1;
      }
      if (plan.DimmerLevel) {
        uint32_t bits;
        std::memcpy(&bits, &*plan.DimmerLevel, 4);
        PutLE32(p2, bits);
        r2.Service = plcservice::WriteArea, r2.Area = paR, r2.Address = static_cast<uint32_t>(plan.Block + 30), r2.Length = 4, r2.WriteData = p2;
      }
      set.Service = reset.Service = plcservice::WriteBit;
      set.Area = reset.Area = paR;
      set.Address = reset.Address = plan.CommandByte();
      set.Bit = reset.Bit = static_cast<uint8_t>(plan.CommandBit());
      set.BitValue = 1;
      reset.BitValue = 0;
      // Acknowledgements carry nothing: only a tag tells whose they are.
      TStatus first = link.CommunicTaggedETH(plan.PulseTime ? &r1 : nullptr, plan.DimmerLevel ? &r2 : nullptr, &set,
                                             nullptr, false);
      // The reset goes in an exchange of its own, after the parameters and the set bit, and is
      // sent even when the first exchange failed.
      TStatus second = link.CommunicTaggedETH(&reset, nullptr, nullptr, nullptr, false);
      if (!first) {
        second.Ignore();  // the command's own failure is told first
        return first.Failure();
      }
      if (!second) return second.Failure();
      // A successful exchange is not enough: each of the two bit writes also needs its own
      // acknowledgement, and the set is reported before the reset.
      if (set.Done == 0) return LinkNoAnswer("the command bit's write was not acknowledged");
      if (reset.Done == 0) return LinkNoAnswer("the command bit's reset was not acknowledged");
      return {};
    }
    // None, Select and the two window actions end here, so callers must handle those themselves
    // and pass on only plans that write.
    default:
      return LinkTransferFailed("the plan writes nothing");
  }
}
}  // namespace

TStatus RunLivePlan(TPLCCommThread& thread, const TLivePlan& plan) {
  // Stays in scope until the writes have returned, so a plan of several requests runs under one
  // grant.
  TCommAccess access(thread);
  if (!access.Granted()) return access.Failure();
  return RunPlanWrites(thread.Link, plan);
}

std::optional<float> ParseDimmerLimit(const std::string& text) {
  std::string t = text;
  for (char& ch : t)
    if (ch == ',') ch = '.';
  const std::size_t first = t.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  // only plain decimal numbers, read whatever the desktop's locale: no "nan", "inf" or hexadecimal
  for (std::size_t i = first; i < t.size(); ++i) {
    const char ch = t[i];
    if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '+' || ch == ' ')) return std::nullopt;
  }
  const std::optional<double> parsed = ParseFloat(t);
  if (!parsed) return std::nullopt;
  const float v = static_cast<float>(*parsed);
  // Tested after the narrowing, because a number of forty digits fits a double but becomes
  // infinite as a float.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string DimmerLimitProposal(float value) { return FormatFixed(value, 1); }

TScreenRect PlaceBesideObject(const TScreenRect& main, const TScreenRect& object, int width, int height,
                              const TScreenRect& work) {
  // The object's position counts from main's corner, so both are added: main at 100 and an object
  // at 50, 30 wide, give 190.
  TScreenRect r{main.Left + object.Width + object.Left + 10, main.Top + object.Top, width, height};
  if (r.Left < 0) r.Left = 0;
  if (r.Top < 0) r.Top = 0;
  // With a work area from 0 to 1080 and a height of 300, a top of 900 moves up to 780.
  if (r.Top + r.Height > work.Top + work.Height) r.Top = work.Top + work.Height - r.Height;
  if (r.Left + r.Width > work.Left + work.Width) r.Left = work.Left + work.Width - r.Width;
  return r;
}
