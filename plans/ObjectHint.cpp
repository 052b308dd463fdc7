/*
 * Builds the hint and status line shown for a plan object, choosing the wording by object type.
 * Most objects are described by their hardware address through GetHardwarePopis, while an otTP4
 * object shows its time program's caption and eight set points. Those come from the controller's
 * block if it is there and long enough, else from the program. The status line begins with the
 * object's geometry.
 */
#include "plans/ObjectHint.h"

#include "common/TextProvider.h"
#include "plans/PlanObjectType.h"
#include "platform/Numbers.h"

namespace {
// One index serves these keys, kSetPointOffsets and the program's SetPoints, so all three must
// keep the same order. The last four offsets run downwards: index 4 is read at byte 17, index 7 at
// byte 11.
constexpr const char* kSetPointKeys[8] = {
    GlobalKey("glbHeatMinimum"), GlobalKey("glbHeatUtlum"),  GlobalKey("glbHeatNormal"), GlobalKey("glbHeatKomfort"),
    GlobalKey("glbKlimKomfort"), GlobalKey("glbKlimNormal"), GlobalKey("glbKlimUtlum"),  GlobalKey("glbKlimMinimum")};
// Where each set point of kSetPointKeys lies in the block, in tenths of a degree, little-endian.
constexpr std::size_t kSetPointOffsets[8] = {3, 5, 7, 9, 17, 15, 13, 11};

std::string SetPointLine(TGlobalTextProvider* language, int i, double value) {
  return GlobalTextOr(language, kSetPointKeys[i], "") + " " + FormatFixed(value, 1) + " \u00B0C\n";
}
}  // namespace

std::string PlanObjectGeometryText(int left, int top, int width, int height) {
  return "[" + std::to_string(left) + "," + std::to_string(top) + "] [" + std::to_string(width) + "," +
         std::to_string(height) + "] ";
}

TObjectHintTexts PlanObjectHintTexts(const TMyOXR_Image& o, int left, int top, const THardwareList* hardware,
                                     const TTimeProgList* programs, bool connected,
                                     const std::optional<std::vector<uint8_t>>& block, TGlobalTextProvider* language) {
  TObjectHintTexts t;
  const std::string geometry = PlanObjectGeometryText(left, top, o.Width, o.Height);
  // These three types leave out the [IO] part that other objects show.
  if (o.ObjType == otKVL80 || o.ObjType == otKVL40 || o.ObjType == otKVL20) {
    t.Hint = GetHardwarePopis(hardware, &o.Address, " [MO]\n [UN]", "");
    t.Status = geometry + GetHardwarePopis(hardware, &o.Address, " [MO] ~ [UN]", "");
  } else if (o.ObjType == otTP4) {
    const TCasovyProgram* program = programs ? TimeProg_FindByGUID(programs, o.GUID) : nullptr;
    // Without a program or a connection both texts stay empty, the geometry included.
    if (program && connected) {
      t.Hint = program->Caption + "\n";
      // The size check covers the two-byte reads below, and a short block is treated like a
      // missing one.
      if (block && block->size() >= kTimeProgramBlockSize) {
        t.Hint += "Online data : OK\n";
        for (int i = 0; i < 8; ++i) {
          const std::size_t at = kSetPointOffsets[i];
          // Low byte first: 0xD7, 0x00 is 215 tenths, shown as 21.5.
          const unsigned tenths = (*block)[at] | ((*block)[at + 1] << 8);
          t.Hint += SetPointLine(language, i, tenths / 10.0);
        }
      } else {
        // The program's own values are used as they are, without dividing by ten, and the "Online
        // data" line is left out.
        for (int i = 0; i < 8; ++i) t.Hint += SetPointLine(language, i, program->SetPoints[i]);
      }
      t.Status = geometry + program->Caption;
    }
  } else {
    t.Hint = GetHardwarePopis(hardware, &o.Address, " [MO]\n [UN]\n [IO]", "");
    t.Status = geometry + GetHardwarePopis(hardware, &o.Address, " [MO] ~ [UN] ~ [IO]", "");
  }
  return t;
}
