/*
 * Walks a table file entry by entry, replaces the data of the entries that the controller map or
 * the bus configuration names, and renews their check words. The walker looks up the owned entry
 * numbers when it is built; Run then steps through the file and hands each entry to Entry, which
 * picks the data by number. The work is done on a copy that takes the place of the caller's bytes
 * after a complete walk, so a failure halfway leaves no half-written table. The directory reader
 * supplies the offsets against which the walk can check its position.
 */
#include "generator/image/TableFile.h"

#include <algorithm>

#include "generator/busconfig/Fcehardware.h"
#include "generator/image/ProgramImage.h"
#include "platform/ByteOrder.h"

namespace {


bool Fail(std::string* reason, std::string text) {
  if (reason) *reason = std::move(text);
  return false;
}

std::string EntryName(int number) { return "table entry " + std::to_string(number); }

// An entry named by the controller map. MapWord tells OwnedData which data belongs in it, and Met
// lets Run report an entry that the walk never reached.
struct TOwned {
  std::size_t MapWord;
  int Number;
  bool Met = false;
};

class TWalker {
 public:
  TWalker(std::vector<uint8_t>& file, const TTableWalk& walk) : F(file), W(walk) {
    for (std::size_t word : {std::size_t{TOrvanMap::TabDataSpaceREM}, std::size_t{TOrvanMap::TabDataSpaceNoREM},
                             std::size_t{TOrvanMap::IDInfoEntry}})
      Owned.push_back({word, W.Map->Word(word)});
    // The six line headers lie two map words apart. OwnedData undoes this step: i = 3 uses word
    // LineHeaders + 6, which becomes 3 again there and selects the header for the pair 1, 1.
    for (int i = 0; i < 6; ++i) {
      const std::size_t word = TOrvanMap::LineHeaders + 2 * static_cast<std::size_t>(i);
      Owned.push_back({word, W.Map->Word(word)});
    }
  }

  bool Run(std::string* reason) {
    std::size_t at = 2;
    int number = 0;
    while (at < F.size()) {
      if (F.size() - at < 2) return Fail(reason, "The table file ends inside the length of " + EntryName(number) + ".");
      // A zero offset or a number past the directory's end is not compared, so an empty directory
      // switches the check off. With an origin of -100, a directory offset of 150 requires the
      // entry to start at 50.
      if (number < static_cast<int>(W.Directory.size()) && W.Directory[static_cast<std::size_t>(number)] != 0 &&
          W.Directory[static_cast<std::size_t>(number)] + W.DirectoryOrigin != static_cast<int64_t>(at))
        return Fail(reason, EntryName(number) + " lies at " + std::to_string(at) + ", its directory gives " +
                                std::to_string(W.Directory[static_cast<std::size_t>(number)] + W.DirectoryOrigin) +
                                ".");
      std::size_t length = BigWord(F.data() + at);
      // Entry may widen the span, since a unit entry occupies 60 data bytes whatever its length
      // word says. The length is read beforehand because Entry can overwrite that word.
      std::size_t span = length;
      if (!Entry(number, at, length, span, reason)) return false;
      // The data area is padded to an even size: a length of 5 gives a span of 6, so the next
      // entry starts 2 + 6 + 2 = 10 bytes further on.
      span += span & 1;
      if (at + 2 + span + 2 > F.size())
        return Fail(reason, EntryName(number) + " of " + std::to_string(length) + " bytes runs past the end of the " +
                                std::to_string(F.size()) + "-byte table file.");
      at += 2 + span + 2;
      ++number;
    }
    for (const TOwned& o : Owned)
      if (!o.Met)
        return Fail(reason, "The table file has no " + EntryName(o.Number) + ", which the controller map names.");
    return true;
  }

 private:
  bool Fits(std::size_t at, std::size_t length) const { return at + 2 + length + 2 <= F.size(); }

  // The length word has to be stored before the check word is computed, as the sum covers it. The
  // caller must have tested the room with Fits and must pass exactly length bytes.
  void Write(std::size_t at, std::size_t length, std::span<const uint8_t> data) {
    std::copy(data.begin(), data.end(), F.begin() + static_cast<std::ptrdiff_t>(at + 2));
    PutBE16(F.data() + at, static_cast<uint16_t>(length));
    PutBE16(F.data() + at + 2 + length, TableEntryCheck(F, at, length));
  }

  // An empty span means there is nothing to copy: without a record or a bus configuration the
  // entry keeps its data and gets a newly computed check word.
  std::span<const uint8_t> OwnedData(std::size_t word) const {
    if (word == TOrvanMap::TabDataSpaceREM) return W.DataSpaceREM;
    if (word == TOrvanMap::TabDataSpaceNoREM) return W.DataSpaceNoREM;
    if (word == TOrvanMap::IDInfoEntry) return W.Record ? std::span<const uint8_t>(W.Record->Bytes) : std::span<const uint8_t>{};
    const int i = static_cast<int>((word - TOrvanMap::LineHeaders) / 2);
    if (!W.Bus) return {};
    return std::span<const uint8_t>(W.Bus->Bytes).subspan(TBusConfiguration::BranchHeaderOffset(i / 2, i % 2),
                                                         kBranchHeaderSize);
  }

  // False ends the walk. An owned number is finished after the first loop, so the bus
  // configuration cannot write over it. For other numbers each matching list or slot is applied in
  // turn, and a later match overwrites an earlier one.
  bool Entry(int number, std::size_t at, std::size_t length, std::size_t& span, std::string* reason) {
    bool owned = false;
    for (TOwned& o : Owned) {
      if (o.Number != number) continue;
      owned = true;
      if (o.Met) continue;
      o.Met = true;
      if (!Fits(at, length))
        return Fail(reason, EntryName(number) + " of " + std::to_string(length) + " bytes runs past the end of the table file.");
      const std::span<const uint8_t> data = OwnedData(o.MapWord);
      // The length word stays as it is in the file: longer data is cut and shorter data leaves the
      // entry's tail alone. With a length of 100 and 80 bytes of data, bytes 80 to 99 remain, and
      // the check word still covers all 100.
      const std::size_t n = std::min(length, data.size());
      std::copy_n(data.begin(), n, F.begin() + static_cast<std::ptrdiff_t>(at + 2));
      // The identification entry is dumped whole, the others as far as they were written.
      const std::size_t dumped = o.MapWord == TOrvanMap::IDInfoEntry ? length : n;
      if (W.Dump) W.Dump(number, std::span<const uint8_t>(F).subspan(at + 2, dumped));
      PutBE16(F.data() + at + 2 + length, TableEntryCheck(F, at, length));
    }
    if (owned || !W.Bus) return true;
    for (int m = 0; m < kBusMasters; ++m) {
      for (int b = 0; b < 2; ++b) {
        const std::pair<uint16_t, std::span<const uint8_t>> lists[2] = {
            {W.Bus->InputListEntry(m, b), W.Bus->InputList(m, b)}, {W.Bus->OutputListEntry(m, b), W.Bus->OutputList(m, b)}};
        for (const auto& [entry, list] : lists) {
          if (entry != number) continue;
          // The entry's own length decides how much of the conversion list is taken, so the list
          // has to be at least that long.
          if (length > list.size())
            return Fail(reason, EntryName(number) + " holds " + std::to_string(length) +
                                    " bytes, more than the bus line's conversion list of " +
                                    std::to_string(list.size()) + ".");
          if (!Fits(at, length)) return Fail(reason, EntryName(number) + " runs past the end of the table file.");
          Write(at, length, list.first(length));
        }
        for (int s = 0; s < kBranchSlots; ++s) {
          if (W.Bus->SlotUnitEntry(m, b, s) != number) continue;
          // This is set before the slot is tested for use, so the walk steps over the full 60
          // bytes even where the entry is left untouched.
          span = kUnitEntrySpan;
          if (!Fits(at, kUnitEntrySpan))
            return Fail(reason, "The unit " + EntryName(number) + " has no room for its 60 bytes in the table file.");
          const uint8_t flags = W.Bus->SlotFlags(m, b, s);
          if (W.Bus->SlotCount(m, b) == 0 || (flags != 0x80 && flags != 0xC0)) continue;
          const std::span<const uint8_t> record = W.Bus->UnitRecord(m, b, s);
          // A unit record begins with its own big-endian length n, followed by n data bytes. As n
          // + 2 must not exceed 60, n can be 58 at most. The entry's length word becomes n, while
          // the walk still advances by the full span.
          const std::size_t n = BigWord(record.data());
          if (n + 2 > kUnitEntrySpan || n + 2 > record.size())
            return Fail(reason, "The unit record for " + EntryName(number) + " is " + std::to_string(n) +
                                    " bytes long, more than its entry holds.");
          Write(at, n, record.subspan(2, n));
        }
      }
    }
    return true;
  }

  std::vector<uint8_t>& F;
  const TTableWalk& W;
  std::vector<TOwned> Owned;
};

}  // namespace

// The caller must make sure that length + 2 bytes from at lie within the file. For a length of 2
// and the data bytes 0x10 and 0x20 the sum is 0x00 + 0x02 + 0x10 + 0x20 = 0x32; larger sums keep
// their low 16 bits.
uint16_t TableEntryCheck(std::span<const uint8_t> file, std::size_t at, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < length + 2; ++i) sum += file[at + i];
  return static_cast<uint16_t>(sum);
}

bool RewriteTableFile(std::vector<uint8_t>& file, const TTableWalk& walk, std::string* reason) {
  if (!walk.Map) return Fail(reason, "The table file walk has no controller map.");
  if (file.size() < 2) return Fail(reason, "The table file has fewer than its two leading bytes.");
  std::vector<uint8_t> copy(file);
  TWalker walker(copy, walk);
  if (!walker.Run(reason)) return false;
  file = std::move(copy);
  return true;
}

// An image that is too short, a zero offset or a directory reaching past the end gives an empty
// list, which the walk takes as unknown offsets. An odd last byte is ignored, so 5 bytes give two
// offsets.
std::vector<uint16_t> ImageTableDirectory(std::span<const uint8_t> image) {
  std::vector<uint16_t> directory;
  if (image.size() < kImageDirectoryBytesWord + 2) return directory;
  const std::size_t at = BigWord(image.data() + kImageDirectoryWord);
  const std::size_t bytes = BigWord(image.data() + kImageDirectoryBytesWord);
  if (at == 0 || at + bytes > image.size()) return directory;
  for (std::size_t i = 0; i + 1 < bytes; i += 2) directory.push_back(BigWord(image.data() + at + i));
  return directory;
}
