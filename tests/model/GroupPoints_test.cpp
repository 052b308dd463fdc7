#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/Hardware.h"

// A point not yet built reads as a default point; reaching it builds it once, at an address it keeps.
TEST(GroupPoints, APointIsBuiltWhenReachedAndKeepsItsAddress) {
  TZarizeni g(ikDI, 2);
  ASSERT_NE(g.Points.Built(0), nullptr);  // the existing points come built
  ASSERT_NE(g.Points.Built(1), nullptr);
  EXPECT_EQ(g.Points.Built(2), nullptr);
  EXPECT_EQ(g.Points.Built(63), nullptr);

  const TZarizeni& read = g;
  const TIOZarizeni& far = read.Points[40];  // a const group builds it too
  EXPECT_TRUE(far.Absent);
  EXPECT_FALSE(far.Shown);
  EXPECT_FALSE(far.Data.HasData());
  EXPECT_EQ(far.Number, -1);
  EXPECT_EQ(g.Points.Built(40), &far);
  g.Points[40].Caption = "written";
  EXPECT_EQ(far.Caption, "written");
  EXPECT_EQ(&g.Points[0], g.Points.Built(0));

  int walked = 0;
  for (const TIOZarizeni& p : read.Points) {
    EXPECT_EQ(&p, &read.Points[walked]);
    ++walked;
  }
  EXPECT_EQ(walked, kGroupPoints);
}

TEST(GroupPoints, MovedPointsStayWhereTheyWere) {
  TZarizeni g(ikAO, 3);
  TIOZarizeni* first = &g.Points[0];
  TIOZarizeni* later = &g.Points[50];
  later->Caption = "later";
  TGroupPoints moved = std::move(g.Points);
  EXPECT_EQ(&moved[0], first);
  EXPECT_EQ(&moved[50], later);
  EXPECT_EQ(moved[50].Caption, "later");
  EXPECT_EQ(g.Points.Built(0), nullptr);  // the source is left with default points
  EXPECT_TRUE(g.Points[0].Absent);
}

// Threads reaching the same unbuilt point at once get the one point.
TEST(GroupPoints, ThreadsReachingAPointTogetherGetTheSamePoint) {
  for (int round = 0; round < 20; ++round) {
    const TZarizeni g(ikDO, 1);
    std::vector<const TIOZarizeni*> seen(4 * kGroupPoints);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&g, &seen, t] {
        for (int n = 0; n < kGroupPoints; ++n) seen[t * kGroupPoints + n] = &g.Points[n];
      });
    for (auto& t : threads) t.join();
    for (int t = 1; t < 4; ++t)
      for (int n = 0; n < kGroupPoints; ++n) ASSERT_EQ(seen[t * kGroupPoints + n], seen[n]) << n;
  }
}

// A copy holds the points the source had built, first ones and later ones, as points of its own.
TEST(GroupPoints, ACopyHasTheBuiltPointsOfItsOwn) {
  TZarizeni g(ikDI, 2);
  g.Points[1].Caption = "first";
  g.Points[40].Caption = "later";
  const TZarizeni copy(g);
  for (int n : {0, 1, 40}) {
    ASSERT_NE(copy.Points.Built(n), nullptr) << n;
    EXPECT_NE(copy.Points.Built(n), g.Points.Built(n)) << n;
    EXPECT_EQ(copy.Points.Built(n)->Caption, g.Points[n].Caption) << n;
    EXPECT_EQ(copy.Points.Built(n)->Data.HasData(), g.Points[n].Data.HasData()) << n;
  }
  EXPECT_EQ(copy.Points.Built(2), nullptr);
  EXPECT_EQ(copy.Points.Built(63), nullptr);
  g.Points[40].Caption = "changed";
  EXPECT_EQ(copy.Points[40].Caption, "later");
}
