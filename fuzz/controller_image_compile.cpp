// Controller images come from the controller or the firmware folder: the compile must take any
// bytes without reading or writing past them, change nothing it refuses, and leave an image whose
// header and code checks hold.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "generator/image/ImageHeader.h"
#include "generator/image/ProgramImage.h"
#include "link/SynTarBusL1.h"
#include "model/FBType.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  TOrvanMap map;
  map.SetWord(TOrvanMap::StartBlock, data[0]);
  map.SetWord(TOrvanMap::EndBlock, data[1]);
  map.SetWord(TOrvanMap::TabFBcode, data[2]);
  std::vector<uint8_t> image(data + 3, data + size);
  const std::vector<uint8_t> original = image;
  TUsedIO start(fbcai, nullptr, "str_IL"), end(fbcai, nullptr, "end_IL"), block(fbcai, nullptr, "block");
  start.DataOffset = data[0];
  end.DataOffset = data[1];
  block.DataOffset = 7;
  block.Code1 = {TInstrukce{.Op = 1, .Kind = 0x100, .Operand = 5}, TInstrukce{.Op = 8, .Kind = 0x800}};
  const std::vector<uint8_t> table(40, 3);
  const TPointerAreaMap areas = DefaultPointerAreaMap();
  TImageCompile c;
  c.Map = &map;
  c.Tables = {{TOrvanMap::TabFBcode, table, "block code"}};
  c.Blocks = {&start, &end, &block};
  c.StartBlock = &start;
  c.AreaMap = &areas;
  std::string reason;
  if (!CompileImage(image, c, &reason)) {
    if (image != original || reason.empty()) __builtin_trap();
    return 0;
  }
  if (ImageHeaderCrc(image.data(), 42) != 0) __builtin_trap();
  const std::size_t code = static_cast<std::size_t>((image[6] << 8) | image[7]);
  const std::size_t units = static_cast<std::size_t>((image[8] << 8) | image[9]);
  if (code + 16 * units != image.size()) __builtin_trap();
  if (TSynTarBusL1::CalcCrc16(image.data() + code, 16 * units) != 0) __builtin_trap();
  return 0;
}
