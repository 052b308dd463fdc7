#pragma once
// What the main window prepares half a second after its first project is open, in its order: the
// device manager's, the IO editor's and the events manager's first opens, each set up over the
// project without the link and shown where nobody sees it. A benchmark of a process's first open
// runs it in a fresh process to time the first open the user meets after it.
#include <memory>

#include "bench/BenchContext.h"
#include "bench/IOSetupBenchProject.h"
#include "ui/automation/EventsManagerFirstOpen.h"
#include "ui/devices/DeviceManagerFirstOpen.h"
#include "ui/iosetup/IOSetupFirstOpen.h"

// The editor is made when the project has none yet, and kept, as the main window keeps it.
inline void PrepareFirstOpensAsTheMainWindow(TIOSetupBenchProject& fx, const THardwareList& units,
                                             const TModuleIDBitmap& ids) {
  TWindowContext context = fx.Context();
  PrepareDeviceManagerFirstOpen(context, units, ids);
  if (!fx.Form) fx.Form = std::make_unique<TfrmIOSetup>(nullptr, context);
  PrepareIOSetupFirstOpen(*fx.Form, context);
  PrepareEventsManagerFirstOpen({&fx.Hardware, fx.Ini->FileName(), nullptr}, context);
}
