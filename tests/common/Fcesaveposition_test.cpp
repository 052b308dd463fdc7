/*
 * Checks how a form's stored bounds become the place it opens at, and how they travel through the
 * registry file. ReadStoredPlacement fills a TStoredPlacement whose key state and optional values
 * tell how far reading got; ComputeFormPlacement combines it with the designed bounds and the
 * screen geometry into final bounds, a maximise flag and a flag whether to apply them. The
 * computation tests work on plain values without a window or a file. The storage tests save with
 * UpdateFile and read back through a new TRegistry, so that they see what reached the disk.
 */
#include "common/Fcesaveposition.h"

#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {

// Builds a key that opened with the given values; nullopt stands for a value that was missing or
// damaged. The scale members keep their defaults.
TStoredPlacement Stored(std::optional<int> l, std::optional<int> t, std::optional<int> w, std::optional<int> h,
                        std::optional<int> state) {
  TStoredPlacement s;
  s.Key = TPlacementKey::Opened;
  s.Left = l;
  s.Top = t;
  s.Width = w;
  s.Height = h;
  s.WindowState = state;
  return s;
}

TStoredPlacement NoKey() { return TStoredPlacement{}; }
// A failed key differs from a missing one: the form keeps its current bounds, where without a key
// it is centred.
TStoredPlacement FailedKey() {
  TStoredPlacement s;
  s.Key = TPlacementKey::Failed;
  return s;
}

// OwnerMonitor is set only for an owned form. DesktopWidth spans all screens side by side, so 3200
// is 1920 plus 1280.
struct TPlacementCase {
  const char* Name;
  TStoredPlacement StoredValues;
  bool Sizeable;
  std::optional<TPlaceRect> OwnerMonitor;
  int DesktopWidth;
  TPlacementResult Expected;
};

// Centring uses the designed size, even when a stored size is applied: (1920 - 400) / 2 = 760 and
// (1080 - 300) / 2 = 390, also for the 500x400 rows. On the second monitor it is 1920 + (1280 -
// 400) / 2 = 2360. Each axis is judged alone, so a bad left does not disturb a good top.
TEST(ComputeFormPlacement, Table) {
  // Designed bounds 100,100 400x300 on a 1920x1080 primary screen.
  const TPlaceRect primary{0, 0, 1920, 1080};
  const TPlaceRect second{1920, 0, 1280, 1024};
  const TPlacementCase cases[] = {
      {"no stored key: centred at the designed size", NoKey(), true, std::nullopt, 1920, {true, {760, 390, 400, 300}, false}},
      {"stored values", Stored(50, 60, 500, 400, 0), true, std::nullopt, 1920, {true, {50, 60, 500, 400}, false}},
      {"owned, stored off the owner's monitor on both axes", Stored(2500, 1200, 500, 400, 0), true, primary, 3200,
       {true, {760, 390, 500, 400}, false}},
      {"owned, left before the owner's monitor", Stored(100, 50, 500, 400, 0), true, second, 3200,
       {true, {2360, 50, 500, 400}, false}},
      {"left beyond the desktop: centred on the primary screen", Stored(5000, 100, 500, 400, 0), true, std::nullopt,
       1920, {true, {760, 100, 500, 400}, false}},
      {"negative position becomes 0", Stored(-50, -20, 500, 400, 0), true, std::nullopt, 1920,
       {true, {0, 0, 500, 400}, false}},
      {"missing height: designed height, maximised state not applied", Stored(50, 60, 500, std::nullopt, std::nullopt),
       true, std::nullopt, 1920, {true, {50, 60, 500, 300}, false}},
      {"maximised over the stored normal bounds", Stored(50, 60, 500, 400, 2), true, std::nullopt, 1920,
       {true, {50, 60, 500, 400}, true}},
      {"minimised is not restored", Stored(50, 60, 500, 400, 1), true, std::nullopt, 1920,
       {true, {50, 60, 500, 400}, false}},
      {"fixed border keeps the designed size", Stored(50, 60, 500, 400, 0), false, std::nullopt, 1920,
       {true, {50, 60, 400, 300}, false}},
      {"key that cannot be opened: current bounds", FailedKey(), true, std::nullopt, 1920,
       {true, {100, 100, 400, 300}, false}},
  };
  // Screens is left unset here, so these rows show the rules for the stored values apart from the
  // fitting onto screens tested below.
  for (const TPlacementCase& c : cases) {
    TPlacementInput in;
    in.Bounds = {100, 100, 400, 300};
    in.Sizeable = c.Sizeable;
    in.Stored = c.StoredValues;
    in.OwnerMonitor = c.OwnerMonitor;
    in.ScreenWidth = 1920;
    in.ScreenHeight = 1080;
    in.DesktopWidth = c.DesktopWidth;
    const TPlacementResult r = ComputeFormPlacement(in);
    EXPECT_EQ(r.Apply, c.Expected.Apply) << c.Name;
    EXPECT_EQ(r.Bounds, c.Expected.Bounds) << c.Name << ": " << r.Bounds.Left << "," << r.Bounds.Top << " "
                                           << r.Bounds.Width << "x" << r.Bounds.Height;
    EXPECT_EQ(r.Maximise, c.Expected.Maximise) << c.Name;
  }
}

TEST(ComputeFormPlacement, DamagedStoredValuesAreBroughtOntoTheScreens) {
  // Designed bounds 100,100 400x300, minimum 200x150; a primary screen 1920x1040 available (a
  // panel below) and a second one to its right.
  const std::vector<TPlaceRect> screens{{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  // A form that reaches over the bottom is moved up by its own height: 1040 - 400 = 640 on the
  // first screen, and 1024 - 400 = 624 on the second.
  struct {
    const char* Name;
    TStoredPlacement StoredValues;
    TPlaceRect Expected;
  } cases[] = {
      {"top off every screen", Stored(50, 99999, 500, 400, 0), {50, 640, 500, 400}},
      {"left and top off every screen", Stored(4000, 99999, 500, 400, 0), {760, 640, 500, 400}},
      {"width 0 and height 0: the designed size", Stored(50, 60, 0, 0, 0), {50, 60, 400, 300}},
      {"negative size: the designed size", Stored(50, 60, -500, -1, 0), {50, 60, 400, 300}},
      {"below the minimum: the minimum", Stored(50, 60, 10, 20, 0), {50, 60, 200, 150}},
      {"huge size: no larger than the screen", Stored(50, 60, 2000000000, 2000000000, 0), {0, 0, 1920, 1040}},
      {"reaching over the bottom: moved up", Stored(50, 900, 500, 400, 0), {50, 640, 500, 400}},
      {"on the second screen it stays", Stored(2000, 100, 500, 400, 0), {2000, 100, 500, 400}},
      {"mostly on the second screen: wholly there", Stored(1800, 100, 500, 400, 0), {1920, 100, 500, 400}},
      {"beyond the second screen's bottom edge", Stored(2000, 900, 500, 400, 0), {2000, 624, 500, 400}},
      {"sound values are kept", Stored(50, 60, 500, 400, 0), {50, 60, 500, 400}},
  };
  for (const auto& c : cases) {
    TPlacementInput in;
    in.Bounds = {100, 100, 400, 300};
    in.Stored = c.StoredValues;
    in.ScreenWidth = 1920;
    in.ScreenHeight = 1080;
    // Left 4000 lies beyond this width, so that row is centred at 760, while left 2000 lies within
    // it and stays.
    in.DesktopWidth = 3200;
    // The screen holding the greater part of the form is the one it is fitted to: left 1800 and
    // width 500 put 120 pixels on the first screen and 380 on the second, so left becomes 1920.
    in.Screens = screens;
    // The minimum applies to positive sizes: 10x20 is raised to 200x150, whereas a size of zero or
    // less counts as damaged and gives way to the designed 400x300.
    in.MinWidth = 200;
    in.MinHeight = 150;
    const TPlacementResult r = ComputeFormPlacement(in);
    EXPECT_EQ(r.Bounds, c.Expected) << c.Name << ": " << r.Bounds.Left << "," << r.Bounds.Top << " " << r.Bounds.Width
                                    << "x" << r.Bounds.Height;
  }
}

// Placements are client rectangles: one stored is given back unchanged, opening after opening,
// while the frame around it (title bar 24, borders 4) stays on the screen.
TEST(ComputeFormPlacement, TheClientRectangleComesBackAndItsFrameStaysOnTheScreen) {
  const std::vector<TPlaceRect> screens{{0, 0, 1920, 1040}};
  struct {
    const char* Name;
    TStoredPlacement StoredValues;
    TPlaceRect Expected;
  } cases[] = {
      {"where it was", Stored(50, 60, 500, 400, 0), {50, 60, 500, 400}},
      {"title bar above the screen: brought down under it", Stored(50, 0, 500, 400, 0), {50, 24, 500, 400}},
      {"left border off the screen", Stored(0, 60, 500, 400, 0), {4, 60, 500, 400}},
      {"bottom border below the screen", Stored(50, 800, 500, 400, 0), {50, 636, 500, 400}},
      {"as high as the screen: the frame's height less", Stored(50, 60, 500, 5000, 0), {50, 24, 500, 1012}},
  };
  for (const auto& c : cases) {
    TPlacementInput in;
    in.Bounds = {100, 100, 400, 300};
    in.ScreenWidth = 1920;
    in.ScreenHeight = 1040;
    in.DesktopWidth = 1920;
    in.Screens = screens;
    // The frame lies outside the stored rectangle, so left is at least 4, top at least 24, and the
    // lower edge at most 1040 - 4 = 1036. A height of 400 therefore gives top 636, and the tallest
    // client area is 1040 - 24 - 4 = 1012.
    in.Frame = {4, 24, 4, 4};
    in.Stored = c.StoredValues;
    TPlacementResult r = ComputeFormPlacement(in);
    EXPECT_EQ(r.Bounds, c.Expected) << c.Name << ": " << r.Bounds.Left << "," << r.Bounds.Top << " " << r.Bounds.Width
                                    << "x" << r.Bounds.Height;
    // reopened from what it was placed at, it does not move
    in.Stored = Stored(r.Bounds.Left, r.Bounds.Top, r.Bounds.Width, r.Bounds.Height, 0);
    // If frame and client rectangle were mixed up anywhere, the form would creep by the title bar
    // or border at each opening, and this second pass would show it.
    EXPECT_EQ(ComputeFormPlacement(in).Bounds, r.Bounds) << c.Name;
  }
}

// A placement stored at another pixel ratio is converted to this one (positions and sizes), and
// one stored at another font size keeps its position and takes the form's size for this font.
TEST(ComputeFormPlacement, APlacementOfAnotherScaleIsConverted) {
  // The pixel ratio is a percentage, and stored values are multiplied by the stored ratio over the
  // current one: 20 * 150 / 100 = 30. Fractions are dropped, so 681 * 1.5 = 1021.5 gives 1021 and
  // 681 / 2 = 340.5 gives 340.
  const auto stored = [](int pixelRatio, std::optional<int> fontSize) {
    TStoredPlacement s = Stored(20, 40, 681, 496, 0);
    s.PixelRatio = pixelRatio;
    s.FontSize = fontSize;
    return s;
  };
  // The two conversions are independent: in the row with both a ratio of 150 and another font, the
  // position is still scaled to 30,60 while the size is the form's own 400x300.
  struct {
    const char* Name;
    TStoredPlacement StoredValues;
    TPlacementScale Now;
    TPlaceRect Expected;
  } cases[] = {
      {"the same scale", stored(100, 12), {100, 12}, {20, 40, 681, 496}},
      {"stored at 150 %, restored at 100 %", stored(150, 12), {100, 12}, {30, 60, 1021, 744}},
      {"stored at 100 %, restored at 200 %", stored(100, 12), {200, 12}, {10, 20, 340, 248}},
      {"stored with a font of 18 px, restored at 12 px", stored(100, 18), {100, 12}, {20, 40, 400, 300}},
      {"stored with a font of 12 px, restored at 18 px", stored(150, 12), {100, 18}, {30, 60, 400, 300}},
      {"stored without a font size: as stored", stored(100, std::nullopt), {100, 18}, {20, 40, 681, 496}},
  };
  for (const auto& c : cases) {
    TPlacementInput in;
    in.Bounds = {100, 100, 400, 300};
    in.ScreenWidth = 1920;
    in.ScreenHeight = 1080;
    in.DesktopWidth = 1920;
    in.Screens = {{0, 0, 1920, 1080}};
    in.Stored = c.StoredValues;
    in.Scale = c.Now;
    const TPlacementResult r = ComputeFormPlacement(in);
    EXPECT_EQ(r.Bounds, c.Expected) << c.Name << ": " << r.Bounds.Left << "," << r.Bounds.Top << " " << r.Bounds.Width
                                    << "x" << r.Bounds.Height;
  }
}

TEST(ComputeFormPlacement, FormsPlacedByThePlatformAreLeftAlone) {
  TPlacementInput in;
  // This flag wins over everything stored, even a complete set of values with the maximised state.
  in.DesignedPosition = false;
  in.Stored = Stored(1, 2, 3, 4, 2);
  EXPECT_FALSE(ComputeFormPlacement(in).Apply);
}

// Values are read in the order left, top, width, height, state. In frmA the text "abc" ends the
// reading at width, so the good height and state after it are not taken; in frmB the absent height
// hides the state. A maximised state is thus accepted only after complete bounds.
TEST(StoredPlacement, ReadingStopsAtTheFirstMissingOrDamagedValue) {
  const std::string file = MakeTestDir("registry") + "/registry.ini";
  ASSERT_TRUE(WriteFileAtomic(file,
                              "[Software\\OXR\\frmA]\r\nleft=10\r\ntop=20\r\nwidth=abc\r\nheight=40\r\nWindowState=2\r\n"
                              "[Software\\OXR\\frmB]\r\nleft=10\r\ntop=20\r\nwidth=30\r\nWindowState=2\r\n"));
  TRegistry registry(file);
  TStoredPlacement a = ReadStoredPlacement(registry, "frmA");
  EXPECT_EQ(a.Key, TPlacementKey::Opened);
  EXPECT_EQ(a.Left, 10);
  EXPECT_EQ(a.Top, 20);
  EXPECT_FALSE(a.Width);
  EXPECT_FALSE(a.Height);
  EXPECT_FALSE(a.WindowState);
  TStoredPlacement b = ReadStoredPlacement(registry, "frmB");
  EXPECT_EQ(b.Width, 30);
  EXPECT_FALSE(b.Height);
  EXPECT_FALSE(b.WindowState);
  // A key that does not exist in a readable file is Missing, not Failed.
  EXPECT_EQ(ReadStoredPlacement(registry, "frmC").Key, TPlacementKey::Missing);
}

TEST(StoredPlacement, MaximisedFormKeepsTheNormalBoundsStoredLast) {
  // The test does not make the folder "sub" itself, so saving has to create it.
  const std::string file = MakeTestDir("registry") + "/sub/registry.ini";
  TRegistry registry(file);
  WriteStoredPlacement(registry, "frmA", {10, 20, 300, 200}, 0, 0);
  // State 2 is maximised, so these screen-filling bounds must not replace the normal ones; only
  // the monitor and the state are updated. Otherwise leaving the maximised state after a restart
  // would give a window as large as the screen.
  WriteStoredPlacement(registry, "frmA", {0, 0, 1920, 1080}, 1, 2);
  ASSERT_TRUE(registry.UpdateFile());
  TStoredPlacement s = ReadStoredPlacement(TRegistry(file), "frmA");
  EXPECT_EQ(s.Left, 10);
  EXPECT_EQ(s.Width, 300);
  EXPECT_EQ(s.Height, 200);
  EXPECT_EQ(s.WindowState, 2);
  EXPECT_EQ(TRegistry(file).ReadInteger("Software\\OXR\\frmA", "monitor"), 1);
}

TEST(StoredPlacement, TheScaleIsStoredWithTheNormalBounds) {
  const std::string file = MakeTestDir("registry") + "/scale/registry.ini";
  TRegistry registry(file);
  WriteStoredPlacement(registry, "frmA", {10, 20, 300, 200}, 0, 0, {150, 18});
  // With no scale given, the placement reads back as ratio 100 and font size 0; the font size is
  // present with the value 0, not absent.
  WriteStoredPlacement(registry, "frmB", {10, 20, 300, 200}, 0, 0);
  ASSERT_TRUE(registry.UpdateFile());
  const TStoredPlacement a = ReadStoredPlacement(TRegistry(file), "frmA");
  EXPECT_EQ(a.PixelRatio, 150);
  EXPECT_EQ(a.FontSize, 18);
  EXPECT_EQ(a.Width, 300);
  const TStoredPlacement b = ReadStoredPlacement(TRegistry(file), "frmB");
  EXPECT_EQ(b.PixelRatio, 100);
  EXPECT_EQ(b.FontSize, 0) << "unknown";
}

TEST(StoredPlacement, AnUnreadableRegistryIsAFailedKeyAndIsNotSavedOver) {
  const std::string dir = MakeTestDir("registry");
  const std::string file = dir + "/registry.ini";
  ForceDirectories(file);  // a folder where the file should be: cannot be read
  TRegistry registry(file);
  EXPECT_EQ(ReadStoredPlacement(registry, "frmA").Key, TPlacementKey::Failed);
  registry.WriteInteger("Software\\OXR\\frmA", "left", 1);
  // Saving is refused after a failed read, because the single value in memory would otherwise
  // replace a registry whose other content was never loaded.
  EXPECT_FALSE(registry.UpdateFile());
}

TEST(ColumnWidths, MoreColumnsThanStoredValuesKeepTheirWidths) {
  const std::string file = MakeTestDir("registry") + "/registry.ini";
  TRegistry registry(file);
  // Nothing stored gives an empty list, not three zeros, so a caller cannot mistake it for widths.
  EXPECT_TRUE(ReadColumnWidths(registry, "frmA", "lvList", 3).empty());
  WriteColumnWidths(registry, "frmA", "lvList", {120, 80});
  ASSERT_TRUE(registry.UpdateFile());
  // The result is as long as the smaller of the stored and the requested count. Four columns with
  // two stored widths give two values, which leaves the third and fourth column untouched.
  EXPECT_EQ(ReadColumnWidths(TRegistry(file), "frmA", "lvList", 4), (std::vector<int>{120, 80}));
  EXPECT_EQ(ReadColumnWidths(TRegistry(file), "frmA", "lvList", 1), (std::vector<int>{120}));
  // Each list has a subkey of its own under the form's key, so two lists on one form do not
  // overwrite each other.
  EXPECT_TRUE(TRegistry(file).KeyExists("Software\\OXR\\frmA\\lvList"));
}

TEST(Registry, LivesInTheUsersConfigFolder) {
  // This holds because the test environment puts the user's config folder under TestRoot.
  EXPECT_EQ(RegistryFileName(), TestRoot() + "/config/OXR/registry.ini");
}

}  // namespace
