#pragma once
// The room modules' commands to the controller: the IR transmitter's test code and the voice
// block's play, training and delete-all, each under the thread's exclusive access.
#include <cstdint>
#include <string_view>

class TPLCCommThread;
class TZarizeni;
class TIOZarizeni;

enum class TRoomWrite { Done, NotPossible, NoAccess, Failed };

// Writes the three bytes of IRTestBytes at the transmitter group's place, read first for its
// toggle bit. NotPossible for a group that is not an IR transmitter or not placed, or a code that
// is not hex in pairs.
TRoomWrite SendIRTestCode(TPLCCommThread& thread, const TZarizeni* transmitter, std::string_view code);

enum class TVoiceCommandKind { Play, Train, DeleteAll };
// The code at A + 10 (not for delete all), then command bit 3, 1 or 2 of A + 8, A the serving
// block's data address in the register area. NotPossible unless the point is served by a voice
// block.
TRoomWrite SendVoiceCommand(TPLCCommThread& thread, const TIOZarizeni& voicePoint, TVoiceCommandKind kind, uint8_t code);
// After a training was answered: message 1 played, still under the access the caller holds.
TRoomWrite SendTrainingClose(TPLCCommThread& thread, const TIOZarizeni& voicePoint);
