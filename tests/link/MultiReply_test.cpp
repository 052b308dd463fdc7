/*
 * Checks how ParseMultiReply pairs the reply frames of one datagram with the requests sent
 * together in another. The helpers build single frames, Rows() puts them into datagrams with the
 * outcome expected, and the parameterised test runs the parser over one row at a time. Two results
 * are kept apart: whether the replies line up as a whole, and which requests were done. When they
 * do not line up, no request counts as done, even where a frame looks right by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkFrames.h"
#include "link/MultiReply.h"

namespace {

// The address goes low byte first and the count is one byte, so a read asks for at most 255 bytes:
// AreaRead(2, 400, 200) carries 2, 0x90, 0x01, 200.
Bytes AreaRead(uint8_t area, uint16_t address, uint8_t count) {
  return Request(11, 0x6C, {area, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), count});
}
Bytes AbsoluteRead(uint8_t count) { return Request(2, 0x6C, {count, 0x00, 0x10, 0x00, 0x00}); }
Bytes StatusWord() { return Request(10, 0x6C, {}); }
Bytes AreaWrite(const Bytes& data) {
  Bytes d = {1, 0x20, 0x00, static_cast<uint8_t>(data.size())};
  d.insert(d.end(), data.begin(), data.end());
  return Request(12, 0x63, d);
}
Bytes BitWrite() { return Request(16, 0x63, {1, 0x30, 0x00, 0x83}); }

// A data reply from the controller to 125; `seed` makes the bytes of each reply its own.
Bytes DataReply(std::size_t n, uint8_t seed) {
  // The length byte, sent twice, counts 125, 0 and 0x08 with the data: 10 data bytes give 13. It
  // has to fit one byte, so n may be 252 at most.
  uint8_t l = static_cast<uint8_t>(n + 3);
  Bytes f = {0x68, l, l, 0x68, 125, 0, 0x08};
  for (std::size_t i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(seed + i));
  f.push_back(Sum(f, 4));
  f.push_back(0x16);
  return f;
}
const Bytes kAck = {0xE5};
const Bytes kRefused = {0x10, 125, 0, 0x01, 126, 0x16};

// Alters the check byte alone; the lengths stay right, so the frames behind it can still be found.
Bytes BadCheck(Bytes f) {
  f[f.size() - 2] ^= 0x01;
  return f;
}
// Takes off the end byte, the check byte and the last data byte but keeps the length bytes, so the
// frame promises more than it holds.
Bytes Cut(Bytes f) {
  f.resize(f.size() - 3);
  return f;
}

struct Row {
  const char* Name;
  std::vector<Bytes> Requests;
  Bytes Reply;  // the whole reply datagram
  bool LinedUp;
  std::string Done;  // one character per request: '1' done, '0' not
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.Name; }

std::vector<Row> Rows() {
  std::vector<Bytes> fiveReads;
  std::vector<Bytes> fiveReplies;
  for (int i = 0; i < 5; ++i) {
    fiveReads.push_back(AreaRead(2, static_cast<uint16_t>(200 * i), 200));
    fiveReplies.push_back(DataReply(200, static_cast<uint8_t>(i * 40)));
  }
  // Three reads of equal size, whose replies carry no address: if x0 and x20 alone arrive, nothing
  // in them tells which read went unanswered, so the whole datagram is given up.
  const std::vector<Bytes> threeReads = {AreaRead(0, 0, 10), AreaRead(0, 10, 10), AreaRead(0, 20, 10)};
  const Bytes x0 = DataReply(10, 0), x10 = DataReply(10, 10), x20 = DataReply(10, 20);
  return {
      {"five_reads_of_200", fiveReads, Datagram(fiveReplies), true, "11111"},
      {"mixed_kinds",
       {StatusWord(), AreaRead(2, 0, 200), AreaRead(3, 0, 2), AreaWrite({1, 2, 3}), BitWrite()},
       Datagram({DataReply(2, 0x80), DataReply(200, 1), DataReply(2, 9), kAck, kAck}), true, "11111"},
      {"status_slot", {StatusWord(), AbsoluteRead(4)}, Datagram({DataReply(2, 0x80), DataReply(4, 7)}), true, "11"},
      {"status_answered_with_four_bytes", {StatusWord(), AbsoluteRead(4)},
       Datagram({DataReply(4, 7), DataReply(2, 0x80)}), false, "00"},
      {"e5_acknowledges_a_write", {AreaWrite({5}), AreaRead(3, 0, 2)}, Datagram({kAck, DataReply(2, 3)}), true, "11"},
      {"e5_in_a_read_slot_carries_nothing", {AreaRead(3, 0, 2), AreaWrite({5})}, Datagram({kAck, kAck}), true, "01"},
      {"data_where_an_acknowledgement_belongs", {AreaWrite({5}), AreaRead(3, 0, 2)},
       Datagram({DataReply(2, 3), kAck}), false, "00"},
      {"short_last_reply", {AreaRead(0, 0, 10), AreaRead(0, 10, 10)}, Datagram({x0, Cut(x10)}), false, "00"},
      {"bad_check_in_the_middle", threeReads, Datagram({x0, BadCheck(x10), x20}), true, "101"},
      {"refusal_in_the_middle", threeReads, Datagram({x0, kRefused, x20}), true, "101"},
      // The three faults found from outside.
      {"omitted_second_reply", threeReads, Datagram({x0, x20}), false, "000"},
      {"late_reply_of_two_for_one_request", {AreaRead(0, 10, 10)}, Datagram({x0, x20}), false, "0"},
      {"late_reply_of_another_size", {AreaRead(0, 10, 10)}, Datagram({DataReply(200, 0)}), false, "0"},
      {"empty_datagram", {AreaRead(0, 10, 10)}, Bytes{}, false, "0"},
      // What may follow the last reply.
      {"pad_byte_after_an_odd_total", {AreaRead(3, 0, 2)}, Datagram({DataReply(2, 3)}), true, "1"},
      {"garbage_after_the_last_reply", {AreaRead(3, 0, 2)}, Datagram({DataReply(2, 3)}, 0x1111, {0x16, 0x16}), false, "0"},
      {"no_header", {AreaRead(3, 0, 2)}, Bytes{0x11, 0x11, 0x02}, false, "0"},
  };
}

class MultiReplyTable : public ::testing::TestWithParam<Row> {};
}  // namespace

TEST_P(MultiReplyTable, DoneOnlyWhenTheRepliesLineUp) {
  const Row& row = GetParam();
  Bytes request = Datagram(row.Requests);
  TMultiReply r = ParseMultiReply(request.data(), request.size(), row.Reply.data(), row.Reply.size());
  EXPECT_EQ(r.LinedUp, row.LinedUp);
  ASSERT_EQ(r.Count, row.Requests.size());
  std::string done;
  for (std::size_t i = 0; i < r.Count; ++i) done += r.Slots[i].Done ? '1' : '0';
  EXPECT_EQ(done, row.Done);
  // A done read's data are the data bytes of the reply frame in its own place.
  std::size_t at = 6;
  // Walked only for rows that line up; in others a frame may be absent, as in the empty datagram,
  // and frame[0] would lie past the reply's end.
  for (std::size_t i = 0; i < r.Count && row.LinedUp; ++i) {
    const uint8_t* frame = row.Reply.data() + at;
    // A long frame has four bytes ahead of the counted part and two behind it. With x0 first, the
    // length is 13 and the size 19, so the data begin at 6 + 7 = 13 and the next frame at 25.
    std::size_t size = frame[0] == 0xE5 ? 1 : frame[0] == 0x10 ? 6 : frame[1] + 6u;
    if (r.Slots[i].Done && frame[0] == 0x68) {
      EXPECT_EQ(r.Slots[i].DataAt, at + 7) << i;
      EXPECT_EQ(r.Slots[i].DataLength, frame[1] - 3) << i;
    }
    at += size;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, MultiReplyTable, ::testing::ValuesIn(Rows()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(MultiReply, RequestsTheLinkNeverSendsMatchNothing) {
  Bytes reply = Datagram({DataReply(68, 0)});
  // The 68 that ends the second request equals the data length of the reply, so a matching size
  // alone must not make a slot done.
  for (const Bytes& request : {Datagram({Request(1, 0x6C, {})}), Datagram({Request(11, 0x63, {0, 0, 0, 68})}),
                               Datagram({}), Bytes{0x11, 0x11, 2, 0, 0, 40}}) {
    TMultiReply r = ParseMultiReply(request.data(), request.size(), reply.data(), reply.size());
    EXPECT_FALSE(r.LinedUp);
    EXPECT_FALSE(r.Slots[0].Done);
  }
}
