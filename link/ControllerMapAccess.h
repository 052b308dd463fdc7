#pragma once
// The controller map and the identification entry as the program reads them over the
// communication thread: the published map, or the built-in layout where there is no running
// controller to publish one.
#include "link/IDInfo.h"
#include "link/OrvanMap.h"

class TPLCCommThread;

// Fills `map`: defaults over zeros without a thread; with one, its copy (read afresh under
// exclusive access when `readNow`), the defaults laid over it when the controller is not in RUN
// or a fresh read failed. False only for a null map or refused access on a fresh read (the map is
// then zero). `freshRead`, when given, tells whether a fresh read got the whole map.
bool GetTOrvanMap(TPLCCommThread* thread, TOrvanMap* map, bool readNow, bool* freshRead = nullptr);

// Reads the identification entry the map names into `entry` (zeroed first). False without a
// thread, with refused access, an entry of length 0, or a failed read; an entry longer than the
// read buffer is not read and leaves `entry` zero.
bool GetTIDInfo(TPLCCommThread* thread, TIDInfo* entry);

// Writes `entry` as the identification entry (cut or zero-padded to the map's length) and, when
// the controller asks for it, activates it and waits up to 5 s for the controller to finish. False
// when the write failed or the activation did not end in time.
bool SetTIDInfo(TPLCCommThread* thread, const TIDInfo* entry);

constexpr uint32_t kIDInfoActivationTimeoutMs = 5000;
