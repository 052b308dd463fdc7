#pragma once
// The hardware sections of the project file: the index section [Hardware] and one section per
// module ("Hardware" + its key) with its groups, points and their data records.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/HardwareServices.h"

class TMemIniFile;

// The largest module ID any load has seen (the system module's not counted); never lowered.
extern uint16_t HighestModuleID;

// What a load changed in the stored data that the user should hear about (a renumbered duplicate
// module ID), one text per change.
using THardwareLoadNotes = std::vector<std::string>;

// A new module list (system module always present), or null for a null ini or bitmap. The bitmap is
// cleared and gets the bit of every loaded module ID. sorted: load the keys in text order. texts:
// the translated shared texts of the catalogue (null: the keys themselves).
std::unique_ptr<THardwareList> HW_LoadAll(const TMemIniFile* ini, TModuleIDBitmap* idBitmap, bool sorted,
                                          THardwareLoadNotes* notes = nullptr,
                                          TGlobalTextProvider* texts = nullptr);
// One module from its section, or null when the key, section or header does not describe one.
std::unique_ptr<THardware_Module> HW_LoadFromFile(const TMemIniFile* ini, std::string_view key,
                                                  TModuleIDBitmap* idBitmap, THardwareLoadNotes* notes = nullptr,
                                                  TGlobalTextProvider* texts = nullptr);
// Writes the module under the key of index ("HW%03i") and flushes the file; eraseFirst removes all
// stored hardware before. True only when the module was written and the file saved.
bool HW_SaveToFile(TMemIniFile* ini, THardware_Module* module, bool eraseFirst, int index);
// Replaces the stored hardware by the list (keys renumbered in list order) and flushes the file
// once; an empty list only erases, in memory. False for a null list or a failed flush.
bool HW_SaveAll(TMemIniFile* ini, THardwareList* list);
// Destroys every module and empties the list.
void HW_FreeAll(THardwareList* list);
