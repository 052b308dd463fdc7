#pragma once
// The controller's side of the frames: reading a request, writing a reply.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TVcRequest {
  bool Short = false;  // the six-byte status request
  uint8_t Destination = 0;
  uint8_t Source = 0;
  uint8_t Function = 0;
  uint8_t Service = 0;  // 255 for the short request
  std::vector<uint8_t> Data;
};

enum class TVcParse { Complete, Incomplete, NoFrame };

// Reads the request frame at the start of `bytes`; `used` is its size when complete. A frame whose
// check byte or end byte is wrong is NoFrame with `used` 1, so that a reader can skip a byte.
TVcParse ParseVcRequest(const uint8_t* bytes, std::size_t size, TVcRequest& request, std::size_t& used);

enum class TVcReplyKind { None, Acknowledge, Status, Data, Refuse };

struct TVcReply {
  TVcReplyKind Kind = TVcReplyKind::None;
  std::vector<uint8_t> Data;
  static TVcReply Ack() { return {TVcReplyKind::Acknowledge, {}}; }
  static TVcReply Refused() { return {TVcReplyKind::Refuse, {}}; }
  static TVcReply WithData(std::vector<uint8_t> data) { return {TVcReplyKind::Data, std::move(data)}; }
};

// Reply function codes of this controller.
constexpr uint8_t VC_FC_DATA = 0x08;
constexpr uint8_t VC_FC_STATUS = 0x00;
constexpr uint8_t VC_FC_REFUSE = 0x01;

// The reply bytes from station `self` to `client`.
std::vector<uint8_t> EncodeVcReply(const TVcReply& reply, uint8_t client, uint8_t self);
// The same bytes added to the end of `out`.
void AppendVcReply(const TVcReply& reply, uint8_t client, uint8_t self, std::vector<uint8_t>& out);
