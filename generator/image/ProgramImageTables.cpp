// The image's GSM text tables and the header word that the bus masters' slot counts choose.
#include <algorithm>
#include <cstring>

#include "generator/busconfig/Fcehardware.h"
#include "generator/image/ProgramImage.h"
#include "model/GsmRecords.h"
#include "platform/CodePage.h"
#include "platform/TextUtils.h"

namespace {

// The cut is made on the converted bytes, because one character can take several bytes in UTF-8.
// Callers pass the entry size less one and the tables start zeroed, so even a cut text keeps a
// closing zero.
void PutText(uint8_t* entry, std::size_t maxLength, const std::string& utf8) {
  const std::string ansi = Utf8ToAnsi(utf8).Text;
  std::memcpy(entry, ansi.data(), std::min(ansi.size(), maxLength));
}

void WarnDropped(const std::function<void(const std::string&)>& warn, std::size_t count, std::size_t room,
                 const char* what) {
  if (count > room && warn)
    warn("The GSM gateway has " + std::to_string(count) + " " + what + "; the controller takes the first " +
         std::to_string(room) + ", the others are left out.");
}

}  // namespace

TGsmTables BuildGsmTables(const TGSMSetup* gsm, const std::function<void(const std::string&)>& warn) {
  TGsmTables t;
  if (!gsm) return t;
  if (gsm->SMSOut) {
    const auto& list = *gsm->SMSOut;
    WarnDropped(warn, list.size(), kOutgoingSmsCount, "outgoing SMS texts");
    // A missing list element leaves its entry all zero, and the later texts keep their own
    // positions.
    for (std::size_t i = 0; i < list.size() && i < kOutgoingSmsCount; ++i)
      if (list[i]) PutText(t.Outgoing.data() + i * kOutgoingSmsEntry, kOutgoingSmsEntry - 1, list[i]->Text);
  }
  if (gsm->SMSIn) {
    const auto& list = *gsm->SMSIn;
    WarnDropped(warn, list.size(), kIncomingSmsCount, "incoming SMS texts");
    // 352 / 21 gives 16 whole texts in 336 bytes; the remaining 16 bytes hold the start of text
    // 17. A list of 20 therefore draws this warning although all 20 fit the table built here.
    const std::size_t carried = kIncomingSmsCopied / kIncomingSmsEntry;
    if (list.size() > carried && warn)
      warn("The GSM gateway has " + std::to_string(std::min(list.size(), kIncomingSmsCount)) +
           " incoming SMS texts; the controller's table carries " + std::to_string(carried) +
           " of them whole, text " + std::to_string(carried + 1) + " only in part and the later ones not at all.");
    for (std::size_t i = 0; i < list.size() && i < kIncomingSmsCount; ++i)
      if (list[i]) PutText(t.Incoming.data() + i * kIncomingSmsEntry, kIncomingSmsEntry - 1, list[i]->Text);
  }
  if (gsm->TelNumbers) {
    const auto& list = *gsm->TelNumbers;
    WarnDropped(warn, list.size(), kTelNumberCount, "telephone numbers");
    // Spaces are removed before the cut to 19 bytes, so they use up none of a number's room.
    for (std::size_t i = 0; i < list.size() && i < kTelNumberCount; ++i)
      if (list[i]) PutText(t.Numbers.data() + i * kTelNumberEntry, kTelNumberEntry - 1, WithoutSpaces(list[i]->Number));
  }
  return t;
}

// Later tests override earlier ones: with two slots at both (1, 0) and (2, 1) the word is first
// 100, then 140. Without a bus configuration it stays 60, and pavrel gives 40 whatever the slots
// say.
uint16_t ImageBusWord(const TBusConfiguration* bus, bool pavrel) {
  uint16_t word = 60;
  if (bus) {
    if (bus->SlotCount(0, 1) < 2) word = 40;
    if (bus->SlotCount(1, 0) >= 2 || bus->SlotCount(1, 1) >= 2) word = 100;
    if (bus->SlotCount(2, 0) >= 2 || bus->SlotCount(2, 1) >= 2) word = 140;
  }
  if (pavrel) word = 40;
  return word;
}
