/*
 * Builds the program into a controller image held in memory. ReadImageLayout turns the header
 * words into checked offsets, and CompileImage works on a copy: it writes the tables, cuts the
 * code area back to the controller's own code, lets TCompiler append each block's labels, then
 * renews lengths and checksums. The save area remembers the label entries and code length from
 * before the first compile, so an image can be compiled again without the code piling up. The
 * caller's image is replaced only as the last step.
 */
#include "generator/image/ProgramImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "generator/image/ImageHeader.h"
#include "link/SynTarBusL1.h"
#include "model/FBType.h"
#include "platform/ByteOrder.h"

namespace {


bool Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

std::string Hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%X", v);
  return b;
}

// The parts of the image that a label table must not run into.
std::size_t NextPartAfter(std::size_t at, std::initializer_list<std::size_t> parts, std::size_t end) {
  // Finds the nearest part that starts behind `at`. For at 100, parts 60, 300 and 200, and end
  // 500, the result is 200; with no later part it is the end of the image.
  std::size_t next = end;
  for (std::size_t p : parts)
    if (p > at && p < next) next = p;
  return next;
}

// A listing file of one label: written only in debug mode, CR LF, readable by its owner only.
class TListing {
 public:
  // An empty folder name or a file that cannot be opened leaves FFile null. Line then does
  // nothing, so a lost listing never stops the compile.
  TListing(const std::string& dir, uint16_t label) {
    if (dir.empty()) return;
    const std::string path = dir + "/L" + std::to_string(label);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    FFile = ::fdopen(fd, "wb");
    // When fdopen fails it does not take over the descriptor, so it is closed here; otherwise the
    // fclose in the destructor closes it.
    if (!FFile) ::close(fd);
  }
  ~TListing() {
    if (FFile) std::fclose(FFile);
  }
  TListing(const TListing&) = delete;
  TListing& operator=(const TListing&) = delete;
  bool Open() const { return FFile != nullptr; }
  void Line(const std::string& text) {
    if (FFile) std::fprintf(FFile, "%s\r\n", text.c_str());
  }

 private:
  std::FILE* FFile = nullptr;
};

std::string DumpLine(std::span<const uint8_t> bytes, std::size_t length, const std::string& text) {
  char b[200];
  std::snprintf(b, sizeof b, "%-20s : %s", HexDumpText(bytes, length).c_str(), text.c_str());
  return b;
}

using TEncoder = uint8_t (*)(std::span<uint8_t>, int32_t, uint32_t, std::string*, const TAreaBases&);

// Maps an instruction's op number to the routine that encodes it. CompileList emits nothing for a
// number that gives null.
TEncoder EncoderOf(int32_t op) {
  switch (op) {
    case 1: return AsmLD;
    case 2: return AsmWR;
    case 3: return AsmPUT;
    case 4: return AsmLET;
    case 8: return AsmOR;
    case 9: return AsmXOR;
    case 10: return AsmAND;
    case 11: return AsmEQ;
    case 12: return AsmSET;
    case 13: return AsmRES;
    case 14: return AsmLTF;
    case 15: return AsmGTF;
    default: return nullptr;
  }
}

bool Compiled(int type) { return type == fbcai || type == fbB_GRP || type == fbA_GRP || type == fbVOICE; }

int LabelsOf(int type) {
  switch (type) {
    case fbB_GRP: return 8;
    case fbA_GRP: return 16;
    case fbVOICE: return 3;
    default: return 1;
  }
}

// Byte offset, in the block's data, of the little-endian word with its first label number. The
// block's other labels count up from that number.
std::size_t LabelWordAt(int type) {
  switch (type) {
    case fbB_GRP: return 10;
    case fbA_GRP: return 39;
    default: return 11;  // fbVOICE
  }
}

// A fbVOICE block's three labels take their code from GroupLists slots 17, 18 and 19.
constexpr std::size_t kVoiceListSlot = 17;

// Appends assembled code to Out, whose current size is the file position of the next instruction.
// Growing Out may move its storage, so positions are kept as offsets and pointers into it must not
// be held across an Append.
class TCompiler {
 public:
  TCompiler(std::vector<uint8_t>& image, TImageCompile& c, const TImageLayout& layout)
      : Out(image), C(c), Layout(layout) {}

  // An entry is four bytes, the label's position from the start of the image, high byte first.
  // With the table at 200, label 5 occupies bytes 220 to 223, so the table's end must be 224 or
  // more.
  bool SetLabelEntry(uint16_t label, uint32_t position, std::string* reason) {
    const std::size_t at = Layout.LabelTable + 4u * label;
    if (at + 4 > Layout.LabelTableEnd)
      return Fail(reason, "The label table of the controller image has no entry for label " + std::to_string(label) +
                              ": it would lie at " + std::to_string(at) + ", past the table's end at " +
                              std::to_string(Layout.LabelTableEnd) + ".");
    PutBE32(Out.data() + at, position);
    return true;
  }

  void Append(const uint8_t* bytes, std::size_t n) { Out.insert(Out.end(), bytes, bytes + n); }

  bool CompileList(TInstrukceList& list, TListing& listing, std::string* reason) {
    std::array<uint8_t, 6> buffer{};
    for (const TInstrukce& in : list) {
      if (in.Op == 0) continue;
      uint32_t address = static_cast<uint32_t>(in.Operand);
      // An operand of -1 means the address is not fixed yet: Scratch then indexes the run's booked
      // register addresses. A negative index, a missing list or one that is too short ends the
      // compile rather than reading outside it.
      if (in.Operand == -1) {
        const auto j = static_cast<std::size_t>(in.Scratch);
        if (in.Scratch < 0 || !C.ScratchBytes || j >= C.ScratchBytes->size())
          return Fail(reason, "The program's scratch byte " + std::to_string(in.Scratch) + " has no place booked.");
        address = MakePointer(paR, (*C.ScratchBytes)[j], 255, C.AreaMap);
      }
      const TEncoder encode = EncoderOf(in.Op);
      if (!encode) continue;
      std::string text;
      // The text is asked for only when a listing is open. The return value is the number of bytes
      // used in the six-byte buffer, and 0 adds nothing to the image.
      const uint8_t n = encode(buffer, in.Kind, address, listing.Open() ? &text : nullptr, C.Bases);
      if (n == 0) continue;
      Append(buffer.data(), n);
      if (listing.Open()) listing.Line(DumpLine(buffer, n, text));
    }
    // The list is used up here, so compiling the same block again would give its labels no code
    // from it.
    list.clear();
    return true;
  }

  bool CompileLabel(uint16_t label, std::initializer_list<TInstrukceList*> lists, std::string* reason) {
    // The entry is set before anything is appended, because Out.size() is at this moment the
    // position of the label instruction itself.
    if (!SetLabelEntry(label, static_cast<uint32_t>(Out.size()), reason)) return false;
    TListing listing(C.ListingDir, label);
    if (listing.Open()) {
      const uint32_t bases[4] = {C.Bases.S, C.Bases.R, C.Bases.X, C.Bases.Y};
      const char* names[4] = {"S0", "R0", "X0", "Y0"};
      for (int i = 0; i < 4; ++i) listing.Line(std::string("; ") + names[i] + " == " + Hex(bases[i]));
    }
    std::array<uint8_t, 6> buffer{};
    uint8_t n = AsmLabel(buffer, label);
    Append(buffer.data(), n);
    listing.Line(DumpLine(buffer, n, "L" + std::to_string(label)));
    for (TInstrukceList* list : lists)
      if (list && !CompileList(*list, listing, reason)) return false;
    // One RET closes the label after all its lists, so the lists run on from one to the next as a
    // single routine.
    n = AsmRET(buffer);
    Append(buffer.data(), n);
    listing.Line(DumpLine(buffer, n, "RET"));
    return true;
  }

  bool CompileBlock(TUsedIO& block, std::string* reason) {
    if (block.FBType == fbcai) {
      // The label number of these blocks is the low 16 bits of DataOffset: 0x00120034 gives label
      // 0x34.
      const auto label = static_cast<uint16_t>(block.DataOffset & 0xFFFF);
      if (&block == C.StartBlock) return CompileLabel(label, {&block.Code1}, reason);
      // ClearTriggers goes last, so the trigger bits are still set while the end block's own two
      // lists run.
      if (&block == C.EndBlock) return CompileLabel(label, {&block.Code1, &block.Code2, &C.ClearTriggers}, reason);
      return CompileLabel(label, {&block.Code1, &block.Code2}, reason);
    }
    const uint8_t* data = block.Data();
    if (!data) return Fail(reason, "The block " + block.Name + " has no data for its label numbers.");
    const std::size_t at = LabelWordAt(block.FBType);
    const uint16_t first = LittleWord(data + at);
    for (int c = 1; c <= LabelsOf(block.FBType); ++c) {
      const auto label = static_cast<uint16_t>(first + c - 1);
      std::size_t slot = 0;
      if (block.FBType == fbVOICE) {
        slot = kVoiceListSlot + static_cast<std::size_t>(c - 1);
      } else {
        // Slot 8 is no label's first list, so the numbering jumps over it: labels 1 to 8 use slots
        // 0 to 7, labels 9 to 16 use slots 9 to 16.
        slot = static_cast<std::size_t>(c <= 8 ? c - 1 : c);
      }
      auto& list = block.GroupLists[slot];
      TInstrukceList* second = nullptr;
      // Slot 8 holds further code for the eighth label and is compiled behind slot 7, under the
      // same label and before its RET.
      if (block.FBType != fbVOICE && c == 8 && block.GroupLists[8]) second = &*block.GroupLists[8];
      if (!CompileLabel(label, {list ? &*list : nullptr, second}, reason)) return false;
    }
    return true;
  }

  std::vector<uint8_t>& Out;
  TImageCompile& C;
  const TImageLayout& Layout;
};

}  // namespace

// Header words are only numbers until `inside` has accepted them, so a part is read through its
// offset only after that check. On failure the layout may be partly filled and must not be used.
bool ReadImageLayout(std::span<const uint8_t> image, TImageLayout& l, std::string* reason) {
  if (image.size() < IMAGE_HEADER_LENGTH)
    return Fail(reason, "The controller image has " + std::to_string(image.size()) + " bytes, fewer than its header.");
  if (BigWord(image.data()) != IMAGE_HEADER_LENGTH)
    return Fail(reason, "The controller image's header length is " + std::to_string(BigWord(image.data())) + ", not 42.");
  const std::size_t size = image.size();
  l.ProgramInfo = BigWord(image.data() + 2);
  l.CodeArea = BigWord(image.data() + kImageCodeAreaWord);
  l.CodeUnits = BigWord(image.data() + kImageCodeUnitsWord);
  l.LabelTable = BigWord(image.data() + kImageLabelTableWord);
  l.TableArea = BigWord(image.data() + kImageTableAreaWord);
  const std::size_t directory = BigWord(image.data() + kImageDirectoryWord);
  const std::size_t savePointer = BigWord(image.data() + kImageSaveAreaWord);
  auto inside = [&](std::size_t at, std::size_t n) { return at >= IMAGE_HEADER_LENGTH && at + n <= size; };
  if (!inside(l.ProgramInfo, kProgramInfoTagsEnd))
    return Fail(reason, "The controller image's program information lies outside the image.");
  if (l.CodeUnits == 0) return Fail(reason, "The controller image's code area has the length 0.");
  if (!inside(l.CodeArea, 16u * l.CodeUnits))
    return Fail(reason, "The controller image's code area (" + std::to_string(l.CodeArea) + ", " +
                            std::to_string(16u * l.CodeUnits) + " bytes) lies outside the " + std::to_string(size) +
                            "-byte image.");
  // This header word is indirect: it points to a word that in turn holds the save area's offset.
  // The pointer is checked before it is followed, and the result is checked again.
  if (!inside(savePointer, 2)) return Fail(reason, "The controller image's save-area word lies outside the image.");
  l.SaveArea = BigWord(image.data() + savePointer);
  if (!inside(l.SaveArea, kSaveAreaSize)) return Fail(reason, "The controller image's save area lies outside the image.");
  if (!inside(l.LabelTable, 4)) return Fail(reason, "The controller image's label table lies outside the image.");
  if (!inside(l.TableArea, 1)) return Fail(reason, "The controller image's table area lies outside the image.");
  // The compile drops and rewrites everything behind the start of the code area.
  if (l.ProgramInfo + kProgramInfoTagsEnd > l.CodeArea || savePointer + 2 > l.CodeArea ||
      l.SaveArea + kSaveAreaSize > l.CodeArea || l.LabelTable + 4 > l.CodeArea || l.TableArea >= l.CodeArea)
    return Fail(reason, "The controller image keeps a part of its header behind the start of its code area.");
  // The code area is one of the parts and lies behind both tables, so neither table can end later
  // than the code begins. The directory offset serves only as a boundary here; a value of 0 is
  // never behind a table and is ignored.
  const auto parts = {l.ProgramInfo, l.CodeArea, l.TableArea, directory, savePointer, l.SaveArea, l.LabelTable};
  l.LabelTableEnd = NextPartAfter(l.LabelTable, parts, size);
  l.TableAreaEnd = NextPartAfter(l.TableArea, parts, size);
  return true;
}

bool CompileImage(std::vector<uint8_t>& image, TImageCompile& c, std::string* reason) {
  TImageLayout layout;
  if (!c.Map) return Fail(reason, "The compile has no controller map.");
  if (!ReadImageLayout(image, layout, reason)) return false;
  // All changes go to this copy, so any failure below leaves the caller's image as it was.
  std::vector<uint8_t> out(image);
  PutBE16(out.data() + kImageBusWord, c.BusWord);
  for (const TImageTable& t : c.Tables) {
    // The map word is an offset within the table area, not within the image. The end is tested
    // before copying, so a table that is too long is refused instead of overwriting the part
    // behind it.
    const std::size_t at = layout.TableArea + c.Map->Word(t.MapWord);
    if (at + t.Bytes.size() > layout.TableAreaEnd)
      return Fail(reason, std::string("The controller image's table area cannot hold the ") + t.Name + " table (" +
                              std::to_string(t.Bytes.size()) + " bytes at " + std::to_string(at) + ", the area ends at " +
                              std::to_string(layout.TableAreaEnd) + ").");
    std::copy(t.Bytes.begin(), t.Bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
  }
  const uint16_t startLabel = c.Map->Word(TOrvanMap::StartBlock);
  const uint16_t endLabel = c.Map->Word(TOrvanMap::EndBlock);
  // These pointers, and the two entry pointers below, hold only until code is appended, since a
  // growing vector may move. The later steps therefore take out.data() anew.
  uint8_t* info = out.data() + layout.ProgramInfo;
  uint8_t* save = out.data() + layout.SaveArea;
  TCompiler compiler(out, c, layout);
  uint32_t units = layout.CodeUnits;
  for (uint16_t label : {startLabel, endLabel})
    if (layout.LabelTable + 4u * label + 4 > layout.LabelTableEnd)
      return Fail(reason, "The controller image's label table has no entry for the map's label " +
                              std::to_string(label) + ".");
  uint8_t* startEntry = out.data() + layout.LabelTable + 4u * startLabel;
  uint8_t* endEntry = out.data() + layout.LabelTable + 4u * endLabel;
  // The "OXR" tag tells whether this image has been compiled before. If not, the two label entries
  // and the code length still describe the controller's own program, so they are put away before
  // they are overwritten.
  if (std::memcmp(info + kProgramInfoTagOffset, "OXR", 3) != 0) {
    static const char tags[] = "OXR\0" "0.0\0" "Profi";
    // sizeof counts the final zero too: 4 + 4 + 6 = 14 bytes from offset 21, ending at
    // kProgramInfoTagsEnd, 35.
    std::memcpy(info + kProgramInfoTagOffset, tags, sizeof tags);
    std::memcpy(save + kSavedStartLabel, startEntry, 4);
    std::memcpy(save + kSavedEndLabel, endEntry, 4);
    PutBE16(save + kSavedCodeUnits, static_cast<uint16_t>(units));
  } else {
    // On a repeated compile the header's code length includes the previous program, so the saved
    // values are taken instead. The saved length comes from the file and is checked again before
    // it decides where to cut.
    std::memcpy(startEntry, save + kSavedStartLabel, 4);
    std::memcpy(endEntry, save + kSavedEndLabel, 4);
    units = BigWord(out.data() + layout.SaveArea + kSavedCodeUnits);
    if (units == 0 || layout.CodeArea + 16u * units > out.size())
      return Fail(reason, "The controller image's save area gives a code length outside the image.");
  }
  // Drops the previous program's code and the last two bytes of the controller's own code area,
  // where its check word stood. With the code area at 2000 and 100 units, 3598 bytes remain and
  // new code starts there.
  out.resize(layout.CodeArea + 16u * units - 2);
  for (TUsedIO* block : c.Blocks) {
    if (!block || !Compiled(block->FBType)) continue;
    if (!compiler.CompileBlock(*block, reason)) return false;
  }
  std::array<uint8_t, 6> buffer{};
  compiler.Append(buffer.data(), AsmRET(buffer));
  out.resize(layout.CodeArea + (out.size() - layout.CodeArea + 15) / 16 * 16, 0);
  const std::size_t length = out.size() - layout.CodeArea;
  // Both size limits are tested before the header is written. The unit limit, 12288 units or
  // 196608 bytes, also keeps the count within the 16-bit header word.
  if (length / 16 > kMaxCodeUnits)
    return Fail(reason, "The program's code needs " + std::to_string(length / 16) +
                            " units of 16 bytes; the controller's code area holds " + std::to_string(kMaxCodeUnits) + ".");
  if (c.ProgramAreaSize != 0 && out.size() > c.ProgramAreaSize)
    return Fail(reason, "The controller image would have " + std::to_string(out.size()) +
                            " bytes; the controller's program area holds " + std::to_string(c.ProgramAreaSize) + ".");
  PutBE16(out.data() + kImageCodeUnitsWord, static_cast<uint16_t>(length / 16));
  // The header checksum covers the bus word and the code length, so it follows both. The code's
  // own checksum is separate and sits in the last two bytes of the code area.
  PutBE16(out.data() + IMAGE_HEADER_CHECK_OFFSET, ImageHeaderCrc(out.data(), IMAGE_HEADER_CHECK_OFFSET));
  uint8_t* code = out.data() + layout.CodeArea;
  PutBE16(code + length - 2, TSynTarBusL1::CalcCrc16(code, length - 2));
  c.CodeLength = static_cast<uint32_t>(length);
  image = std::move(out);
  return true;
}
