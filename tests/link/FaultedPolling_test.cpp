// What the thread reads again and again in datagrams of one shape (the polls, the queued reads and
// the process-image pages) against the virtual controller duplicating, reordering or answering a
// reply twice, or losing the request after a duplicated reply: no datagram takes another's reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "link/CommAccess.h"
#include "tests/link/CommThreadFixture.h"

namespace {
constexpr std::size_t kNumberAt = 150;  // a byte of the system block nothing else uses here
constexpr uint32_t kQueuedAt = 0x1000;
constexpr int kQueued = 12;
constexpr uint32_t kQueuedBytes = 16;

bool AreaRead(const TVcRequest& r, uint8_t area) {
  return r.Service == 11 && r.Data.size() == 4 && r.Data[0] == area;
}
uint16_t ReadAddress(const TVcRequest& r) { return static_cast<uint16_t>(r.Data[1] | (r.Data[2] << 8)); }

uint8_t ImageByte(std::size_t i, uint8_t salt) { return static_cast<uint8_t>(i ^ (i >> 8) * 31u ^ salt); }

struct TRepeatFault {
  const char* Name;
  TVcFault Fault;
  bool ThenLost = false;  // the next datagram's request is lost, the kept copy goes in its place
};

void PrintTo(const TRepeatFault& c, std::ostream* os) { *os << c.Name; }

const TRepeatFault kFaults[] = {
    {"dup", TVcFault::DuplicateReply},
    {"dup_lost", TVcFault::DuplicateReply, true},
    {"reorder", TVcFault::ReorderReply},
    {"twice", TVcFault::DuplicateRequest},
};

class RepeatedReads : public CommThreadTest, public ::testing::WithParamInterface<TRepeatFault> {
 protected:
  // The fault on the `after`th datagram the filter lets through from now on.
  void Inject(std::function<bool(const TVcRequest&)> fits, int after) {
    Controller.FaultsOnlyFor(std::move(fits));
    Controller.InjectFault(GetParam().Fault, 1, after);
    if (GetParam().ThenLost) Controller.InjectFault(TVcFault::LoseRequest, 1, after + 1);
  }
  // The system block's number at each state notice; -1 for a notice without a poll that arrived.
  // A member, as the loop's last notices come while the thread ends.
  std::vector<int> Numbers;
};

std::string CaseName(const ::testing::TestParamInfo<TRepeatFault>& info) { return info.param.Name; }
}  // namespace

TEST_P(RepeatedReads, EveryPollShowsASystemBlockReadForIt) {
  // Each system block the controller sends bears a number one above the one before.
  Controller.SetHandler(11, [inner = Controller.Handler(11)](TVcMemory& m, const TVcRequest& r) {
    if (AreaRead(r, paS) && ReadAddress(r) == 0 && r.Data[3] == SYSTEM_BLOCK_SIZE) ++m.S[kNumberAt];
    return inner(m, r);
  });
  ConnectAndStart();
  MainWnd.SetHandler([&](const TMessage& m) {
    if (m.Msg != WM_COMM_STATE) return intptr_t{0};
    const auto* thread = reinterpret_cast<const TPLCCommThread*>(m.WParam);
    std::array<uint8_t, SYSTEM_BLOCK_SIZE> block{};
    const bool connected = IsConnectedState(thread->CommState()) && thread->GetSystemBlock(block);
    Numbers.push_back(connected ? block[kNumberAt] : -1);
    return intptr_t{0};
  });
  ASSERT_TRUE(PumpPolls(2));
  Inject([](const TVcRequest& r) { return r.Service == plcservice::StatusWord; }, 1);
  ASSERT_TRUE(PumpPolls(8));
  const std::size_t seen = Numbers.size();
  ASSERT_TRUE(PumpUntil([&] { return Numbers.size() > seen; }));
  for (std::size_t i = 1; i < Numbers.size(); ++i) {
    if (Numbers[i - 1] < 0 || Numbers[i] < 0) continue;
    EXPECT_NE(Numbers[i], Numbers[i - 1]) << "poll " << i << " took the reply of the poll before it";
  }
  EXPECT_GE(Numbers.back(), 0);
}

TEST_P(RepeatedReads, QueuedReadsFillTheMirrorWithTheirOwnBytes) {
  ASSERT_TRUE(Connect());
  Controller.WithMemory([](TVcMemory& m) {
    for (uint32_t i = kQueuedAt; i < kQueuedAt + kQueued * kQueuedBytes; ++i) m.R[i] = ImageByte(i, 0x3C);
  });
  uint8_t scratch[kQueuedBytes];
  for (int i = 0; i < kQueued; ++i) ASSERT_TRUE(Thread->QueueRead(paR, kQueuedAt + kQueuedBytes * i, scratch, kQueuedBytes));
  Inject([](const TVcRequest& r) { return AreaRead(r, paR) && ReadAddress(r) >= kQueuedAt; }, 0);
  Thread->Start();
  ASSERT_TRUE(PumpPolls(2));
  uint8_t mirror[kQueued * kQueuedBytes];
  ASSERT_TRUE(Thread->ReadMirror(kQueuedAt, sizeof mirror, mirror));
  for (std::size_t i = 0; i < sizeof mirror; ++i)
    ASSERT_EQ(mirror[i], ImageByte(kQueuedAt + i, 0x3C)) << "read " << i / kQueuedBytes << " byte " << i % kQueuedBytes;
}

TEST_P(RepeatedReads, ImagePagesHoldTheirOwnBytes) {
  Controller.WithMemory([](TVcMemory& m) {
    for (std::size_t i = 0; i < m.X.size(); ++i) m.X[i] = ImageByte(i, 0x11);
    for (std::size_t i = 0; i < m.Y.size(); ++i) m.Y[i] = ImageByte(i, 0x77);
  });
  ConnectAndStart();
  auto holdsItsPage = [&](bool input, std::size_t page) {
    const uint8_t* bytes = input ? Thread->InputImage(page) : Thread->OutputImage(page);
    for (std::size_t i = 0; i < IMAGE_PAGE_READ; ++i)
      if (bytes[i] != ImageByte(page * IMAGE_PAGE_BYTES + i, input ? 0x11 : 0x77)) return false;
    return true;
  };
  bool opened = false;
  ASSERT_TRUE(Thread->StartCommunicate(opened));
  // Ten pages of the input image whole, as the IO editor reads them.
  Inject([](const TVcRequest& r) { return AreaRead(r, paX); }, 0);
  EXPECT_TRUE(Thread->ReadInputImage(0, 10 * IMAGE_PAGE_BYTES - 1, nullptr));
  for (std::size_t p = 0; p < 10; ++p) EXPECT_TRUE(holdsItsPage(true, p)) << "input page " << p;
  // An input and an output page a datagram, walking both ranges, as the live plan reads them.
  Controller.ClearFaults();
  Inject([](const TVcRequest& r) { return AreaRead(r, paY); }, 1);
  int32_t in = 10, out = 0;
  for (int step = 0; step < 6; ++step) {
    const int32_t pageIn = in, pageOut = out;
    ASSERT_TRUE(Thread->ReadNextImageBlocks(10 * IMAGE_PAGE_BYTES, 20 * IMAGE_PAGE_BYTES - 1, 0,
                                            10 * IMAGE_PAGE_BYTES - 1, in, out));
    // A datagram without a reply leaves the pages as they were, zero before their first read.
    const uint8_t* page = Thread->OutputImage(static_cast<std::size_t>(pageOut));
    if (std::all_of(page, page + IMAGE_PAGE_READ, [](uint8_t b) { return b == 0; })) continue;
    EXPECT_TRUE(holdsItsPage(false, static_cast<std::size_t>(pageOut))) << "output page " << pageOut;
    EXPECT_TRUE(holdsItsPage(true, static_cast<std::size_t>(pageIn))) << "input page " << pageIn;
  }
  Thread->FinishCommunicate(opened);
}

INSTANTIATE_TEST_SUITE_P(Faults, RepeatedReads, ::testing::ValuesIn(kFaults), CaseName);
