// Which step a point gets, by its group's kind. A kind whose step is not built yet has a null step:
// its points get nothing. A step is added by naming its function in its row.
#include "generator/ModulePass.h"

const std::array<TPointStepRow, kPointStepRows>& PointStepTable() {
  static const std::array<TPointStepRow, kPointStepRows> rows = {{
      {{ikAI2, ikAI}, false, AnalogTestValuesStep},
      {{ikLIN, ikNone}, false, LightStep},
      {{ikVOICEIN, ikNone}, false, VoiceStep},
      {{ikIROUT, ikNone}, false, nullptr},   // infrared transmitter
      {{ikIRIN, ikNone}, false, nullptr},    // infrared receiver
      {{ikDI, ikNone}, false, nullptr},      // binary input events
      {{ikAO, ikNone}, false, nullptr},      // analog output events and dimmer groups
      {{ikDO, ikNone}, false, nullptr},      // binary outputs and switch groups
      {{ikTHERM, ikNone}, false, nullptr},   // thermometer limits
      {{ikCARD, ikNone}, false, nullptr},    // card readers
      {{ikAG, ikNone}, true, nullptr},       // alarm groups
      {{ikCNTR, ikNone}, true, nullptr},     // counters
      {{ikTIM, ikNone}, true, nullptr},      // timers
      {{ikSYS, ikNone}, true, nullptr},      // system resources
  }};
  return rows;
}
