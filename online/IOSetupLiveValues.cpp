/*
 * Turns raw controller bytes into the short texts the IO editor shows. A TIOLiveSource is filled
 * first; the state functions then find a group or block, copy its bytes through bounds-checked
 * helpers and format them. Functions that read the process image also note the group in
 * TImageSlots before they read, so a group whose pages are still absent is asked for as well.
 * Ranges() and ReadImageRanges() then fetch those pages for a later pass. A value that cannot be
 * read becomes an empty optional, an empty text or a dash text, not an error.
 */
#include "online/IOSetupLiveValues.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Functions.h"
#include "generator/program/PlcPointer.h"
#include "link/LinkFailure.h"
#include "link/OrvanMap.h"
#include "model/FBType.h"
#include "model/ValueWithUnit.h"
#include "platform/ByteOrder.h"
#include "platform/Numbers.h"
#include "platform/TextUtils.h"

namespace {
// Block lengths in bytes. The code below reads index 28 of the alarm block and the last index,
// 195, of the heating block, so shortening either moves or loses a flag.
constexpr std::size_t kAlarmBlock = 33;
constexpr std::size_t kHeatingBlock = 196;
constexpr std::size_t kRingBytes = 20;

// Bytes of an image, page by page; false when any of them lies beyond the image or its page has
// not been read.
bool ImageBytes(const TIOLiveSource& source, bool output, uint32_t address, std::size_t count, uint8_t* out) {
  const auto& page = output ? source.OutputPage : source.InputPage;
  if (!page) return false;
  for (std::size_t i = 0; i < count; ++i) {
    // Widened to 64 bits so that address + i cannot wrap to a small number and pass the bound. The
    // page is looked up again for each byte, which lets a value straddle two pages. After a false
    // return, out may be partly written.
    const uint64_t a = static_cast<uint64_t>(address) + i;
    if (a >= TImageSlots::kImageBytes) return false;
    const uint8_t* bytes = page(static_cast<std::size_t>(a / IMAGE_PAGE_BYTES));
    if (!bytes) return false;
    out[i] = bytes[a % IMAGE_PAGE_BYTES];
  }
  return true;
}

bool SystemBytes(const TIOLiveSource& source, uint32_t address, std::size_t count, uint8_t* out) {
  // The address is tested first because SYSTEM_BLOCK_SIZE - address would wrap for a larger one;
  // written this way, address + count is never formed.
  if (!source.SystemBlock || address >= SYSTEM_BLOCK_SIZE || count > SYSTEM_BLOCK_SIZE - address) return false;
  std::memcpy(out, source.SystemBlock + address, count);
  return true;
}

// A block of the register area; false beyond the area's 16-bit addresses.
bool Registers(const TIOLiveSource& source, uint32_t address, std::size_t count, uint8_t* out) {
  // The end of the block counts too: two bytes at 0xFFFE fit, three do not. Only after this test
  // is the narrowing to 16 bits below lossless.
  if (!source.ReadRegisters || address > 0xFFFF || count > 0x10000 - address) return false;
  // The cell that needed the bytes stays empty.
  return source.ReadRegisters(static_cast<uint16_t>(address), count, out).Ok();
}

// Reads four little-endian bytes as an IEEE float, so 00 00 80 3F gives 1.0. The copy through
// memcpy avoids an unaligned or wrongly typed pointer read.
float RealOf(const uint8_t* p) {
  const uint32_t bits = LittleDWord(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

std::string Format1(float v) { return FormatFixed(static_cast<double>(v), 1); }

// Two upper-case digits a byte with no separator: 0A FF becomes "0AFF". The third char of the
// buffer holds the terminator.
std::string Hex(const uint8_t* bytes, std::size_t n) {
  std::string out;
  char two[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(two, sizeof two, "%02X", bytes[i]);
    out += two;
  }
  return out;
}

// Accepts null, so a lookup result can be passed straight in; an address of -1 means the group has
// no place yet.
bool Placed(const TZarizeni* group) { return group && group->Address != -1; }

// Notes the whole group and not just the point asked for, so its other rows find their bytes in
// the same range. A group outside the two images may be passed too, as Note() drops it.
void NoteGroup(const TZarizeni& group, TImageSlots& image) {
  const uint32_t size = group.Area == paY ? group.OutputSize : group.InputSize;
  image.Note(group.Area, group.Address, size);
}

// Text up to the first zero, and never beyond the bytes.
std::string ZeroEnded(const uint8_t* bytes, std::size_t n) {
  // Without a zero, find returns the end and the text takes all n bytes.
  const uint8_t* end = std::find(bytes, bytes + n, 0);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(end - bytes));
}

const TZarizeni* TamikGroup(const THardwareList* hardware, uint16_t moduleID, uint8_t group) {
  const TIOAddress a = TIOAddress::Make(moduleID, group, 0);
  return HW_FindGroup(hardware, &a, true);
}

// Indexed by the state code from the status block, 0 to 20, so the order of the entries must not
// change.
constexpr const char* kGsmStates[] = {
    "Vypnuti echovani                         [ggso_Init] ",
    "Zjisteni stavu PIN                       [ggso_Pin] ",
    "Vyslani hodnoty PIN                      [ggso_PinValue] ",
    "Nastaveni formatu chyb                   [ggso_Conf1] ",
    "Nastaveni formatu SMS                    [ggso_Conf2] ",
    "Nastaveni oznameni novych SMS            [ggso_Conf3] ",
    "Nastaveni uloziste SMS - krok 1          [ggso_Conf4] ",
    "Nastaveni uloziste SMS - krok 2          [ggso_Conf5] ",
    "Nastaveni centra SMS                     [ggso_Center] ",
    "Zadost o mazani                          [ggso_EraseQuery] ",
    "Mazani SMS                               [ggso_Erase] ",
    "Smazani jedne SMS                        [ggso_EraseOne] ",
    "Zadost o cteni                           [ggso_ReadQuery] ",
    "Cteni SMS                                [ggso_Read] ",
    "Cekani na potvrzeni cteni                [ggso_ReadOk] ",
    "Vysilani textu SMS                       [ggso_SendText] ",
    "Inicializace vysilani SMS                [ggso_Send] ",
    "Vyslani prikazu ve forme telefonniho cisla [ggso_Ussd] ",
    "Urceni kvality signalu                   [ggso_SignalQ] ",
    "Urceni cisla prichoziho volani           [ggso_RingNumber] ",
    "Chyba komunikace                         [ggso_Error] "};
// Indexed by the error code, 0 to 12, in the same way.
constexpr const char* kGsmErrors[] = {
    "Bez chyby                                [gger_None] ",
    "Neni zadan PIN                           [gger_No_Pin] ",
    "Chyba pri zadani PIN                     [gger_Pin_Error] ",
    "Vyzadovan PUK kod                        [gger_Puk_Required] ",
    "Chyba konfigurace                        [gger_Cfg_Error] ",
    "Mazani selhalo                           [gger_Erase_Failed] ",
    "Chyba pri nastavovani cisla centra SMS   [gger_SMS_Center_Error] ",
    "Chybejici cislo SMS centra               [gger_No_Center_Number] ",
    "Neni zadano cislo prijemce odesilane SMS [gger_No_Recipient_Number] ",
    "Vysilani SMS selhalo                     [gger_Sending_failed] ",
    "Prijimani SMS selhalo                    [gger_Receiving_failed] ",
    "Prijimani SMS nebylo potvrzeno           [gger_Receiving_OK_Missing] ",
    "Komunikacni kanal hlasi chybu            [gger_Channel_error] "};
}  // namespace

// The source keeps a reference to the thread and a pointer into systemBlock, so both must outlive
// it. The map, by contrast, is held by value.
TIOLiveSource IOLiveSourceOf(TPLCCommThread& thread, std::array<uint8_t, SYSTEM_BLOCK_SIZE>& systemBlock) {
  TIOLiveSource s;
  // A page number past the image gives null, which ImageBytes takes as not read.
  s.InputPage = [&thread](std::size_t p) { return p < IMAGE_PAGES ? thread.InputImage(p) : nullptr; };
  s.OutputPage = [&thread](std::size_t p) { return p < IMAGE_PAGES ? thread.OutputImage(p) : nullptr; };
  s.SystemBlock = thread.GetSystemBlock(systemBlock) ? systemBlock.data() : nullptr;
  s.Map = thread.GetMapCopy();
  // A failed block read is turned into a status here, so the readers above need only test Ok().
  s.ReadRegisters = [&thread](uint16_t address, std::size_t count, uint8_t* out) -> TStatus {
    if (!thread.Link.ReadBlock(paR, address, count, out))
      return LinkNoAnswer("the read of " + std::to_string(count) + " register bytes did not come back");
    return {};
  };
  return s;
}

void TImageSlots::Note(int32_t area, int32_t address, uint32_t size) {
  // Groups of other areas and unplaced ones, with a negative address, leave the slots unchanged.
  if ((area != paX && area != paY) || address < 0) return;
  const uint32_t first = static_cast<uint32_t>(address);
  if (first >= kImageBytes) return;
  // A size of 0 counts as one byte, since otherwise the last byte would lie before the first. The
  // sum is done in 64 bits and then cut to the image's end.
  const uint32_t last = std::min<uint64_t>(static_cast<uint64_t>(first) + std::max<uint32_t>(size, 1) - 1, kImageBytes - 1);
  // The group belongs to the slot of its first byte even when it runs over the border: address
  // 1000 with size 100 sets slot 0 and High 1099. The index stays inside FSlots only while the
  // image is no larger than kSlots times kSlotSize.
  TSlot& slot = FSlots[first / kSlotSize];
  (area == paY ? slot.Output : slot.Input) = true;
  // Inputs and outputs of a slot share one High. If the outputs end at 40 and the inputs at 200,
  // both ranges run to 200.
  slot.High = std::max(slot.High, last);
}

std::vector<TImageSlots::TRange> TImageSlots::Ranges() const {
  std::vector<TRange> out;
  for (std::size_t p = 0; p < kSlots; ++p) {
    const TSlot& s = FSlots[p];
    // A range starts at the slot's border, not at the lowest group: a group at 2100 in slot 2 is
    // read from 2048.
    const uint32_t from = static_cast<uint32_t>(p) * kSlotSize;
    if (s.Output) out.push_back({true, from, s.High});
    if (s.Input) out.push_back({false, from, s.High});
  }
  return out;
}

void ReadImageRanges(TPLCCommThread& thread, const std::vector<TImageSlots::TRange>& ranges) {
  // Without a cursor each range is read whole, five pages a datagram.
  for (const TImageSlots::TRange& r : ranges) {
    // The result of a read is dropped; a page that did not arrive shows up later as a failed
    // ImageBytes.
    if (r.Output)
      (void)thread.ReadOutputImage(r.From, r.To, nullptr);
    else
      (void)thread.ReadInputImage(r.From, r.To, nullptr);
  }
}

std::optional<std::size_t> RoundRobinRow(int32_t& cursor, std::size_t rows, bool correctWhenEmpty) {
  if (rows == 0) {
    if (correctWhenEmpty) cursor = 0;
    return std::nullopt;
  }
  // The cursor may be left one past the end, or the list may have shrunk since the last call. With
  // three rows and cursor 2, this call gives row 2 and leaves 3; the next starts again at row 0.
  if (cursor < 0 || static_cast<uint32_t>(cursor) >= rows) cursor = 0;
  const std::size_t row = static_cast<std::size_t>(cursor);
  ++cursor;
  return row;
}

// Finds the group of the address, notes it for the next read, then decodes the point's bytes by
// the group's kind. The list matters only for analog values, where it decides whether a unit is
// shown.
std::optional<std::string> PointStateText(TPointList list, const THardwareList* hardware, uint32_t address,
                                          const TIOLiveSource& source, TImageSlots& image) {
  const TIOAddress a(address);
  TZarizeni* group = HW_FindGroup(hardware, &a, true);
  if (!Placed(group)) return std::nullopt;
  NoteGroup(*group, image);
  const int n = a.IO();
  const uint32_t base = static_cast<uint32_t>(group->Address);
  // Sized for the card case, the longest; the other kinds fill one or four bytes.
  uint8_t bytes[5] = {};
  switch (group->Kind) {
    case ikCARD:
      if (!ImageBytes(source, false, base, 5, bytes)) return std::nullopt;
      return Hex(bytes, 5);
    case ikDI:
    case ikDO: {
      // Eight points share a byte, lowest bit first: point 11 is bit 3 of the group's second byte.
      const uint32_t at = base + static_cast<uint32_t>(n / 8);
      // Groups in the system area are read from the polled block; for the others the kind picks
      // the image, outputs for ikDO and inputs for ikDI.
      const bool read = group->Area == paS ? SystemBytes(source, at, 1, bytes)
                                           : ImageBytes(source, group->Kind == ikDO, at, 1, bytes);
      if (!read) return std::nullopt;
      std::string text = (bytes[0] >> (n % 8)) & 1 ? "ON" : "OFF";
      const TDataDI* di = group->Kind == ikDI ? group->Points[static_cast<std::size_t>(n)].Data.As<TDataDI>() : nullptr;
      // Only a balanced input can show tamper. The limit of 32 keeps the shift within the 32-bit
      // tamper word.
      if (di && di->CanBalance && di->Balanced && group->InputSize > 0 && n < 32) {
        uint8_t tamper[4] = {};
        const uint32_t last = base + group->InputSize - 1u;
        const bool got = group->Area == paS ? SystemBytes(source, last, 4, tamper) : ImageBytes(source, false, last, 4, tamper);
        // Tamper replaces ON or OFF; when the tamper word cannot be read, the plain state stands.
        if (got && ((LittleDWord(tamper) >> n) & 1)) text = "TAMPER";
      }
      return text;
    }
    case ikTHERM:
    case ikAI:
    case ikAI2: {
      // Each analog point is a four-byte float, so point 3 starts 12 bytes after the group's
      // address.
      if (!ImageBytes(source, false, base + 4u * static_cast<uint32_t>(n), 4, bytes)) return std::nullopt;
      const float v = RealOf(bytes);
      if (list != TPointList::AnalogInputs) return Format1(v);
      // Group 0 and point 0 make the address of the module itself, whose data the unit formatting
      // takes along with the group.
      const TIOAddress moduleAddress = TIOAddress::Make(a.ModuleID(), 0, 0);
      std::string text;
      FormatValueWithUnit(HW_FindModule(hardware, &moduleAddress), group, n, text, "%0.1f", v);
      return text;
    }
    case ikAO: {
      const uint32_t at = static_cast<uint16_t>(base + 4u * static_cast<uint32_t>(n));
      if (!ImageBytes(source, true, at, 4, bytes)) return std::nullopt;
      return Format1(RealOf(bytes));
    }
    // Other kinds have no text, although their group has already been noted for reading.
    default: return std::nullopt;
  }
}

// The count is a little-endian word one byte into the counter's block: 2C 01 gives "300". The type
// is tested first, so no link read is spent on a point of another type.
std::optional<std::string> CounterStateText(const TIOZarizeni& point, const TIOLiveSource& source) {
  uint8_t b[2];
  if (point.FBType != fbCNTR || !Registers(source, static_cast<uint32_t>(point.FBAddress) + 1, 2, b)) return std::nullopt;
  return std::to_string(LittleWord(b));
}

// Works like the counter, but with four bytes that hold milliseconds.
std::optional<std::string> TimerStateText(const TIOZarizeni& point, const TIOLiveSource& source) {
  uint8_t b[4];
  if (point.FBType != fbTIM || !Registers(source, static_cast<uint32_t>(point.FBAddress) + 1, 4, b)) return std::nullopt;
  return MsToTimeText(LittleDWord(b));
}

// The tests run from weakest to strongest and each overwrites the last: 0x03 gives "ALARM", 0x07
// gives "LOCKING". With no flag set the text is empty, and a debug byte of 0A turns "ALARM" into
// "ALARM T:0A".
std::string AlarmFlagsText(uint8_t flags, std::optional<uint8_t> debugByte) {
  std::string text;
  if (flags & 0x02) text = "LOCK";
  if (flags & 0x01) text = "ALARM";
  if (flags & 0x04) text = "LOCKING";
  if (debugByte) {
    char t[16];
    std::snprintf(t, sizeof t, " T:%02X", *debugByte);
    text += t;
  }
  return text;
}

// The dashes tell a failed read or a point of another type apart from a group with no flags set,
// which gives an empty text.
std::string AlarmGroupStateText(const TIOZarizeni& point, const TIOLiveSource& source, bool debug) {
  uint8_t block[kAlarmBlock];
  if (point.FBType != fbAG || point.FBAddress < 0 || !Registers(source, static_cast<uint32_t>(point.FBAddress), kAlarmBlock, block))
    return " - - - - ";
  return AlarmFlagsText(block[26], debug ? std::optional<uint8_t>(block[28]) : std::nullopt);
}

// Later flags win here too, so the order matters. The prefix is added before the last two tests,
// which replace it along with the mode: 0x24 gives "v:NORM", but 0x64 gives only "PRE".
std::string HeatingFlagsText(uint8_t flags) {
  std::string text;
  if (flags & 0x01) text = "MIN";
  if (flags & 0x02) text = "UTL";
  if (flags & 0x04) text = "NORM";
  if (flags & 0x08) text = "KOMF";
  if (flags & 0x20) text = "v:" + text;
  if (flags & 0x40) text = "PRE";
  if (flags & 0x80) text = "KOM 1h";
  return text;
}

// Reads the whole block although only its last byte is used; a start above 65340 would run past
// the register area and gives an empty text.
std::string HeatingStateText(int32_t stateAddress, const TIOLiveSource& source) {
  uint8_t block[kHeatingBlock];
  if (stateAddress < 0 || !Registers(source, static_cast<uint32_t>(stateAddress), kHeatingBlock, block)) return {};
  return HeatingFlagsText(block[kHeatingBlock - 1]);
}

std::string HeatingCircuitStateText(const TOkruhVytapeni& circuit, const TTimeProgList& programs,
                                    const TIOLiveSource& source) {
  if (circuit.TimeProgram.empty()) return {};
  for (const TTimeProgItem& item : programs) {
    const TCasovyProgram* p = item.Object.get();
    // The first program with the GUID decides; if it is of the wrong kind or not placed, the
    // search does not go on.
    if (!p || !SameText(p->GUID, circuit.TimeProgram)) continue;
    if (p->Kind != tpTeplota || p->Position[0] == -1) return {};
    return HeatingStateText(p->Position[0], source);
  }
  return {};
}

std::optional<std::string> TamikIRCodeText(const THardwareList* hardware, uint16_t moduleID, const TIOLiveSource& source,
                                           TImageSlots& image) {
  const TZarizeni* group = TamikGroup(hardware, moduleID, 4);
  // The group lookup may give null, which Placed() covers before the group is used.
  if (!Placed(group)) return std::nullopt;
  NoteGroup(*group, image);
  uint8_t b[3];
  if (!ImageBytes(source, false, static_cast<uint32_t>(group->Address), 3, b)) return std::nullopt;
  // Only the top two bits of the first byte are kept, so FF 12 34 is shown as "C01234".
  b[0] &= 0xC0;
  return Hex(b, 3);
}

// The byte is returned unscaled; the optional keeps a level of 0 apart from a level that could not
// be read.
std::optional<uint8_t> TamikLightLevel(const THardwareList* hardware, uint16_t moduleID, const TIOLiveSource& source,
                                       TImageSlots& image) {
  const TZarizeni* group = TamikGroup(hardware, moduleID, 3);
  if (!Placed(group)) return std::nullopt;
  NoteGroup(*group, image);
  uint8_t b;
  if (!ImageBytes(source, false, static_cast<uint32_t>(group->Address), 1, &b)) return std::nullopt;
  return b;
}

// The text is filled in even when no card is presented, so callers must look at Presented and not
// at an empty Text.
std::optional<TCardRead> CardNumberRead(const TZarizeni* group, const TIOLiveSource& source, TImageSlots& image) {
  if (!Placed(group)) return std::nullopt;
  NoteGroup(*group, image);
  uint8_t b[5];
  if (!ImageBytes(source, false, static_cast<uint32_t>(group->Address), 5, b)) return std::nullopt;
  return TCardRead{Hex(b, 5), b[0] != 0};
}

TGsmMonitor GsmMonitorRows(const std::vector<uint8_t>& status, const std::vector<uint8_t>& input,
                           const std::vector<uint8_t>& output, const std::string& ring, const std::string& previousState) {
  std::vector<uint8_t> s = status;
  // Padding a short status with zeros makes the fixed offsets below valid; the farthest one read
  // is 165, the end of the help text.
  s.resize(kGsmStatusBytes, 0);
  TGsmMonitor m;
  m.Ready = (s[5] & 0x02) ? "GSM gate is ready to send and receive" : "GSM gate is't ready or busy";
  // Both codes are checked against their table before indexing. An unknown state keeps the
  // previous text, while an unknown error gets a fixed one.
  m.State = s[15] < std::size(kGsmStates) ? kGsmStates[s[15]] : previousState;
  m.Error = s[16] < std::size(kGsmErrors) ? kGsmErrors[s[16]] : "Unknow error";
  // The byte is signed, so 0xFF shows as "-1 %".
  m.Signal = std::to_string(static_cast<int8_t>(s[14])) + " %";
  m.Help = ZeroEnded(s.data() + 86, 80);
  // Skips the leading from bytes and takes the text up to its first zero. A buffer no longer than
  // from gives an empty text, which also keeps n - from from wrapping.
  auto buffer = [](const std::vector<uint8_t>& b, std::size_t from) {
    const std::size_t n = std::min(b.size(), kGsmBufferBytes);
    return from < n ? ZeroEnded(b.data() + from, n - from) : std::string();
  };
  m.BufferIn = buffer(input, 6);
  m.BufferOut = buffer(output, 4);
  m.Ring = ring;
  return m;
}

std::optional<uint32_t> RingNumberOffset(uint32_t pointer) {
  // The controller's own layout of its memory, which the gate's pointers follow.
  TPointerAreaMap map;
  // The areas adjoin: each starts where the one before ends, and R runs from 0x6000 to 0xFFFB.
  // Changing one size means moving the starts after it.
  map.X = {0x0000, 0x2000};
  map.Y = {0x2000, 0x2000};
  map.S = {0x4000, 0x1800};
  map.D = {0x5800, 0x0800};
  map.R = {0x6000, 0x9FFC};
  uint8_t area = 0;
  const int32_t offset = DecodePointer2(pointer, false, &map, &area);
  // A pointer into no decoded area comes back unchanged.
  if (offset < 0 || area != paR || static_cast<uint32_t>(offset) == pointer || static_cast<uint32_t>(offset) >= map.R.Size)
    return std::nullopt;
  return static_cast<uint32_t>(offset);
}

TGsmMonitor ReadGsmMonitor(const TIOLiveSource& source, const std::string& previousState) {
  std::vector<uint8_t> status(kGsmStatusBytes, 0), input(kGsmBufferBytes, 0), output(kGsmBufferBytes, 0);
  // The status address is a full double word while the buffer addresses are words; one above
  // 0xFFFF is refused by Registers().
  const uint32_t statusAt = LittleDWord(source.Map.data() + TOrvanMap::GsmState);
  // A failed read may have left some bytes behind. Clearing them keeps the flag and the pointer
  // below from being taken from half a block.
  if (!Registers(source, statusAt, kGsmStatusBytes, status.data())) std::fill(status.begin(), status.end(), 0);
  (void)Registers(source, LittleWord(source.Map.data() + TOrvanMap::GsmInput), kGsmBufferBytes, input.data());
  (void)Registers(source, LittleWord(source.Map.data() + TOrvanMap::GsmOutput), kGsmBufferBytes, output.data());
  std::string ring;
  // The pointer at offset 50 is followed only while this flag is set. RingNumberOffset() checks
  // where it starts and Registers() whether all 20 bytes fit; otherwise the number stays empty.
  if (status[5] & 0x04) {
    if (const auto at = RingNumberOffset(LittleDWord(status.data() + 50))) {
      uint8_t number[kRingBytes] = {};
      if (Registers(source, *at, kRingBytes, number)) ring = ZeroEnded(number, kRingBytes);
    }
  }
  return GsmMonitorRows(status, input, output, ring, previousState);
}

// The ring line appears only while ringing, and the dashes close each entry. The Ready row is not
// logged.
std::vector<std::string> GsmMonitorLog(const TGsmMonitor& rows, const std::string& now, bool ringing) {
  std::vector<std::string> lines = {now,
                                    "STATE  = " + rows.State,
                                    "ERROR  = " + rows.Error,
                                    "SIGNAL = " + rows.Signal,
                                    "HELP   = " + rows.Help,
                                    "BUFFER_IN  = " + rows.BufferIn,
                                    "BUFFER_OUT = " + rows.BufferOut};
  if (ringing) lines.push_back("RING = " + rows.Ring);
  lines.push_back("---------");
  return lines;
}
