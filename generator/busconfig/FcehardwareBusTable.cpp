/*
 * Lays modules out on nine branches, three lines on each of three masters. A TBranchWriter keeps a
 * branch's next free image offsets and list lengths while the bytes go straight into the table.
 * PrepareBranches has to run first: it empties the lists, sets the image starts and puts the
 * master into slot 0. Place then takes the modules in list order, writes the unit record, gives
 * the used groups their addresses through PlaceGroup and closes the slot with its sizes. The
 * modules' groups are changed along with the table, and the first overflow ends the run.
 */
#include "generator/busconfig/Fcehardware.h"

#include "platform/ByteOrder.h"
#include "platform/Log.h"

const std::array<uint32_t, 5> MasterTypeCodes = {mtBusMaster, mtBusMaster, mtBusMaster, mtBusMaster, mtBusMaster};

// Input types outside the listed ranges, including the 0 that PointInputType returns for a point
// without settings, get 0x93.
uint8_t AnalogInputConversionCode(int inputType) {
  if (inputType == 39) return 0x95;
  if (inputType >= 45 && inputType <= 47) return 0x94;
  if (inputType >= 128 && inputType <= 132) return 0x83;
  return 0x93;
}

namespace {

constexpr std::size_t kListCodes = kConversionListSize - 1;  // the last byte is the terminator
const char* const kMasterNames[kBusMasters] = {"MI", "MI0", "MI2"};

bool OneOf(int32_t code, std::initializer_list<int32_t> codes) {
  for (int32_t c : codes)
    if (c == code) return true;
  return false;
}

// One branch while it is being filled: running image offsets and list lengths.
class TBranchWriter {
 public:
  // Keeps a reference to the table, which must outlive the writer.
  TBranchWriter(TBusConfiguration& table, int master, int branch) : T(table), M(master), B(branch) {}

  int Number() const { return 3 * M + B; }
  std::string Name() const { return std::string(kMasterNames[M]) + " line " + std::to_string(B); }
  uint8_t* Header() { return T.Bytes.data() + TBusConfiguration::BranchHeaderOffset(M, B); }
  uint8_t* Slot(int s) { return T.Bytes.data() + TBusConfiguration::SlotOffset(M, B, s); }
  std::span<uint8_t> Record(int s) {
    return std::span<uint8_t>(T.Bytes).subspan(TBusConfiguration::UnitRecordOffset(M, B, s), kUnitRecordSize);
  }

  bool AppendInput(uint8_t code) { return Append(TBusConfiguration::InputListOffset(M, B), InputCodes, code); }
  bool AppendOutput(uint8_t code) { return Append(TBusConfiguration::OutputListOffset(M, B), OutputCodes, code); }

  // Both offsets count from the start of the branch's own image, not from the start of the whole
  // one.
  uint32_t InputOffset = 0;
  uint32_t OutputOffset = 0;
  std::size_t InputCodes = 0;
  std::size_t OutputCodes = 0;

 private:
  // Writes a new zero behind every code, so the list is properly ended after each call. A full
  // list is left unchanged and gives false, because its last byte is kept for that zero.
  bool Append(std::size_t listOffset, std::size_t& count, uint8_t code) {
    if (count >= kListCodes) return false;
    T.Bytes[listOffset + count] = code;
    ++count;
    T.Bytes[listOffset + count] = 0;
    return true;
  }

  TBusConfiguration& T;
  int M;
  int B;
};

class TTableBuilder {
 public:
  // The writers are added master by master and line by line, the order Branch relies on when it
  // computes 3 * m + b.
  TTableBuilder(TBusConfiguration& table, std::vector<std::string>* messages) : Table(table), Messages(messages) {
    for (int m = 0; m < kBusMasters; ++m)
      for (int b = 0; b < kBranchesPerMaster; ++b) Branches.emplace_back(table, m, b);
  }

  // The text always goes to the debugger output; the caller's list is optional.
  void Report(const std::string& text) {
    DebugOut("{OXR} BuildBusMasterTable " + text);
    if (Messages) Messages->push_back(text);
  }

  void PrepareBranches() {
    THardware_Module busMaster(static_cast<int32_t>(mtBusMaster), 0, 0xFFFF);
    THardware_Module rfInterface(static_cast<int32_t>(mtRFInterface), 0, 0xFFFF);
    for (int m = 0; m < kBusMasters; ++m) {
      const bool rf = MasterTypeCodes[static_cast<std::size_t>(m)] == mtRFInterface;
      const THardware_Module& masterModule = rf ? rfInterface : busMaster;
      for (int b = 0; b < kBranchesPerMaster; ++b) {
        TBranchWriter& w = Branch(m, b);
        // Both lists are cleared over their full length, so no codes of an earlier run stay behind
        // the new terminator.
        std::fill_n(Table.Bytes.begin() + static_cast<std::ptrdiff_t>(TBusConfiguration::InputListOffset(m, b)),
                    kConversionListSize, 0);
        std::fill_n(Table.Bytes.begin() + static_cast<std::ptrdiff_t>(TBusConfiguration::OutputListOffset(m, b)),
                    kConversionListSize, 0);
        const uint32_t start = static_cast<uint32_t>(w.Number()) * kBranchImageSize;
        PutLE32(w.Header() + kBranchInputStart, start);
        // The output start carries bit 24 in the header. Group addresses do not: TakeOutput marks
        // the group with the area paY instead.
        PutLE32(w.Header() + kBranchOutputStart, start | 0x01000000u);
        w.Header()[kBranchSlotCount] = 0;
        w.Header()[kBranchSlotCapacity] = kBranchSlots;
        for (int s = 0; s < kBranchSlots; ++s) {
          w.Slot(s)[0] = 0;
          w.Slot(s)[1] = 0;
        }
        // The master takes slot 0 with its own record, and its line number is passed as the index.
        // Modules therefore begin at slot 1.
        BuildUnitConfigRecord(&masterModule, w.Record(0), b);
        w.Header()[kBranchSlotCount] = 1;
        uint8_t* slot0 = w.Slot(0);
        slot0[0] = 0xC0;
        slot0[1] = 0;
        // The input size of slot 0 and the offset where module data begins are set separately: 2
        // and 4 here, 8 and 8 in the case below.
        PutLE16(slot0 + 4, 2);
        PutLE16(slot0 + 6, 0);
        w.InputOffset = 4;
        w.OutputOffset = 0;
        uint8_t firstCode = 0x94;
        if (rf || b == 2) {
          PutLE16(slot0 + 4, 8);
          w.InputOffset = 8;
          firstCode = 0x08;
        }
        // The master's code has to go in before any module is placed, because the list follows the
        // order of the data in the image.
        w.AppendInput(firstCode);
      }
    }
  }

  // False when the module's data would overflow its branch's lists or image.
  bool Place(THardware_Module& module) {
    // Modules outside these ranges are passed over silently and their groups stay untouched; true
    // means only that the run can go on.
    if (module.TypeCode < 1001 || module.TypeCode > 3998 || module.Line > 2 || module.MasterIndex > 2) return true;
    TBranchWriter& w = Branch(module.MasterIndex, module.Line);
    // The slot count doubles as the index of the next free slot, and is 1 for the first module
    // after PrepareBranches.
    const int s = w.Header()[kBranchSlotCount];
    const std::string who = "module " + std::to_string(module.ModuleID) + " (type " + std::to_string(module.TypeCode) +
                            ", bus address " + std::to_string(module.BusAddress) + ")";
    // A full branch does not end the run: the module is reported and left out, and later ones may
    // still fit on other branches. The master's slot counts among the 32.
    if (s >= kBranchSlots) {
      Report(who + " is not configured: " + w.Name() + " already holds 32 units");
      return true;
    }
    if (!HasUnitConfigLayout(module.TypeCode, s - 1))
      Report(who + " has no unit configuration record; the master gets an empty one");
    // The index passed on leaves out the master, so the module in slot 1 has index 0.
    BuildUnitConfigRecord(&module, w.Record(s), s - 1);

    uint32_t inputSum = 0, outputSum = 0;
    for (auto& slot : module.Groups) {
      TZarizeni* g = slot.get();
      if (!g) continue;
      if (g->AlwaysUsed) g->Used = true;
      // The old address is cleared before the test for use, so a group that is no longer used does
      // not keep one from an earlier run.
      g->Address = -1;
      if (!g->Used) continue;
      if (!PlaceGroup(module, *g, w, who)) return false;
      // These two kinds take no image space in PlaceGroup, so their sizes stay out of the slot's
      // sums.
      if (g->Kind != ikTAMPER && g->Kind != ikDispIndex) {
        inputSum += g->InputSize;
        outputSum += g->OutputSize;
      }
    }
    uint8_t* slotBytes = w.Slot(s);
    slotBytes[0] = 0x80;
    slotBytes[1] = 0;
    PutLE16(slotBytes + 4, static_cast<uint16_t>(inputSum));
    PutLE16(slotBytes + 6, static_cast<uint16_t>(outputSum));
    // The count is raised last, so a module whose groups did not fit is not counted as a used
    // slot.
    w.Header()[kBranchSlotCount] = static_cast<uint8_t>(s + 1);
    return true;
  }

 private:
  TBranchWriter& Branch(int m, int b) { return Branches[static_cast<std::size_t>(3 * m + b)]; }

  // Always returns false, so that a caller can report and fail in one expression.
  bool Overflow(const TBranchWriter& w, const std::string& who, const char* what) {
    Report(std::string("stopped: ") + who + " does not fit into the " + what + " of " + w.Name());
    return false;
  }

  // The limit is tested before anything changes, and data ending exactly at the image size still
  // fits. The address is the start of the branch plus the running offset: on branch 0 the first
  // input group gets 4, behind the master's bytes.
  bool TakeInput(TZarizeni& g, TBranchWriter& w, uint32_t bytes, const std::string& who) {
    if (w.InputOffset + bytes > kBranchImageSize) return Overflow(w, who, "input image");
    g.Area = paX;
    g.Address = static_cast<int32_t>(((w.Number() * kBranchImageSize) & 0xFFFFFF) + w.InputOffset);
    w.InputOffset += bytes;
    return true;
  }

  bool TakeOutput(TZarizeni& g, TBranchWriter& w, uint32_t bytes, const std::string& who) {
    if (w.OutputOffset + bytes > kBranchImageSize) return Overflow(w, who, "output image");
    g.Area = paY;
    g.Address = static_cast<int32_t>(((w.Number() * kBranchImageSize) & 0xFFFFFF) + w.OutputOffset);
    w.OutputOffset += bytes;
    return true;
  }

  // The second half runs only when the append failed, so a message appears just for a full list.
  bool Input(TBranchWriter& w, uint8_t code, const std::string& who) {
    return w.AppendInput(code) || Overflow(w, who, "input conversion list");
  }
  bool Output(TBranchWriter& w, uint8_t code, const std::string& who) {
    return w.AppendOutput(code) || Overflow(w, who, "output conversion list");
  }

  // The point must exist in the group, as the index is not checked here. A point whose data is not
  // TDataAI gives 0.
  static int PointInputType(const TZarizeni& g, int point) {
    const auto* ai = g.Points[static_cast<std::size_t>(point)].Data.As<TDataAI>();
    return ai ? ai->InputType : 0;
  }

  // Image space is taken before the codes are added, and && skips the codes when the space has run
  // out. The codes must follow the order of the groups, as each one describes the next piece of
  // the image.
  bool PlaceGroup(const THardware_Module& module, TZarizeni& g, TBranchWriter& w, const std::string& who) {
    const int32_t type = module.TypeCode;
    switch (g.Kind) {
      case ikDI: case ikKEY: case ikCARD: case ikLIN: case ikIRIN: case ikVOICEIN: case ikSTAT: case ikDataIN:
        // The size serves as the conversion code too: a group of 4 takes 4 bytes and adds the code
        // 4.
        return TakeInput(g, w, g.InputSize, who) && Input(w, g.InputSize, who);
      case ikAI2:
        return TakeInput(g, w, 2u * g.InputSize, who) && Input(w, 0x84, who);
      case ikAI:
        // These two types take one byte per unit of InputSize and a single code; the other analog
        // inputs take two bytes.
        if (OneOf(type, {3228, 3229})) return TakeInput(g, w, g.InputSize, who) && Input(w, 0x82, who);
        if (!TakeInput(g, w, 2u * g.InputSize, who)) return false;
        if (!Input(w, OneOf(type, {3148, 3325, 3324, 3310, 3311, 3329}) ? AnalogInputConversionCode(PointInputType(g, 0))
                                                                        : 0x93,
                   who))
          return false;
        // Types with a code for each of three points add two more here. For type 3324 with input
        // types 39, 45 and 128 the list gets 0x95, 0x94, 0x83.
        if (OneOf(type, {3324, 3310, 3311, 3339}))
          return Input(w, AnalogInputConversionCode(PointInputType(g, 1)), who) &&
                 Input(w, AnalogInputConversionCode(PointInputType(g, 2)), who);
        return true;
      case ikTHERM:
        return TakeInput(g, w, 2u * g.InputSize, who) &&
               Input(w, OneOf(type, {3228, 3229, 3209, 3217}) ? 0x95 : 0x93, who);
      case ikTAMPER:
        return true;
      case ikDO: case ikDISP: case ikIROUT: case ikVOICEOUT: case ikPTV: case ikDataOUT:
        return TakeOutput(g, w, g.OutputSize, who) && Output(w, g.OutputSize, who);
      case ikAO:
        // Each output takes four bytes and its own code, so a group of 2 uses 8 bytes and adds
        // 0xC1 twice.
        if (!TakeOutput(g, w, 4u * g.OutputSize, who)) return false;
        for (int i = 0; i < g.OutputSize; ++i)
          if (!Output(w, 0xC1, who)) return false;
        return true;
      case ikDispIndex:
        // Only the area is set; the address stays at the -1 that Place gave it.
        g.Area = paR;
        return true;
      default:
        return true;
    }
  }

  TBusConfiguration& Table;
  std::vector<std::string>* Messages;
  std::vector<TBranchWriter> Branches;
};

}  // namespace

// The order of the list decides slots and addresses, so the same modules in another order give a
// different table.
bool BuildBusMasterTable(const std::vector<THardware_Module*>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages) {
  TTableBuilder builder(table, messages);
  builder.PrepareBranches();
  for (THardware_Module* module : moduleList)
    if (module && !builder.Place(*module)) return false;
  return true;
}

bool BuildBusMasterTable(const std::vector<std::unique_ptr<THardware_Module>>& moduleList, TBusConfiguration& table,
                         std::vector<std::string>* messages) {
  std::vector<THardware_Module*> modules;
  modules.reserve(moduleList.size());
  // The pointers are only borrowed for the call. Empty entries become null pointers, which the
  // other overload skips.
  for (const auto& m : moduleList) modules.push_back(m.get());
  return BuildBusMasterTable(modules, table, messages);
}
