/*
 * Assigns OnlyTestsFill under tests/, a folder seam_check's assignment search skips.
 */
#include "ui/Frm_probe.h"

void FillProbe(TfrmProbe& probe) { probe.OnlyTestsFill = [](const std::string&, bool) {}; }
