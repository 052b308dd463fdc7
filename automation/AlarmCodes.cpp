/*
 * Converts users' codes to their stored text and back; both directions must be given the same
 * kind.
 */
#include "automation/AlarmCodes.h"

#include "common/Crypt_function.h"
#include "platform/Numbers.h"

namespace {
TScrambleKind KindOf(TUserCodeKind kind) {
  return kind == TUserCodeKind::PIN ? TScrambleKind::AlarmPin : TScrambleKind::AlarmCardNumber;
}
}  // namespace

std::string StoreUserCode(std::string_view code, TUserCodeKind kind, uint32_t changingNumber) {
  return EncodeSecret(std::string(code) + IntToHex(changingNumber, 8), KindOf(kind));
}

std::string RecoverUserCode(std::string_view stored, TUserCodeKind kind) {
  std::string clear = DecodeSecret(stored, KindOf(kind));
  // The last eight characters are the appended number, so twelve decoded characters give a code of
  // four.
  return clear.size() > 8 ? clear.substr(0, clear.size() - 8) : std::string();
}
