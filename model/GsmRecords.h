#pragma once
// The GSM gateway settings and their list records: incoming and outgoing SMS, phone numbers and
// SMS commands bound to a point. Texts are kept as typed (ANSI code page); the side-file reader
// fills them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/IOTypes.h"

class TSMS {
 public:
  // newIdentity: give the record a fresh GUID (the editor's add buttons); readers pass false and
  // take the GUID from the file.
  explicit TSMS(bool newIdentity);

  std::string Text = "SMS text";
  std::string GUID;
  bool TestTelNumber = true;
  bool Confirm = false;
  bool EnabledUserPIN = false;
  std::string Event;
};

class TTelNumber {
 public:
  explicit TTelNumber(bool newIdentity);

  std::string Caption = "+ XXXXXXXXXXXX";
  std::string Number = "+ XXXXXXXXXXXX";
  std::string RingEvent;
  std::string GUID;
};

class TActiveSMS {
 public:
  explicit TActiveSMS(bool newIdentity);

  std::string Name = "ActiveSMS";
  bool Confirm = false;
  uint8_t Level = 0;
  int32_t Condition = ifGreaterThanOrEqual;
  TIOAddress IOAddress;  // none
  std::string GUID;
};

using TSMSList = std::vector<std::unique_ptr<TSMS>>;
using TTelNumberList = std::vector<std::unique_ptr<TTelNumber>>;
using TActiveSMSList = std::vector<std::unique_ptr<TActiveSMS>>;

class TGSMSetup {
 public:
  TGSMSetup() = default;

  std::string Gate;
  std::string PIN;
  // Absent until the side file has been read; a save leaves the section of an absent list alone.
  std::optional<TSMSList> SMSIn;
  std::optional<TSMSList> SMSOut;
  std::optional<TTelNumberList> TelNumbers;
  std::optional<TActiveSMSList> ActiveSMS;

  // Index of the first record whose GUID equals guid byte for byte, in list (TelNumbers / SMSOut
  // when list is null); -1 when there is none or the list is absent.
  int FindTelNumber(std::string_view guid, const TTelNumberList* list = nullptr) const;
  int FindOutgoingSMS(std::string_view guid, const TSMSList* list = nullptr) const;
};
