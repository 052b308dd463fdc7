/*
 * Drives the UDP side of the controller link against an in-process virtual controller over
 * loopback, covering single exchanges, chunked exchanges, datagrams with several requests, tagged
 * reads and opening. The fixture starts the server, opens the link and fills the controller's
 * memory with known patterns, so a reply can be checked against the address it was asked for.
 * Tests then queue faults in the controller, run an exchange and compare the outcome, the data and
 * the datagrams the controller logged. Single exchanges settle on success or failure after at most
 * four attempts in these cases, while multi-request datagrams go out once or, when repeating is
 * allowed, get up to three attempts. The controller's memory and handlers are shared with the
 * server thread, so tests reach that state through its lock.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "link/PlcRequest.h"
#include "link/Synplccom.h"
#include "tests/link/LinkOutcome.h"
#include "tools/virtual-controller/VcUdpServer.h"
#include "tools/virtual-controller/VirtualController.h"

namespace {
// In the requests below, area 0 is X, 1 is Y, 2 is S and 3 is R. The pattern factors for S and X
// are odd, so 256 neighbouring bytes all differ and data from a nearby address shows up as wrong.
class UdpLink : public ::testing::Test {
 protected:
  // The server has to run before Open, because Open sends a status request and fails when nobody
  // answers. Port 0 lets the system pick a free port, which is then read back from the server.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Server.Start(0, error)) << error;
    ASSERT_TRUE(Link.Open("E", "127.0.0.1", Server.Port(), "0"));
    Controller.WithMemory([](TVcMemory& m) {
      for (std::size_t i = 0; i < m.S.size(); ++i) m.S[i] = static_cast<uint8_t>(i * 3 + 1);
      for (std::size_t i = 0; i < m.R.size(); ++i) m.R[i] = static_cast<uint8_t>(i ^ 0x5A);
      for (std::size_t i = 0; i < m.X.size(); ++i) m.X[i] = static_cast<uint8_t>(i * 7 + 3);
    });
  }

  // Builds the read parameters by hand: area, address low byte first, count. True means only that
  // the exchange was accepted; an acknowledgement without data also gives true, so callers check
  // the contents with HoldsS or RxLen.
  bool ReadS(uint16_t address, uint8_t count) {
    Link.TxData[0] = 2;
    Link.TxData[1] = static_cast<uint8_t>(address & 0xFF);
    Link.TxData[2] = static_cast<uint8_t>(address >> 8);
    Link.TxData[3] = count;
    Link.TxLen = 4;
    return Link.Communic(11).Ok();
  }
  // The length is compared first, so an empty or short reply fails before its bytes are looked at.
  // For address 0x40 the first byte expected is 0x40 * 3 + 1 = 193.
  bool HoldsS(uint16_t address, uint8_t count) {
    if (Link.RxLen != count) return false;
    for (int i = 0; i < count; ++i)
      if (Link.RxData[i] != static_cast<uint8_t>((address + i) * 3 + 1)) return false;
    return true;
  }
  uint32_t Requests() { return Controller.RequestsReceived(); }
  // The first service of each datagram from the `from`th on: 255 is the status request with which
  // the link resynchronises after a multi-request datagram it gave up.
  std::vector<int> ServicesFrom(std::size_t from) {
    // The log is copied once, so later datagrams cannot change the list while it is built. A
    // datagram in which no frame was recognised is entered as -1 and keeps its place in the order.
    std::vector<int> services;
    const auto log = Controller.DatagramLog();
    for (std::size_t i = from; i < log.size(); ++i) services.push_back(log[i].Frames.empty() ? -1 : log[i].Frames[0].Service);
    return services;
  }
  // Handlers run on the server thread under the controller's lock; what they record is read under it.
  template <class T>
  T Shared(const T& value) {
    // The assertion works on this private copy after the lock is released. T has to be default
    // constructible and assignable.
    T copy{};
    Controller.WithMemory([&](TVcMemory&) { copy = value; });
    return copy;
  }

  // The order matters: the server holds a reference to the controller, so the controller is
  // constructed before it and destroyed after it. The link goes first of the three.
  TVirtualController Controller;
  TVcUdpServer Server{Controller};
  TSynPlcCom Link;
};


// A done read of X whose data are the bytes of X at its own address.
bool HoldsX(const TPlcRequest& r) {
  // Done and the length are tested before the data, so a request that was skipped or only
  // acknowledged never passes. Because the expected bytes follow from the request's own address, a
  // reply that belongs to another request of the same size fails here.
  if (r.Done != 1 || r.ReplyLength != r.Length) return false;
  for (int i = 0; i < r.Length; ++i)
    if (r.Data[i] != static_cast<uint8_t>((r.Address + i) * 7 + 3)) return false;
  return true;
}
}  // namespace

TEST_F(UdpLink, OpenSetsTheUdpLink) {
  EXPECT_EQ(Link.Kind, 'E');
  EXPECT_EQ(Link.OwnAddress, 125);
  EXPECT_EQ(Link.PlcAddress, 0);
  EXPECT_EQ(Link.Port, Server.Port());
  EXPECT_EQ(Link.LocalIP, "127.0.0.1");
  EXPECT_EQ(Link.Sequence, 1);  // the start-up status request
}

// The write puts 9, 8, 7 at Y 0x110 to 0x112. The bit request then names byte 0x112, with the bit
// number in the low bits and 0x80 as the value to set, so bit 4 turns 7 into 0x17 and the two
// bytes before it stay as written.
TEST_F(UdpLink, ReadWriteAndBit) {
  ASSERT_TRUE(ReadS(0x123, 200));
  EXPECT_TRUE(HoldsS(0x123, 200));

  const uint8_t data[] = {9, 8, 7};
  Link.TxData = {};
  Link.TxData[0] = 1;
  Link.TxData[1] = 0x10;
  Link.TxData[2] = 0x01;
  Link.TxData[3] = 3;
  std::copy(data, data + 3, Link.TxData.begin() + 4);
  Link.TxLen = 7;
  ASSERT_TRUE(Link.Communic(12));
  EXPECT_EQ(Link.RxLen, 0);

  Link.TxData[0] = 1;
  Link.TxData[1] = 0x12;
  Link.TxData[2] = 0x01;
  Link.TxData[3] = 0x80 | 4;
  Link.TxLen = 4;
  ASSERT_TRUE(Link.Communic(16));
  std::vector<uint8_t> y;
  Controller.WithMemory([&](TVcMemory& m) { y.assign(m.Y.begin() + 0x110, m.Y.begin() + 0x113); });
  EXPECT_EQ(y, (std::vector<uint8_t>{9, 8, 7 | 0x10}));
}

TEST_F(UdpLink, StatusWordAndByteCounters) {
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x8081; });
  // Open has already exchanged a status request, so the counters are compared as differences. They
  // count Ethernet frames, not payload: with 42 bytes of Ethernet, IPv4 and UDP headers, 16 bytes
  // make 58 and are counted as the 60-byte minimum, and 18 bytes make exactly 60.
  uint32_t tx = Link.TxBytes, rx = Link.RxBytes;
  Link.TxLen = 0;
  ASSERT_TRUE(Link.Communic(10));
  ASSERT_EQ(Link.RxLen, 2);
  EXPECT_EQ(Link.RxData[0], 0x80);
  EXPECT_EQ(Link.RxData[1], 0x81);
  EXPECT_EQ(Link.TxBytes - tx, 60u);  // a 16-byte datagram
  EXPECT_EQ(Link.RxBytes - rx, 60u);  // an 18-byte datagram
}

// A service the link has no frame for must fail before anything is sent, so neither the byte
// counter nor the controller's request count may move.
TEST_F(UdpLink, ServiceWithoutFrameSendsNothing) {
  uint32_t before = Requests();
  uint32_t tx = Link.TxBytes;
  EXPECT_FALSE(Link.Communic(14));
  EXPECT_EQ(Link.RxLen, 0);
  EXPECT_EQ(Link.TxBytes, tx);
  EXPECT_EQ(Requests(), before);
}

// Count is how many requests in a row meet the fault, and Attempts is how many requests the
// controller must then have seen. With a limit of four attempts, a count of 1 to 3 succeeds on
// attempt Count + 1, and a count of 4 fails after the fourth.
struct FaultCase {
  const char* Name;
  TVcFault Fault;
  int Count;
  bool Succeeds;
  uint32_t Attempts;
};

// Lets GoogleTest print the case by its name instead of dumping the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.Name; }

class UdpFault : public UdpLink, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UdpFault, RetriedAsCountedAndNeverWrongData) {
  const FaultCase& c = GetParam();
  Controller.InjectFault(c.Fault, c.Count);
  uint32_t before = Requests();
  // The difference is cast back to 16 bits below, so the comparison also holds if the sequence
  // number wraps round between the two readings.
  uint16_t sequence = Link.Sequence;
  bool ok = ReadS(0x40, 100);
  EXPECT_EQ(ok, c.Succeeds);
  if (ok)
    EXPECT_TRUE(HoldsS(0x40, 100));
  else
    EXPECT_EQ(Link.RxLen, 0);
  EXPECT_EQ(Requests() - before, c.Attempts);
  EXPECT_EQ(static_cast<uint16_t>(Link.Sequence - sequence), c.Attempts);  // a new number per attempt
}

// The last argument turns each Name into the test's suffix, so names have to be unique and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, UdpFault,
    ::testing::Values(FaultCase{"drop1", TVcFault::DropReply, 1, true, 2},
                      FaultCase{"drop3", TVcFault::DropReply, 3, true, 4},
                      FaultCase{"drop4", TVcFault::DropReply, 4, false, 4},
                      FaultCase{"check1", TVcFault::CorruptCheck, 1, true, 2},
                      FaultCase{"check4", TVcFault::CorruptCheck, 4, false, 4},
                      FaultCase{"fc2", TVcFault::CorruptFunction, 2, true, 3},
                      FaultCase{"fc4", TVcFault::CorruptFunction, 4, false, 4},
                      FaultCase{"length1", TVcFault::CorruptLength, 1, true, 2},
                      FaultCase{"length4", TVcFault::CorruptLength, 4, false, 4},
                      FaultCase{"short1", TVcFault::ShortAnswer, 1, true, 2},
                      FaultCase{"short4", TVcFault::ShortAnswer, 4, false, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

// A bare acknowledgement in place of data is accepted as success and is not retried into data.
// Code that reads through Communic therefore has to check RxLen before it uses RxData.
TEST_F(UdpLink, AcknowledgementForDataCarriesNoData) {
  Controller.InjectFault(TVcFault::AckForData, 1);
  EXPECT_TRUE(ReadS(0x40, 100));
  EXPECT_EQ(Link.RxLen, 0);
}

// The count is taken without a baseline, so it includes the start-up status request; three or more
// means the read itself needed at least two attempts.
TEST_F(UdpLink, DelayedReplyIsNotTakenForTheNextAttempt) {
  Controller.InjectFault(TVcFault::HoldReply, 1);
  ASSERT_TRUE(ReadS(0x40, 100));
  EXPECT_TRUE(HoldsS(0x40, 100));
  EXPECT_GE(Requests(), 3u);  // the attempt that met the stale reply failed at once
}

// With every reply held back, each attempt can only meet the reply to an earlier one. The exchange
// must use up its four attempts and report failure with an empty receive buffer, not settle for
// data that looks right.
TEST_F(UdpLink, StaleRepliesNeverYieldData) {
  Controller.InjectFault(TVcFault::HoldReply, 100);
  uint32_t before = Requests();
  EXPECT_FALSE(ReadS(0x40, 100));
  EXPECT_EQ(Link.RxLen, 0);
  EXPECT_EQ(Requests() - before, 4u);
}

// Data goes out in pieces of at most 242 bytes, and the replies are joined in order. 484 bytes
// make exactly two pieces with no empty third, 485 leave one byte for a third, and an empty buffer
// still makes one exchange with no data. Each piece is answered with two bytes, so the joined
// length is twice the number of pieces. The starting length of 99 must be overwritten.
TEST_F(UdpLink, ChunkedExchange) {
  std::vector<std::size_t> chunks;
  Controller.SetHandler(48, [&](TVcMemory&, const TVcRequest& r) {
    chunks.push_back(r.Data.size());
    return TVcReply::WithData({static_cast<uint8_t>(r.Data.size()), 0xEE});
  });
  struct {
    std::size_t Size;
    std::vector<std::size_t> Chunks;
  } cases[] = {{484, {242, 242}}, {485, {242, 242, 1}}, {0, {0}}, {10, {10}}};
  for (const auto& c : cases) {
    // The handler appends on the server thread, so the list is emptied under the same lock before
    // each case.
    Controller.WithMemory([&](TVcMemory&) { chunks.clear(); });
    std::vector<uint8_t> data(c.Size, 0x33);
    std::vector<uint8_t> reply;
    std::size_t length = 99;
    ASSERT_TRUE(Link.CommunicBuffer(48, data.data(), data.size(), length, reply)) << c.Size;
    EXPECT_EQ(Shared(chunks), c.Chunks) << c.Size;
    EXPECT_EQ(length, 2 * c.Chunks.size());
    ASSERT_EQ(reply.size(), length);
    EXPECT_EQ(reply[0], static_cast<uint8_t>(c.Chunks[0]));
  }
}

// Four dropped replies use up the attempts of the first of three pieces. The handler still runs
// for each of them, so four calls show that the second piece was never sent. On failure the
// caller's reply buffer is left as it was, but the length is set to 0.
TEST_F(UdpLink, ChunkedExchangeStopsAtTheFirstFailure) {
  int calls = 0;
  Controller.SetHandler(48, [&](TVcMemory&, const TVcRequest&) {
    ++calls;
    return TVcReply::WithData({1});
  });
  Controller.InjectFault(TVcFault::DropReply, 4, 0);
  std::vector<uint8_t> data(485, 1), reply = {7};
  std::size_t length = 5;
  EXPECT_FALSE(Link.CommunicBuffer(48, data.data(), data.size(), length, reply));
  EXPECT_EQ(reply, std::vector<uint8_t>{7});
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(Shared(calls), 4);
}

// The datagram sizes in these tests fit 6 bytes per datagram plus 10 per request and its
// parameters: five reads with 4 parameter bytes each give 6 + 5 * 14 = 76. The first bytes
// expected are 1, 89, 177, 9 and 97, all different, so replies handed to the wrong request would
// be noticed.
TEST_F(UdpLink, MultiFiveReadsInOneDatagram) {
  TPlcRequest r[5];
  for (int i = 0; i < 5; ++i) r[i] = AreaReadRequest(2, 200u * i, 200);
  uint32_t tx = Link.TxBytes;
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&r[0], &r[1], &r[2], &r[3], &r[4], true)), TLinkOutcome::Answered);
  EXPECT_EQ(Link.TxBytes - tx, EthFrameBytes(76));
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(r[i].Done, 1) << i;
    ASSERT_EQ(r[i].ReplyLength, 200) << i;
    EXPECT_EQ(r[i].Data[0], static_cast<uint8_t>(200 * i * 3 + 1)) << i;
  }
}

// Requests of different services share one datagram, and each reply must reach its own record. A
// status request has no parameters, so the size is 6 + 10 + 14 + 14 = 44. The status word arrives
// high byte first, which puts 0x80 in Data[1].
TEST_F(UdpLink, MultiMixedRequest) {
  Controller.WithMemory([](TVcMemory& m) { m.Status = 0x0080; });
  TPlcRequest status;
  status.Service = 10;
  TPlcRequest s = AreaReadRequest(2, 0, 200), reg = AreaReadRequest(3, 0, 2);
  uint32_t tx = Link.TxBytes;
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&status, &s, &reg, nullptr, nullptr, true)), TLinkOutcome::Answered);
  EXPECT_EQ(Link.TxBytes - tx, EthFrameBytes(44));
  ASSERT_EQ(status.Done, 1);
  EXPECT_EQ(status.ReplyLength, 2);
  EXPECT_EQ(status.Data[1], 0x80);
  ASSERT_EQ(s.Done, 1);
  EXPECT_EQ(s.Data[199], static_cast<uint8_t>(199 * 3 + 1));
  ASSERT_EQ(reg.Done, 1);
  EXPECT_EQ(reg.Data[1], 1 ^ 0x5A);
}

// Records that cannot be sent are left out without failing the others. The first one starts with
// Done set to 1 to show that the call clears an old result even for a record it skips.
TEST_F(UdpLink, MultiSkipsZeroLengthRecords) {
  TPlcRequest empty;
  empty.Service = 2;
  empty.Length = 0;
  empty.Done = 1;
  TPlcRequest unknown;
  unknown.Service = 9;
  TPlcRequest reg = AreaReadRequest(3, 4, 2);
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&empty, &unknown, &reg, nullptr, nullptr, false)), TLinkOutcome::Answered);
  EXPECT_EQ(empty.Done, 0);
  EXPECT_EQ(unknown.Done, 0);
  ASSERT_EQ(reg.Done, 1);
  EXPECT_EQ(reg.Data[0], 4 ^ 0x5A);
}

// Both long requests come to 251 bytes: the write as 4 parameter bytes plus 247 of data, the read
// as the data it asks back. The third has a length but no data set. The call still reports an
// answer because the last request went through, so callers must look at Done in each record.
TEST_F(UdpLink, MultiSkipsRequestsThatDoNotFitAFrame) {
  const uint8_t data[255] = {};
  TPlcRequest longWrite;
  longWrite.Service = 12;
  longWrite.Area = 1;
  longWrite.Length = 247;
  longWrite.WriteData = data;
  TPlcRequest longRead = AreaReadRequest(2, 0, 251);
  TPlcRequest noData;
  noData.Service = 3;
  noData.Length = 4;
  TPlcRequest reg = AreaReadRequest(3, 4, 2);
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&longWrite, &longRead, &noData, &reg, nullptr, false)), TLinkOutcome::Answered);
  EXPECT_EQ(longWrite.Done, 0);
  EXPECT_EQ(longRead.Done, 0);
  EXPECT_EQ(noData.Done, 0);
  EXPECT_EQ(reg.Done, 1);
}

// The last argument of InjectFault picks the request within the datagram, counted from 0, so only
// the second reply is damaged. A damaged reply still holds its place, and its neighbours can be
// used; a missing one, as in the next test, makes the whole datagram unusable.
TEST_F(UdpLink, MultiBadCheckInSecondOfThree) {
  TPlcRequest a = AreaReadRequest(2, 0, 10), b = AreaReadRequest(2, 10, 10), c = AreaReadRequest(3, 0, 2);
  Controller.InjectFault(TVcFault::CorruptCheck, 1, 1);
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&a, &b, &c, nullptr, nullptr, false)), TLinkOutcome::Answered);
  EXPECT_EQ(a.Done, 1);
  EXPECT_EQ(b.Done, 0);
  ASSERT_EQ(c.Done, 1);
  EXPECT_EQ(c.Data[0], 0x5A);
}

TEST_F(UdpLink, MultiOmittedReplyIsNotTakenByTheNextRecord) {
  const uint8_t value[4] = {1, 2, 3, 4};
  TPlcRequest s = AreaReadRequest(2, 0, 200), reg = AreaReadRequest(3, 0, 2);
  TPlcRequest w;
  w.Service = 12;
  w.Area = 1;
  w.Address = 0x20;
  w.Length = 4;
  w.WriteData = value;
  // The mask has one bit per request, lowest bit first, so 0b010 leaves out the reply to the
  // register read.
  Controller.OmitMultiReplies(0b010);
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&s, &reg, &w, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
  EXPECT_EQ(s.Done, 0);  // a datagram that does not line up answers none of its requests
  EXPECT_EQ(reg.Done, 0);
  EXPECT_EQ(w.Done, 0);
}

// All three reads ask for 10 bytes, so the length of a reply cannot tell which request it answers.
// The round without repeat has to run first: it leaves the link needing a resynchronisation, which
// is the leading 255 the second round expects.
TEST_F(UdpLink, MultiOmittedReplyShiftsNothing) {
  for (bool repeat : {false, true}) {
    TPlcRequest r[3] = {AreaReadRequest(0, 0, 10), AreaReadRequest(0, 10, 10), AreaReadRequest(0, 20, 10)};
    Controller.InjectFault(TVcFault::OmitReply, 1);
    const std::size_t before = Controller.DatagramLog().size();
    const TLinkOutcome result = Outcome(Link.CommunicMultiETH(&r[0], &r[1], &r[2], nullptr, nullptr, repeat));
    // The second call resynchronises first, after the first call's datagram that did not line up.
    EXPECT_EQ(ServicesFrom(before), repeat ? (std::vector<int>{255, 11, 255, 11}) : (std::vector<int>{11}));
    if (repeat) {
      EXPECT_EQ(result, TLinkOutcome::Answered);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(HoldsX(r[i])) << i;
    } else {
      EXPECT_EQ(result, TLinkOutcome::NoAnswer);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i].Done, 0) << i;
    }
  }
}

TEST_F(UdpLink, MultiLateReplyIsNotTakenForTheNextDatagram) {
  TPlcRequest s = AreaReadRequest(2, 0, 200);
  Controller.InjectFault(TVcFault::HoldReply, 1);
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&s, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
  EXPECT_EQ(s.Done, 0);
  TPlcRequest reg = AreaReadRequest(3, 0, 2);
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&reg, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::Answered);
  ASSERT_EQ(reg.Done, 1);  // the 200 bytes that came first were the earlier datagram's
  EXPECT_EQ(reg.Data[1], 1 ^ 0x5A);
}

// Taking the held reply would fill b with the bytes of X from address 0, starting with 3, where
// address 10 starts with 10 * 7 + 3 = 73. The length would match, so only the contents expose the
// mix-up.
TEST_F(UdpLink, MultiLateReplyOfTheSameSizesIsNotTaken) {
  // The held reply of two 10-byte reads comes just before the reply to one 10-byte read.
  TPlcRequest a[2] = {AreaReadRequest(0, 0, 10), AreaReadRequest(0, 20, 10)};
  Controller.InjectFault(TVcFault::HoldReply, 1);
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&a[0], &a[1], nullptr, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
  TPlcRequest b = AreaReadRequest(0, 10, 10);
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&b, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::Answered);
  EXPECT_TRUE(HoldsX(b));
}

TEST_F(UdpLink, MultiLateReplyIsDroppedBeforeTheNextDatagram) {
  for (bool emptyInFront : {false, true}) {
    TPlcRequest a = AreaReadRequest(0, 0, 10);
    Controller.InjectFault(TVcFault::LateReply, 1);
    // An empty datagram in front is reported by the socket as nothing waiting.
    if (emptyInFront) Controller.InjectFault(TVcFault::EmptyDatagram, 1);
    // Taken before the exchange, so that the wait below counts from here: one datagram for the
    // late reply, or two when an empty one goes out as well.
    const std::size_t sent = Server.Sent();
    EXPECT_EQ(Outcome(Link.CommunicMultiETH(&a, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
    EXPECT_EQ(a.Done, 0);
    // The late reply comes about half a second after the attempt gave up; once it has gone out, it
    // waits for the next datagram (or, should the loopback hand it over later, for the status
    // request that goes first, answered behind it).
    ASSERT_TRUE(Server.WaitUntilSent(sent + (emptyInFront ? 2 : 1), 5000));
    TPlcRequest b = AreaReadRequest(0, 10, 10);
    EXPECT_EQ(Outcome(Link.CommunicMultiETH(&b, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::Answered) << emptyInFront;
    EXPECT_TRUE(HoldsX(b)) << emptyInFront;
  }
}

// Repeating is off, so an answer is possible only if the same attempt goes on receiving after the
// empty datagram. Each round reads another address, so bytes left from an earlier round would not
// pass.
TEST_F(UdpLink, MultiPassesOverEmptyDatagrams) {
  for (int i = 0; i < 3; ++i) {
    TPlcRequest r = AreaReadRequest(0, static_cast<uint32_t>(10 * i), 10);
    Controller.InjectFault(TVcFault::EmptyDatagram, 1);
    EXPECT_EQ(Outcome(Link.CommunicMultiETH(&r, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::Answered) << i;
    EXPECT_TRUE(HoldsX(r)) << i;
  }
}

// Repeating is allowed here, yet the controller must see exactly one request: a reply that is slow
// but within the waiting time must not set off a second datagram.
TEST_F(UdpLink, MultiWaitsForADelayedReply) {
  TPlcRequest r = AreaReadRequest(0, 0, 10);
  Controller.InjectFault(TVcFault::DelayReply, 1);
  uint32_t before = Requests();
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&r, nullptr, nullptr, nullptr, nullptr, true)), TLinkOutcome::Answered);
  EXPECT_TRUE(HoldsX(r));
  EXPECT_EQ(Requests() - before, 1u);
}

TEST_F(UdpLink, MultiRepeatsAfterNoReply) {
  TPlcRequest reg = AreaReadRequest(3, 0, 2);
  Controller.InjectFault(TVcFault::DropReply, 2);
  std::size_t before = Controller.DatagramLog().size();
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&reg, nullptr, nullptr, nullptr, nullptr, true)), TLinkOutcome::Answered);
  EXPECT_EQ(reg.Done, 1);
  // Three attempts: the datagram, a resynchronisation that got no reply, then one that did and the
  // datagram again.
  EXPECT_EQ(ServicesFrom(before), (std::vector<int>{11, 255, 255, 11}));
  // The round above ended with a good exchange, so this one starts with the read itself and not
  // with a resynchronisation. Three dropped replies cover the read and both status requests, so
  // the read is never sent again, and Done must fall back from 1 to 0.
  Controller.InjectFault(TVcFault::DropReply, 3);
  before = Controller.DatagramLog().size();
  EXPECT_EQ(Outcome(Link.CommunicMultiETH(&reg, nullptr, nullptr, nullptr, nullptr, true)), TLinkOutcome::NoAnswer);
  EXPECT_EQ(reg.Done, 0);
  EXPECT_EQ(ServicesFrom(before), (std::vector<int>{11, 255, 255}));
}

TEST_F(UdpLink, MultiRepeatThatMeetsASocketFailureReportsIt) {
  TPlcRequest reg = AreaReadRequest(3, 0, 2);
  // The first attempt gets no reply; the repeat's resynchronisation is answered, and then the
  // controller is gone, so that the socket refuses the repeated datagram.
  Controller.InjectFault(TVcFault::DropReply, 1);
  // The faults take effect in the order they are queued. On a connected UDP socket a port nobody
  // listens on is reported as ECONNREFUSED, which must come out as a failure with the system's
  // text and not as a mere missing answer.
  Controller.InjectFault(TVcFault::RefuseAfter, 1);
  const TStatus result = Link.CommunicMultiETH(&reg, nullptr, nullptr, nullptr, nullptr, true);
  ASSERT_EQ(Outcome(result), TLinkOutcome::Failed);
  EXPECT_NE(result.Failure().Detail.find(std::generic_category().message(ECONNREFUSED)), std::string::npos)
      << result.Failure().Detail;
  EXPECT_EQ(reg.Done, 0);
}

// The handler stands in for the controller's own bit write so that the raw parameters can be seen:
// area 1, address 0x0030 low byte first, then 0x80 for the value together with bit number 3. The
// length of 9 is there to be replaced, since a bit write counts as length 1.
TEST_F(UdpLink, MultiBitWrite) {
  TPlcRequest bit;
  bit.Service = 16;
  bit.Area = 1;
  bit.Address = 0x30;
  bit.Bit = 3;
  bit.BitValue = 1;
  bit.Length = 9;
  std::vector<uint8_t> sent;
  Controller.SetHandler(16, [&](TVcMemory& m, const TVcRequest& r) {
    sent = r.Data;
    m.Y[0x30] = 0x08;
    return TVcReply::Ack();
  });
  ASSERT_EQ(Outcome(Link.CommunicMultiETH(&bit, nullptr, nullptr, nullptr, nullptr, false)), TLinkOutcome::Answered);
  EXPECT_EQ(bit.Done, 1);
  EXPECT_EQ(bit.Length, 1);
  EXPECT_EQ(Shared(sent), (std::vector<uint8_t>{1, 0x30, 0x00, 0x83}));
  uint8_t y = 0;
  Controller.WithMemory([&](TVcMemory& m) { y = m.Y[0x30]; });
  EXPECT_EQ(y, 0x08);
}

// Done starts at 7, a value the link does not set in these tests, to show that the call returns
// before it touches any record. This differs from a skipped record on an open link, whose Done is
// cleared.
TEST(UdpLinkClosed, MultiNeedsAUdpLink) {
  TSynPlcCom link;
  TPlcRequest r = AreaReadRequest(2, 0, 4);
  r.Done = 7;
  EXPECT_EQ(Outcome(link.CommunicMultiETH(&r, nullptr, nullptr, nullptr, nullptr, true)), TLinkOutcome::NotConnected);
  EXPECT_EQ(r.Done, 7);
  link.Kind = 'C';
  EXPECT_EQ(Outcome(link.CommunicMultiETH(&r, nullptr, nullptr, nullptr, nullptr, true)), TLinkOutcome::NotConnected);
  EXPECT_EQ(r.Done, 7);
}

// Each call leaves one argument empty and expects that argument's own code: 2 for the kind, 5 for
// the controller address, 4 for the IP address. The last call also shows that a lower-case kind
// gets as far as the address check.
TEST(UdpLinkOpen, ResultCodes) {
  TSynPlcCom link;
  EXPECT_EQ(OpenCode(link.Open("", "127.0.0.1", 0, "0")), 2);
  EXPECT_EQ(OpenCode(link.Open("E", "127.0.0.1", 0, "")), 5);
  EXPECT_EQ(OpenCode(link.Open("e", "", 0, "0")), 4);
}

// The address text is kept as it was given, although the padded form reaches the same host as
// 127.0.0.1. Port 0 selects the default, and a failed Open leaves the link closed with kind 'O'.
TEST(UdpLinkOpen, LeadingZerosAndDefaultPort) {
  TVirtualController controller;
  TVcUdpServer server(controller);
  std::string error;
  ASSERT_TRUE(server.Start(0, error)) << error;
  TSynPlcCom link;
  EXPECT_TRUE(link.Open("E", "127.000.000.001", server.Port(), "0"));
  EXPECT_EQ(link.PlcIP, "127.000.000.001");
  link.Close();
  EXPECT_EQ(link.Kind, 'O');
  // Nothing listens on the default port here, so the start-up request fails; the port stays.
  TSynPlcCom other;
  EXPECT_EQ(OpenCode(other.Open("E", "127.0.0.1", 0, "0")), 1);
  EXPECT_EQ(other.Port, 61682u);
  EXPECT_EQ(other.Kind, 'O');
}

// An empty first address is refused without changing any field. The accepted call only records the
// target: no server runs in this test, so success does not mean that a controller answers.
TEST(UdpLinkOpen, TargetTexts) {
  TSynPlcCom link;
  EXPECT_FALSE(link.SetEthTarget("", "10.0.0.2"));
  EXPECT_EQ(link.Kind, 'O');
  EXPECT_EQ(link.PlcIP, "???");
  EXPECT_EQ(link.LocalIP, "???");
  EXPECT_TRUE(link.SetEthTarget("10.0.0.1", "10.0.0.2"));
  EXPECT_EQ(link.Kind, 'E');
  EXPECT_EQ(link.OwnAddress, 125);
  EXPECT_EQ(link.Port, 61682u);
}

TEST(UdpLinkOpen, LocalAddressReachesTheController) {
  TSynPlcCom link;
  std::string ip;
  ASSERT_TRUE(link.GetLocalIP(ip, "127.0.0.1"));
  EXPECT_EQ(ip, "127.0.0.1");
  ASSERT_TRUE(link.GetLocalIP(ip));
  EXPECT_NE(ip, "127.0.1.1");
  EXPECT_FALSE(ip.empty());
}

TEST_F(UdpLink, TaggedReplyWhoseTagFailsItsCheckIsTakenForNone) {
  // Only the tag (a short read of S) comes back damaged, once.
  auto damageTheTag = [&] {
    // The size is tested before the parameters are indexed, since requests of other services may
    // carry fewer bytes. The read of X has area 0 and does not match, so its own data arrives
    // intact and is still refused because the tag beside it failed.
    Controller.FaultsOnlyFor([](const TVcRequest& r) {
      return r.Service == 11 && r.Data.size() == 4 && r.Data[0] == 2 && r.Data[3] <= 16;
    });
    Controller.InjectFault(TVcFault::CorruptCheck, 1);
  };
  damageTheTag();
  TPlcRequest r = AreaReadRequest(0, 30, 10);
  EXPECT_EQ(Outcome(Link.CommunicTaggedETH(&r, nullptr, nullptr, nullptr, false)), TLinkOutcome::NoAnswer);
  EXPECT_EQ(r.Done, 0);
  // The first fault was used up by the call above, so it is queued again. That call also gave up
  // its datagram, which is why the list below starts with a resynchronisation before the first
  // read.
  damageTheTag();
  const std::size_t before = Controller.DatagramLog().size();
  EXPECT_EQ(Outcome(Link.CommunicTaggedETH(&r, nullptr, nullptr, nullptr, true)), TLinkOutcome::Answered);
  EXPECT_TRUE(HoldsX(r));
  // Asked again after the resynchronisation.
  EXPECT_EQ(ServicesFrom(before), (std::vector<int>{255, 11, 255, 11}));
}
