/*
 * Reads request frames from a byte buffer and appends reply frames to one. The parser checks the
 * fixed bytes, length and sum before it touches the request, so a failed or incomplete parse
 * leaves the earlier request intact. Incomplete with `used` 0 means more bytes are needed, while
 * NoFrame tells the reader to drop one byte and try again.
 */
#include "VcFrame.h"

#include <iterator>

namespace {
// The check byte is the sum modulo 256.
uint8_t SumOf(const uint8_t* p, std::size_t n) {
  unsigned s = 0;
  for (std::size_t i = 0; i < n; ++i) s += p[i];
  return static_cast<uint8_t>(s);
}
}  // namespace

TVcParse ParseVcRequest(const uint8_t* b, std::size_t size, TVcRequest& request, std::size_t& used) {
  used = 0;
  if (size == 0) return TVcParse::Incomplete;
  if (b[0] == 0x10) {
    if (size < 6) return TVcParse::Incomplete;
    // The sum covers destination, source and function. Function codes other than 0x69 are not
    // taken as a short frame.
    if (b[5] != 0x16 || b[4] != SumOf(b + 1, 3) || b[3] != 0x69) {
      used = 1;
      return TVcParse::NoFrame;
    }
    // Field by field, so that a request object used again keeps its data buffer.
    request.Short = true;
    request.Destination = b[1];
    request.Source = b[2];
    request.Function = b[3];
    request.Service = 255;
    request.Data.clear();
    used = 6;
    return TVcParse::Complete;
  }
  if (b[0] == 0x68) {
    if (size < 4) return TVcParse::Incomplete;
    std::size_t length = b[1];
    // The length counts destination, source, function and service besides the data, hence at least
    // 4. Checking the head here keeps a stray 0x68 from making the reader wait for a bogus length.
    if (b[2] != length || b[3] != 0x68 || length < 4) {
      used = 1;
      return TVcParse::NoFrame;
    }
    // Four head bytes, the check byte and the end byte are added: length 4 makes 10 bytes, with
    // the check at 8 and the end at 9.
    std::size_t total = length + 6;
    if (size < total) return TVcParse::Incomplete;
    if (b[total - 1] != 0x16 || b[4 + length] != SumOf(b + 4, length)) {
      used = 1;
      return TVcParse::NoFrame;
    }
    request.Short = false;
    request.Destination = b[4];
    request.Source = b[5];
    request.Function = b[6];
    request.Service = b[7];
    // Length 4 gives empty data.
    request.Data.assign(b + 8, b + 4 + length);
    used = total;
    return TVcParse::Complete;
  }
  used = 1;
  return TVcParse::NoFrame;
}

void AppendVcReply(const TVcReply& reply, uint8_t client, uint8_t self, std::vector<uint8_t>& out) {
  switch (reply.Kind) {
    case TVcReplyKind::None:
      return;
    case TVcReplyKind::Acknowledge:
      out.push_back(0xE5);
      return;
    case TVcReplyKind::Status:
    case TVcReplyKind::Refuse: {
      uint8_t fc = reply.Kind == TVcReplyKind::Status ? VC_FC_STATUS : VC_FC_REFUSE;
      const uint8_t frame[] = {0x10, client, self, fc, static_cast<uint8_t>(client + self + fc), 0x16};
      out.insert(out.end(), std::begin(frame), std::end(frame));
      return;
    }
    case TVcReplyKind::Data: {
      // The length byte counts three bytes besides the data, so 252 is the most that fits (255);
      // data beyond that is dropped.
      std::size_t n = reply.Data.size() > 252 ? 252 : reply.Data.size();
      uint8_t length = static_cast<uint8_t>(n + 3);
      const std::size_t at = out.size();
      const uint8_t head[] = {0x68, length, length, 0x68, client, self, VC_FC_DATA};
      out.insert(out.end(), std::begin(head), std::end(head));
      out.insert(out.end(), reply.Data.begin(), reply.Data.begin() + static_cast<std::ptrdiff_t>(n));
      // `out` may already hold earlier frames, so the sum starts from this frame's position, after
      // its four head bytes.
      out.push_back(SumOf(out.data() + at + 4, n + 3));
      out.push_back(0x16);
      return;
    }
  }
}

std::vector<uint8_t> EncodeVcReply(const TVcReply& reply, uint8_t client, uint8_t self) {
  std::vector<uint8_t> out;
  AppendVcReply(reply, client, self, out);
  return out;
}
