/*
 * Fills the controller's table of alarm users and gives each stored user a small block whose login
 * bit is hooked to the user's login event. The table is zeroed first, and the fields are then
 * written at fixed offsets, so unused bytes stay zero. A user's entry also holds a pointer to the
 * block, which is why the block is allocated before the entry is finished. Unusable codes are
 * reported and left out while the user stays, a refused block or hook ends the run, and an
 * exception fails the run but lets it go on.
 */
#include "generator/passes/alarm/UsersTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string_view>

#include "common/Crypt_function.h"
#include "generator/program/BlockData.h"
#include "generator/program/BuildRefusal.h"
#include "common/ControllerText.h"
#include "generator/passes/events/EventLink.h"
#include "generator/builders/PlainBlock.h"
#include "generator/passes/module/PointStepParts.h"
#include "platform/ByteOrder.h"
#include "platform/DebugOut.h"

namespace {

// The fields follow one another without gaps: name 0-13, access code 14-21, card 22-26, groups
// 27-30, level 31, block pointer 32-35. Moving or widening one shifts those behind it.
constexpr std::size_t kNameBytes = 14;
constexpr std::size_t kPINOffset = 14;
constexpr std::size_t kPINBytes = 8;
constexpr std::size_t kCardOffset = 22;
constexpr std::size_t kCardBytes = 5;
constexpr std::size_t kGroupsOffset = 27;
constexpr std::size_t kLevelOffset = 31;
constexpr std::size_t kBlockOffset = 32;
constexpr int kUserBlockBytes = 6;
constexpr int kLoginByte = 5;

// One TUserEntry of the table, written field by field.
class TUserEntry {
 public:
  explicit TUserEntry(uint8_t* bytes) : FBytes(bytes) {}
  void Text(std::size_t offset, std::size_t width, std::string_view text) {
    // Longer text is cut at the field's width, and shorter text leaves the zeros already there. A
    // text that fills the field has no terminating zero.
    std::memcpy(FBytes + offset, text.data(), std::min(text.size(), width));
  }
  void Byte(std::size_t offset, uint8_t value) { FBytes[offset] = value; }
  void U32(std::size_t offset, uint32_t value) { PutLE32(FBytes + offset, value); }

 private:
  uint8_t* FBytes;
};

// The controller compares the card's bytes as the reader sends them: whole bytes, at most five.
bool CardTextFits(std::string_view card) {
  // Two digits make one byte, so "0A1B2C" gives three bytes, while an odd count or more than ten
  // digits is refused.
  if (card.size() < 2 || card.size() > 2 * kCardBytes || card.size() % 2 != 0) return false;
  // The cast matters because isxdigit is undefined for negative values, which a plain char above
  // 127 can have.
  return std::all_of(card.begin(), card.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Never the code itself: the message goes to the log and to the user's screen.
void UserFault(GeneratorRun& run, const TUser& user, const std::string& what) {
  run.Fail("Alarm user \"" + user.Name + "\": " + what);
}

// The user's codes into the entry. A code the field cannot hold stays out: cut or left empty it
// would be another code that opens the installation.
void WriteCodes(GeneratorRun& run, const TUser& user, TUserEntry& entry) {
  // The length is measured after conversion, since the converted bytes are what the field has to
  // hold.
  const std::string pin = ControllerCodePageText(user.PIN);
  if (pin.size() > kPINBytes) {
    UserFault(run, user, "the access code is longer than the 8 characters the controller holds.");
  } else {
    entry.Text(kPINOffset, kPINBytes, pin);
  }
  if (user.CardNumber.empty()) return;
  if (!CardTextFits(user.CardNumber)) {
    UserFault(run, user, "the card number is not 2 to 10 hexadecimal digits in pairs.");
    return;
  }
  entry.Text(kCardOffset, kCardBytes, HexDecode(user.CardNumber));
}

TPhaseResult FillUsers(GeneratorRun& run) {
  TFBProgram& p = run.Program;
  // Counts stored users, not slots: with a user, an empty slot and another user, entries 0 and 1
  // are filled and the table has no hole.
  std::size_t k = 0;
  std::size_t leftOut = 0;
  for (const auto& slot : run.AlarmUsers) {
    if (!slot) continue;
    if (k == kUserEntries) {
      ++leftOut;
      continue;
    }
    const TUser& user = *slot;
    TUserEntry entry(run.UsersTable.data() + kUserEntryBytes * k);
    entry.Text(0, kNameBytes, ControllerPlainText(user.Name));
    WriteCodes(run, user, entry);
    entry.U32(kGroupsOffset, user.AlarmGroups);
    entry.Byte(kLevelOffset, user.Level);

    TUsedIO* block = AllocatePlainBlock(p, fbUSER, false, kUserBlockName, kUserBlockBytes);
    if (!block) return TPhaseResult::EndRun;
    entry.U32(kBlockOffset, BlockBytePointer(p, *block, 0));
    // Counted before the event lookup, because a user without a login event leaves the loop body
    // early and would otherwise be overwritten by the next one.
    ++k;

    // The frame marked the login events already; the copy goes to any event the GUID names.
    const int index = stepparts::FindEvent(run, user.LoginEvent);
    if (index < 0) continue;
    const TEventLinkResult link =
        MakeEventLink(run, BlockBitPointer(p, *block, kLoginByte, 0), user.LoginEvent,
                      "USER.LOGIN to " + stepparts::GuidOf(run, index), {.LinkFoundEvent = true, .Mark = false});
    if (!link.Ok) return TPhaseResult::EndRun;
  }
  if (leftOut > 0)
    run.ConfigLogLine("[W] Only 64 alarm users fit the controller; users left out, who cannot log in : " +
                      std::to_string(leftOut) + "\n");
  return TPhaseResult::Continue;
}

}  // namespace

// Runs the given step and hands its result back, so an EndRun from it still ends the run. Only
// exceptions are turned into Continue with a failed run, and what the step had written by then
// stays.
TPhaseResult GuardUsersPass(GeneratorRun& run, const std::function<TPhaseResult(GeneratorRun&)>& fill) {
  try {
    return fill(run);
  } catch (const std::exception& e) {
    DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::AAlarmList");
    run.Fail(std::string("The alarm users could not all be built: ") + e.what());
  } catch (...) {
    DebugOut("{OXR} GenerujSouborProNahraniDoPLC catch::AAlarmList");
    run.Fail("The alarm users could not all be built.");
  }
  return TPhaseResult::Continue;
}

TPhaseResult BuildUsers(GeneratorRun& run) {
  // Cleared even without a project, so the table holds no users from earlier contents when there
  // is nothing to fill in.
  run.UsersTable.fill(0);
  if (!run.Project) return TPhaseResult::Continue;
  return GuardUsersPass(run, FillUsers);
}
