#pragma once
// The stored form of the alarm users' access codes and card numbers: the code with eight hex digits
// of a changing number appended, scrambled under its own key, hex encoded. Two saves of one code
// give different texts that read back to the same code.
#include <cstdint>
#include <string>
#include <string_view>

enum class TUserCodeKind { PIN, CardNumber };

std::string StoreUserCode(std::string_view code, TUserCodeKind kind, uint32_t changingNumber);
std::string RecoverUserCode(std::string_view stored, TUserCodeKind kind);
