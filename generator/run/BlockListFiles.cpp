/*
 * Turns a finished program into two texts, a block list for reading and a tab-separated table with
 * the SCADA names, and posts how full the program is. WriteBlockLists runs the whole path: usage
 * messages, texts, files. The texts are built from a const run and writing takes them ready-made,
 * so the two steps can also be called apart. Block data is read from the host images at fixed byte
 * offsets for each type, so a change in a block's layout has to be repeated in BlockDataText.
 */
#include "generator/run/BlockListFiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <vector>

#include "generator/run/DebugTextFile.h"
#include "generator/program/FBTypeTable.h"
#include "generator/run/GeneratorRunState.h"
#include "generator/program/TextFormat.h"
#include "platform/Messages.h"
#include "platform/Numbers.h"

namespace {

// DataImage points at the start of a whole space, not at the block, so comparing it with data()
// tells the space. Null is tested first because an empty vector may also return null from data().
const std::vector<uint8_t>* ImageOf(const TFBProgram& p, const TUsedIO& b) {
  if (!b.DataImage) return nullptr;
  if (b.DataImage == p.DataSpaceREM.data()) return &p.DataSpaceREM;
  if (b.DataImage == p.DataSpaceNoREM.data()) return &p.DataSpaceNoREM;
  return nullptr;
}

// A block's data, least significant byte first; bytes past its data space read 0.
class TBlockBytes {
 public:
  TBlockBytes(const TFBProgram& p, const TUsedIO& b) : FImage(ImageOf(p, b)), FOffset(b.DataOffset) {}
  uint8_t Byte(int k) const {
    // For a label block DataOffset is a label number; as there is no image, it is never used as an
    // index.
    if (!FImage || FOffset < 0) return 0;
    const auto at = static_cast<std::size_t>(FOffset) + static_cast<std::size_t>(k);
    return at < FImage->size() ? (*FImage)[at] : 0;
  }
  uint16_t U16(int k) const { return static_cast<uint16_t>(Byte(k) | Byte(k + 1) << 8); }
  // Bytes 78 56 34 12 (hex) give 0x5678 at k and 0x1234 at k + 2, together 0x12345678. The upper
  // half is widened before the shift so that it cannot run into an int's sign bit.
  uint32_t U32(int k) const { return U16(k) | static_cast<uint32_t>(U16(k + 2)) << 16; }
  int32_t I32(int k) const { return static_cast<int32_t>(U32(k)); }
  // Takes the four bytes as the bits of a float, without conversion: 0x3F800000 becomes 1.0.
  float Real(int k) const { return std::bit_cast<float>(U32(k)); }

 private:
  const std::vector<uint8_t>* FImage;
  int32_t FOffset;
};

std::string TypeName(int type) { return FBTypeName(type); }

std::string ScadaTypeName(int type) {
  std::string name = FBTypeName(type);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::size_t first = name.find_first_not_of(' ');
  name.erase(0, first == std::string::npos ? name.size() : first);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string CommentAndName(const TUsedIO& b) {
  return Fmt("   // %s ::: %s", OneRowText(b.Comment).c_str(), OneRowText(b.Name).c_str());
}

void Statistics(const GeneratorRun& run, std::string& out) {
  const TFBProgram& p = run.Program;
  const TOrvanMap& m = run.Map;
  out += Fmt("%s\n", run.RunHeader.c_str());
  out += "------------------------\n";
  out += Fmt("LenDataSpaceREM     = %u\n", static_cast<unsigned>(p.LenDataSpaceREM));
  out += Fmt("LenDataSpaceNoREM   = %u\n", static_cast<unsigned>(p.LenDataSpaceNoREM));
  out += Fmt("MaxFB               = %u\n", static_cast<unsigned>(p.MaxFB));
  out += Fmt("LenFBcode           = %u\n", unsigned{m.Word(TOrvanMap::LenFBcode)});
  out += Fmt("IndxDataSpaceNoREM  = %u\n", static_cast<unsigned>(p.IndxDataSpaceNoREM));
  out += Fmt("IndxDataSpaceREM    = %u\n", static_cast<unsigned>(p.IndxDataSpaceREM));
  out += Fmt("ui_PTR_NoREM        = %u\n", unsigned{p.ui_PTR_NoREM});
  out += Fmt("ui_PTR_REM          = %u\n", unsigned{p.ui_PTR_REM});
  out += "TABLE ------------------\n";
  out += Fmt("TabDataSpaceNoREM   = %u\n", unsigned{m.Word(TOrvanMap::TabDataSpaceNoREM)});
  out += Fmt("TabDataSpaceREM     = %u\n", unsigned{m.Word(TOrvanMap::TabDataSpaceREM)});
  out += Fmt("TabFBcode           = %u\n", unsigned{m.Word(TOrvanMap::TabFBcode)});
  out += Fmt("TabFBptr            = %u\n", unsigned{m.Word(TOrvanMap::TabFBptr)});
  out += "USED -------------------\n";
  // Added as unsigned int: 40000 and 30000 give 70000, more than a 16-bit counter holds.
  out += Fmt("RAM                 = %u\n", unsigned{p.ui_PTR_NoREM} + unsigned{p.ui_PTR_REM});
  // Counts tail blocks too, while the tables below list only the main FB table.
  out += Fmt("BLOCK               = %u\n", static_cast<unsigned>(p.FBList.size()));
  out += Fmt("CODE                = %u\n", static_cast<unsigned>(run.CodeAddress));
  // NextLabel starts at the layout's FirstLabel and rises by one per label block, so 13 against a
  // first label of 10 means three labels.
  out += Fmt("LABELS              = %u\n",
             static_cast<unsigned>(int{p.NextLabel} - int{m.Word(TOrvanMap::FirstLabel)}));
  out += "-------------------------\n";
}

// Taking the smallest keeps the loops inside both vectors even when NumFB and their sizes
// disagree.
std::size_t TableEntries(const TFBProgram& p) {
  return std::min<std::size_t>({p.NumFB, p.FBcode.size(), p.FBptr.size()});
}

void TypeTable(const TFBProgram& p, std::string& out) {
  // Needs at least kFBTypeCount entries, since the second loop reads one for each type. Codes of
  // 100 and above are not counted.
  std::array<int, 100> counts{};
  const std::size_t n = TableEntries(p);
  for (std::size_t i = 0; i < n; ++i)
    if (p.FBcode[i] < counts.size()) ++counts[p.FBcode[i]];
  out += "      blok    | velikost\n";
  for (int t = 0; t < kFBTypeCount; ++t)
    out += Fmt("0x%02X  %s | %3i   | %4i x\n", t, TypeName(t).c_str(), int{p.TypeDataSize(t)},
               counts[static_cast<std::size_t>(t)]);
  out += "-------------------------\n\n\n\n";
}

void BlockTable(const TFBProgram& p, std::string& out) {
  out += "      FBCode | AloFB  | FBptr\n";
  out += "------------------------------------------------------\n";
  const std::size_t n = TableEntries(p);
  for (std::size_t i = 0; i < n; ++i) {
    const int c = p.FBcode[i];
    const int s = p.TypeDataSize(c);
    const uint32_t ptr = p.FBptr[i];
    // The last byte is ptr + s - 1: 12 data bytes at 0x1000 run to 0x100B.
    out += Fmt("[%03i] 0x%02X   | %5i  | 0x%08X == %s : [0x%08X] %s..%s\n", static_cast<int>(i + 1), c, s, ptr,
               TypeName(c).c_str(), ptr, PointerText(p, ptr, false).c_str(),
               PointerText(p, ptr + static_cast<uint32_t>(s) - 1u, false).c_str());
  }
  out += "------------------------------------------------------\n\n\n\n";
}

}  // namespace

std::string PointerText(const TFBProgram& program, uint32_t pointer, bool isBit) {
  std::string text = DecodePointer(pointer, isBit, &program.AreaMap);
  return text.rfind("%??", 0) == 0 ? "??" : text;
}

std::string BlockDataText(const GeneratorRun& run, const TUsedIO& b) {
  const TFBProgram& p = run.Program;
  const TBlockBytes d(p, b);
  // The choice between bit and byte has to match what the block stores: 85 as a bit pointer is
  // byte 10, bit 5 (10 * 8 + 5), but as a byte pointer it is byte 85.
  const auto bit = [&](uint32_t v) { return PointerText(p, v, true); };
  const auto byte = [&](uint32_t v) { return PointerText(p, v, false); };
  std::string out;
  switch (b.FBType) {
    case fbPULSER: return CommentAndName(b);
    case fbBOBON:
    case fbBoBo:
    case fbSET:
    case fbCOBO:
    case fbECOBO:
    case fbBONEG:
      out = Fmt("0x%08X -> 0x%08X", d.U32(0), d.U32(4));
      out += Fmt(" == %s -> %s", bit(d.U32(0)).c_str(), bit(d.U32(4)).c_str());
      return out + CommentAndName(b);
    case fbCLRBO:
      out = Fmt("0x%08X ", d.U32(0));
      out += Fmt(" == %s", bit(d.U32(0)).c_str());
      return out + CommentAndName(b);
    case fbReRe:
      out = Fmt("0x%08X -> 0x%08X", d.U32(0), d.U32(4));
      return out + Fmt(" == %s -> %s", byte(d.U32(0)).c_str(), byte(d.U32(4)).c_str());
    case fbBo1:
      // The one-byte val at 4 puts pout at offset 5: the fields are packed without padding.
      out = Fmt("pin = 0x%08X, pout = 0x%08X", d.U32(0), d.U32(5));
      return out + Fmt(" *** pin = %s, pout = %s ,val = %i", bit(d.U32(0)).c_str(), bit(d.U32(5)).c_str(),
                       int{d.Byte(4)});
    // The width of in2 sets the place of fce: four bytes here, so 12; two in fbIFUI, so 10; one in
    // fbIFBO, so 9.
    case fbIF32:
      out = Fmt("ptrg = 0x%08X, pin1 = 0x%08X", d.U32(0), d.U32(4));
      out += ", in2 = " + FormatFixed(d.Real(8), 6) + Fmt(", fce = %i", int{d.Byte(12)});
      out += " *** ";
      out += Fmt("trg = %s", bit(d.U32(0)).c_str());
      return out + Fmt(", in1 = %s", byte(d.U32(4)).c_str());
    case fbAG:
      out = Fmt("lock = 0x%08X", d.U32(0));
      out += " *** ";
      return out + Fmt("lock = %s", bit(d.U32(0)).c_str());
    case fbIFUI:
      out = Fmt("ptrg = 0x%08X, pin1 = 0x%08X", d.U32(0), d.U32(4));
      out += Fmt(", in2 = %ul, fce = %i", unsigned{d.U16(8)}, int{d.Byte(10)});
      out += " *** ";
      out += Fmt("trg = %s", bit(d.U32(0)).c_str());
      return out + Fmt(", in1 = %s", byte(d.U32(4)).c_str());
    case fbIFBO:
      out = Fmt("ptrg = 0x%08X, pin1 = 0x%08X", d.U32(0), d.U32(4));
      out += Fmt(", in2 = %i, fce = %i", d.Byte(8) & 1, int{d.Byte(9)});
      out += " *** ";
      out += Fmt("trg = %s", bit(d.U32(0)).c_str());
      return out + Fmt(", in1 = %s", bit(d.U32(4)).c_str());
    case fbBo32:
      // The value at 4 is shown as hex, integer and real, so that one bit pattern can be read
      // either way: 0x3F800000 is 1065353216 or 1.0.
      out = Fmt("pin = 0x%08X, pout = 0x%08X , val = 0x%08X", d.U32(0), d.U32(8), d.U32(4));
      out += Fmt(" *** pin = %s, pout = %s ", bit(d.U32(0)).c_str(), byte(d.U32(8)).c_str());
      return out + Fmt(" = (int)%i (float)", d.I32(4)) + FormatFixed(d.Real(4), 1);
    case fbBO3232:
      out = Fmt("pin = 0x%08X , ptrval = 0x%08X, pout = 0x%08X", d.U32(0), d.U32(4), d.U32(8));
      out += Fmt(" *** pin = %s, pout = %s ", bit(d.U32(0)).c_str(), byte(d.U32(8)).c_str());
      return out + Fmt(" pval = %s", bit(d.U32(4)).c_str());
    case fbrecIR:
      out = Fmt("pCode=%i : %s ", d.I32(0), byte(d.U32(0)).c_str());
      return out + Fmt("pLED =%i : %s ", d.I32(4), bit(d.U32(4)).c_str());
    case fbIM:
    case fbSA:
    case fbDMR:
    case fbTHM: {
      // These types are described by their hardware address, not by their data; only fbIM and
      // fbDMR add fields from the image.
      const TIOAddress address = TIOAddress::FromFileValue(b.IOAddress);
      out = Fmt("%s ", OneRowText(GetHardwarePopis(run.Hardware, &address, "[MO] ~ [UN] ~ [IO]", "")).c_str());
      // Bit 0 of byte 1 is act and bit 1 is inv, so a byte of 2 prints act=0 and inv=1.
      if (b.FBType == fbIM)
        out += Fmt("cfg.act=%i;cfg.inv=%i : %s  // %s ", d.Byte(1) & 1, (d.Byte(1) >> 1) & 1,
                   OneRowText(b.Name).c_str(), OneRowText(b.Comment).c_str());
      if (b.FBType == fbDMR)
        out += Fmt(": tmRON=%i, tmROFF=%i, tmBRG=%i, tmAOFF=%i, tmTOFF=%i", d.I32(10), d.I32(14), d.I32(18),
                   d.I32(22), d.I32(26));
      return out;
    }
    // cfg starts at 9 in this and the next two types but differs in width: one byte here, four in
    // fbTAM, two in fbTAY. The digit count in the format is a minimum, so longer values are not
    // cut.
    case fbTAW: return Fmt("tac = %u, tol = %u, cfg.day = 0x%02X ", d.U32(0), d.U32(4), unsigned{d.Byte(9)});
    case fbTAM: return Fmt("tac = %u, tol = %u, cfg.day = 0x%04X ", d.U32(0), d.U32(4), d.U32(9));
    case fbTAY: return Fmt("tac = %u, tol = %u, cfg.month = 0x%02X ", d.U32(0), d.U32(4), unsigned{d.U16(9)});
    case fbHWLAr: return Fmt("%i", d.I32(1));
    // Types without a case still get their row in the list, just with no data text.
    default: return {};
  }
}

std::string BlockListText(const GeneratorRun& run) {
  const TFBProgram& p = run.Program;
  std::string out;
  Statistics(run, out);
  TypeTable(p, out);
  BlockTable(p, out);
  out += "     tabulka DataSpaceNoREM\n";
  out += "     typ FB |   index   :       obsah DataSpace\n";
  out += "--------------------------------------------------------------------\n";
  int j = 0;
  // Goes through main, tail and label blocks alike in creation order, so row numbers need not
  // match those of the FB table above.
  for (const auto& block : p.FBList) {
    const TUsedIO& b = *block;
    out += Fmt("[%03i] 0x%02X  |  %8i : %s", ++j, b.FBType, b.DataOffset, TypeName(b.FBType).c_str());
    // Label blocks have no image and get the blank mark, as NoREM blocks do.
    out += ImageOf(p, b) == &p.DataSpaceREM ? "REM " : "    ";
    out += BlockDataText(run, b);
    out += "\n";
  }
  return out;
}

std::string ScadaListText(const GeneratorRun& run) {
  std::string out = "export\tname\tHW adress\tadress\tscada name\tcomment\n";
  for (const auto& block : run.Program.FBList) {
    const TUsedIO& b = *block;
    // A block gets its row whatever ScadaPublish holds; the flag only fills the first column. For
    // label blocks the register address is the label number, as their SpaceBase is 0.
    out += Fmt("%i\t%s\t%ul\t%i\t%s\t%s\n", int{b.ScadaPublish}, ScadaTypeName(b.FBType).c_str(),
               static_cast<unsigned>(b.HWAddress), b.RegisterAddress(), OneRowText(b.ScadaName).c_str(),
               OneRowText(b.Comment).c_str());
  }
  return out;
}

void PostBlockUsage(GeneratorRun& run) {
  const TFBProgram& p = run.Program;
  // A run without a progress window posts nothing; each message carries the amount used, then the
  // total.
  if (run.ProgressWnd) {
    run.ProgressWnd->Post(WM_GEN_NOREM_USAGE, p.ui_PTR_NoREM, p.LenDataSpaceNoREM);
    run.ProgressWnd->Post(WM_GEN_REM_USAGE, p.ui_PTR_REM, p.LenDataSpaceREM);
    run.ProgressWnd->Post(WM_GEN_FB_USAGE, p.FBList.size(), p.MaxFB);
  }
}

TBlockListTexts MakeBlockListTexts(const GeneratorRun& run) { return {BlockListText(run), ScadaListText(run)}; }

void WriteBlockListFiles(GeneratorRun& run, const TBlockListTexts& texts) {
  WriteDebugTextFile(run, "orvan.fb", texts.Blocks);
  WriteDebugTextFile(run, "orvan.scada", texts.Scada);
}

void WriteBlockLists(GeneratorRun& run) {
  PostBlockUsage(run);
  WriteBlockListFiles(run, MakeBlockListTexts(run));
}
