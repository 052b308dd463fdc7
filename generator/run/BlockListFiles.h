#pragma once
// The block list "orvan.fb" (memory statistics, block types, the block code and pointer tables and
// every block's data) and the SCADA list "orvan.scada" (one tab-separated row per block), written
// into the work folder after the program is built, with the usage figures for the progress window.
#include <cstdint>
#include <string>

class GeneratorRun;
struct TFBProgram;
struct TUsedIO;

// The whole texts, "\n" line ends, UTF-8.
std::string BlockListText(const GeneratorRun& run);
std::string ScadaListText(const GeneratorRun& run);

// One block's data as the block list shows it after its type and offset; empty for most types.
std::string BlockDataText(const GeneratorRun& run, const TUsedIO& block);

// A controller pointer as "%R17116.3" or "%X4" (isBit), "??" outside every area.
std::string PointerText(const TFBProgram& program, uint32_t pointer, bool isBit);

// Posts the three usage figures to the progress window and writes both files (each on its own: one
// that cannot be written leaves the other). The caller decides whether the run writes them.
void WriteBlockLists(GeneratorRun& run);

// The same in two halves: the figures posted and the texts made, which only read the built program
// (so they can be made on another thread while nothing changes it), and then the files written.
struct TBlockListTexts {
  std::string Blocks;  // orvan.fb
  std::string Scada;   // orvan.scada
};
void PostBlockUsage(GeneratorRun& run);
TBlockListTexts MakeBlockListTexts(const GeneratorRun& run);
void WriteBlockListFiles(GeneratorRun& run, const TBlockListTexts& texts);
