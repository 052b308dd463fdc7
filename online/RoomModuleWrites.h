#pragma once
// The room modules' commands to the controller: the IR transmitter's test code and the voice
// block's play, training and delete-all, each under the thread's exclusive access.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Result.h"

class TPLCCommThread;
class TZarizeni;
class TIOZarizeni;

// A command not sent or not taken: the key of the window's message, with what went wrong. A link
// that could not be had fails with LinkBusy instead; nothing was sent then.
TFailure RoomCommandFailed(std::string detail);

// Writes the three bytes of IRTestBytes at the transmitter group's place, read first for its
// toggle bit. Nothing is sent for a group that is not an IR transmitter or not placed, or a code
// that is not hex in pairs.
TStatus SendIRTestCode(TPLCCommThread& thread, const TZarizeni* transmitter, std::string_view code);

enum class TVoiceCommandKind { Play, Train, DeleteAll };
// Whether the point is served by a voice block, the only one the voice commands go to.
bool ServedByVoiceBlock(const TIOZarizeni& point);
// The code at A + 10 (not for delete all), then command bit 3, 1 or 2 of A + 8, A the serving
// block's data address in the register area. Nothing is sent unless ServedByVoiceBlock.
TStatus SendVoiceCommand(TPLCCommThread& thread, const TIOZarizeni& voicePoint, TVoiceCommandKind kind, uint8_t code);
// After a training was answered: message 1 played, still under the access the caller holds.
TStatus SendTrainingClose(TPLCCommThread& thread, const TIOZarizeni& voicePoint);
