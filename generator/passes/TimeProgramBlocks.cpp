/*
 * Builds one block per on/off or date-segment program and hooks two bits of its output byte to the
 * program's events, bit 0 for switching on and bit 1 for switching off. Settings are checked
 * before a block is allocated, so a rejected program leaves none behind. The helpers return true
 * for such a program as well, because false is kept for a refused block or hook, which ends the
 * run.
 */
#include "generator/passes/TimeProgramBlocks.h"

#include "generator/passes/events/EventLink.h"
#include "generator/builders/PlainBlock.h"

namespace {

// The week table ends just before this byte: seven days of 48 bytes from byte 2 take bytes 2 to
// 337.
constexpr int kTP2Out = 338;
constexpr int kTP1Out = 10;
constexpr int kDaysInWeek = 7;

struct THookNames {
  const char* On;
  const char* Off;
};
constexpr THookNames kTP2Hooks{" TimeProgram.ACT to ", " TimeProgram.DEACT to "};
constexpr THookNames kTP1Hooks{" TimeProgram_TP1.ACT to ", " TimeProgram_TP1..DEACT to "};

void BadProgram(GeneratorRun& run, const TCasovyProgram& program, const std::string& what) {
  run.Fail("Time program \"" + program.Caption + "\": " + what + "; the program gets no block.");
}

// Stops at the first bad point, so a program is reported once at most. Minute 1440 itself passes
// and is later stored as hour 24, minute 0.
bool SwitchPointsOk(GeneratorRun& run, const TCasovyProgram& program) {
  for (int d = 0; d < kDaysInWeek; ++d)
    for (int m = 0; m < TimeProgOnOffPoints; ++m) {
      const uint16_t minute = program.Days[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)].OnOffTime;
      if (minute > TimeProgDayEnd) {
        BadProgram(run, program,
                   "switch point " + std::to_string(m + 1) + " of day " + std::to_string(d + 1) + " is at minute " +
                       std::to_string(minute) + ", past the end of the day (1440)");
        return false;
      }
    }
  return true;
}

bool SegmentOk(GeneratorRun& run, const TCasovyProgram& program) {
  // Elements 1 and 2 are the first day and month, 3 and 4 the last; element 0 is not read. Each
  // number is checked on its own, without comparing the two dates.
  const auto& s = program.TimeSector;
  const bool daysOk = s[1] >= 1 && s[1] <= 31 && s[3] >= 1 && s[3] <= 31;
  const bool monthsOk = s[2] >= 1 && s[2] <= 12 && s[4] >= 1 && s[4] <= 12;
  if (daysOk && monthsOk) return true;
  BadProgram(run, program,
             "its date segment " + std::to_string(s[1]) + "." + std::to_string(s[2]) + ". - " + std::to_string(s[3]) +
                 "." + std::to_string(s[4]) + ". has a day outside 1-31 or a month outside 1-12");
  return false;
}

// clearOffTrigger: the compiled code clears the switch-off event's trigger bit (TP2 only).
bool HookEvents(GeneratorRun& run, TCasovyProgram& program, const TUsedIO& block, int outByte,
                const THookNames& names, bool clearOffTrigger) {
  const TFBProgram& p = run.Program;
  const std::string& on = program.Events.Activate;
  const std::string& off = program.Events.Deactivate;
  if (!MakeEventLink(run, BlockBitPointer(p, block, outByte, 0), on, program.GUID + names.On + on).Ok) return false;
  const TEventLinkResult hook =
      MakeEventLink(run, BlockBitPointer(p, block, outByte, 1), off, program.GUID + names.Off + off);
  if (!hook.Ok) return false;
  // The event is looked up by the hook's index only when a link was made, so an unlinked result
  // never indexes the event list.
  if (hook.Linked && clearOffTrigger) (*run.Events)[static_cast<std::size_t>(hook.Index)]->ClearTrigger = true;
  return true;
}

bool BuildOnOff(GeneratorRun& run, TCasovyProgram& program) {
  if (!SwitchPointsOk(run, program)) return true;
  TFBProgram& p = run.Program;
  TUsedIO* block = AllocatePlainBlock(p, fbTP2, true, program.GUID, kTP2Out + 1);
  if (!block) return false;
  TBlockData data(*block, p.TypeDataSize(fbTP2));
  data.Bit(1, 0, program.Active);
  for (int d = 0; d < kDaysInWeek; ++d)
    for (int m = 0; m < TimeProgOnOffPoints; ++m) {
      const TSwitchSlot& slot = program.Days[static_cast<std::size_t>(d)][static_cast<std::size_t>(m)];
      // A day takes 48 bytes and a point three: hour, minute, on flag. Day index 1, point index 2
      // starts at 2 + 48 + 6 = 56, and a switch at minute 390 is stored there as 6 and 30.
      const int at = 2 + 48 * d + 3 * m;
      data.Byte(at, static_cast<uint8_t>(slot.OnOffTime / 60));
      data.Byte(at + 1, static_cast<uint8_t>(slot.OnOffTime % 60));
      data.Byte(at + 2, slot.OnOffValue == OnOffOn ? 1 : 0);
    }
  if (p.BuildRun) program.Position[0] = block->RegisterAddress();
  return HookEvents(run, program, *block, kTP2Out, kTP2Hooks, true);
}

bool BuildSegment(GeneratorRun& run, TCasovyProgram& program) {
  if (!SegmentOk(run, program)) return true;
  TFBProgram& p = run.Program;
  TUsedIO* block = AllocatePlainBlock(p, fbTP1, false, program.GUID, kTP1Out + 1);
  if (!block) return false;
  const auto& s = program.TimeSector;
  TBlockData data(*block, p.TypeDataSize(fbTP1));
  data.Bit(1, 0, program.Active);
  // The block wants the month before the day, the reverse of the program's order: a segment
  // starting on 24.12. puts 12 in byte 2 and 24 in byte 3.
  data.Byte(2, s[2]);
  data.Byte(3, s[1]);
  data.Byte(6, s[4]);
  data.Byte(7, s[3]);
  data.Byte(8, 24);
  if (p.BuildRun) program.Position[0] = block->RegisterAddress();
  return HookEvents(run, program, *block, kTP1Out, kTP1Hooks, false);
}

}  // namespace

TPhaseResult BuildTimeProgramBlocks(GeneratorRun& run) {
  if (!run.TimePrograms) return TPhaseResult::Continue;
  for (TTimeProgItem& item : *run.TimePrograms) {
    TCasovyProgram* program = item.Object.get();
    if (!program) continue;
    bool ok = true;
    // A program of another kind matches neither test, leaves ok true and is passed over without a
    // report.
    if (program->Kind == tpOnOff) ok = BuildOnOff(run, *program);
    if (program->Kind == tpSector) ok = BuildSegment(run, *program);
    if (!ok) return TPhaseResult::EndRun;
  }
  return TPhaseResult::Continue;
}
