#pragma once
// The IO archive table of the controller image: the header and the 24 slot descriptors of the
// controller's IO archive block, built from the project's archive set-up and its modules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/program/PlcPointer.h"
#include "link/Fce_iolog.h"
#include "model/HardwareServices.h"

constexpr std::size_t kIOArchiveHeaderSize = 17;
constexpr std::size_t kIOArchiveSlotSize = 40;
constexpr std::size_t kIOArchiveCaptionSize = 31;  // 30 bytes and the closing 0
constexpr std::size_t kIOArchiveTableSize = kIOArchiveHeaderSize + IOLogSlotCount * kIOArchiveSlotSize;  // 977
using TIOArchiveTable = std::array<uint8_t, kIOArchiveTableSize>;

// Item i fills slot i (at most IOLogSlotCount items). A slot whose point is in no used group of the
// modules stays empty (pointer -1, all else 0); so does one whose point index is not below the
// group's count, with a warning naming the slot. Captions go in the ANSI code page, cut after
// conversion.
TIOArchiveTable MakeIOArchiveTable(const TIOLogList& items, const THardwareList* hardware,
                                   const TPointerAreaMap* areaMap, std::vector<std::string>* warnings = nullptr);

// The same from the project's own set-up file (LoadIOLogSetup on the project file name).
TIOArchiveTable MakeProjectIOArchiveTable(const std::string& projectFileName, const THardwareList* hardware,
                                          const TPointerAreaMap* areaMap,
                                          std::vector<std::string>* warnings = nullptr);
