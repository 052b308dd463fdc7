/*
 * Assigns AssignedByProgram an empty lambda, which seam_check's assignment search matches by name.
 */
#include "ui/Frm_probe.h"

void MakeProbe(TfrmProbe& probe) { probe.AssignedByProgram = [] {}; }
