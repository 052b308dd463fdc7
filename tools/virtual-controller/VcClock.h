#pragma once
// The controller's clock: system area S bytes 6-12 (second, minute, hour, weekday 0 Sunday, day,
// month, year within the century), set by service 8. A running clock keeps the time it was set to
// going with the computer's local time; a stopped one (the default of a controller in a test)
// keeps S as it was written, and a set only writes the bytes.
#include <cstdint>

struct TVcMemory;

// Service 8's seven bytes: year within the century, month, day, hour, minute, second, weekday.
// False, with nothing changed, for a date or time that is no clock value.
bool VcSetClock(TVcMemory& m, const uint8_t* data);
// A running clock's present time into S 6-12.
void VcRefreshClock(TVcMemory& m);
