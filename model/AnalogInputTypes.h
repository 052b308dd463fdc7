#pragma once
// The vocabulary of analog-input type codes: which sensor or signal kinds each module type offers,
// on the IO editor's type combo and on the unit parameter dialog's two kinds of combo. A list is
// searched by code, never by text: one code reads differently on different module types.
#include <cstdint>
#include <string>
#include <vector>

#include "common/TextProvider.h"

enum class TAITypeScreen {
  IOEditor,         // cbbAI_Type
  UnitAnalogInput,  // cbbAI1 .. cbbAI4
  UnitSensor,       // cbbThermoAI1_NoLang .. cbbThermoAI4_NoLang
};

struct TAITypeEntry {
  std::string Text;
  uint8_t Code = 0;
};

using TAITypeList = std::vector<TAITypeEntry>;

// The code a new analog input's record holds ("Pt100 W100 = 1,385").
constexpr uint8_t kDefaultAIType = 32;

// The list a screen offers for a module type, texts translated (a key the language lacks is added
// with this screen's default). The IO editor gives the one untranslated no-settings entry for a
// module type without a list of its own.
TAITypeList AnalogInputTypeList(TAITypeScreen screen, int32_t moduleType, TGlobalTextProvider* texts);

// The IO editor's list as loaded when its window is shown, before any point is selected.
TAITypeList GeneralAnalogInputTypeList(TAITypeScreen screen, TGlobalTextProvider* texts);

// Whether the IO editor offers type and filter settings for the module type's analog inputs.
bool IOEditorHasAITypeList(int32_t moduleType);

// Index of the entry of the code, or -1.
int FindAITypeEntry(const TAITypeList& list, uint8_t code);

// The IO editor's type combo: the entries it holds and the module type they belong to (kNoModuleType
// for the general list loaded at showing, so the first selection after a showing rebuilds).
struct TAITypeCombo {
  static constexpr int32_t kNoModuleType = -1;
  int32_t ModuleType = kNoModuleType;
  TAITypeList Entries;
};

struct TAITypeChoice {
  int Selected = 0;      // entry to select; the first when the record's code is not offered
  bool Enabled = false;  // type and filter controls
  bool Rebuilt = false;  // the combo's entries were replaced
};

// Loads the general list into the combo, as when the window is shown.
void LoadGeneralAITypes(TAITypeCombo& combo, TGlobalTextProvider* texts);

// An analog input of a module of moduleType was selected whose record holds recordCode.
TAITypeChoice ChooseAITypeList(TAITypeCombo& combo, int32_t moduleType, uint8_t recordCode,
                               TGlobalTextProvider* texts);
