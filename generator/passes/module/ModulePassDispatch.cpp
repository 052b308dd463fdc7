// Which step a point gets, by its group's kind. A kind whose step is not built has a null step:
// its points get nothing. A step is added by naming its function in its row.
#include "generator/passes/module/ModulePass.h"

const std::array<TPointStepRow, kPointStepRows>& PointStepTable() {
  static const std::array<TPointStepRow, kPointStepRows> rows = {{
      {{ikAI2, ikAI}, false, AnalogTestValuesStep},
      {{ikLIN, ikNone}, false, LightStep},
      {{ikVOICEIN, ikNone}, false, VoiceStep},
      {{ikIROUT, ikNone}, false, IRTransmitterStep},
      {{ikIRIN, ikNone}, false, IRReceiverStep},
      {{ikDI, ikNone}, false, BinaryInputStep},
      {{ikAO, ikNone}, false, AnalogOutputStep},
      {{ikDO, ikNone}, false, BinaryOutputStep},
      {{ikTHERM, ikNone}, false, ThermometerStep},
      {{ikCARD, ikNone}, false, CardReaderStep},
      {{ikAG, ikNone}, true, AlarmGroupStep},
      {{ikCNTR, ikNone}, true, CounterStep},
      {{ikTIM, ikNone}, true, TimerStep},
      {{ikSYS, ikNone}, true, SystemPointStep},
  }};
  return rows;
}
