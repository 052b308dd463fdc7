// A plan picture does not change with the fonts a machine has: each family is drawn in the face the
// program names. A child run of this binary draws a sample under a font setup given to it, as
// fontconfig is read once per process.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdlib>
#include <fstream>

#include "TestEnvironment.h"
#include "GuiApp.h"
#include "plans/PlanFile.h"
#include "plans/PlanGraphics.h"
#include "plans/PlanObjectType.h"
#include "plans/PlanRender.h"

namespace {

constexpr const char* kSampleVariable = "OXR_PLAN_FONT_SAMPLE";

// Every family in plain, bold and italic, as a value over an icon and as a label.
QImage DrawSample() {
  EnsureGuiApp();
  TPlanGraphics graphics;
  TPlanObjects objects;
  TPlanRenderContext context;
  context.Graphics = &graphics;
  QImage sample(4 * 170, 3 * 80, QImage::Format_ARGB32_Premultiplied);
  sample.fill(Qt::white);
  QPainter p(&sample);
  for (int family = 0; family < 4; ++family)
    for (int style = 0; style < 3; ++style) {
      for (int type : {otSwitch, otLabel}) {
        TMyOXR_Image* o = CreatePlanObject(objects, graphics, "", type);
        o->ObjCaption = "Kotelna 21,5 \u00B0C ON";
        o->ShowValue = type == otSwitch;
        o->FontFamily = family;
        o->FontBold = style == 1;
        o->FontItalic = style == 2;
        RenderPlanObject(o, true, nullptr, context);
        p.drawImage(family * 170, style * 80 + (type == otSwitch ? 0 : 50), o->Picture);
      }
    }
  return sample;
}

// The child's part: run only with the variable set, by the test below.
TEST(PlanFonts, DISABLED_DrawSampleForTheParent) {
  const char* out = std::getenv(kSampleVariable);
  if (!out) GTEST_SKIP();
  ASSERT_TRUE(DrawSample().save(QString::fromLocal8Bit(out), "PNG"));
}

QImage SampleUnder(const std::string& fontConfig, const std::string& png) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FONTCONFIG_FILE", QString::fromStdString(fontConfig));
  env.insert(kSampleVariable, QString::fromStdString(png));
  QProcess child;
  child.setProcessEnvironment(env);
  child.start("/proc/self/exe", {"--gtest_filter=PlanFonts.DISABLED_DrawSampleForTheParent",
                                 "--gtest_also_run_disabled_tests"});
  EXPECT_TRUE(child.waitForFinished(120000));
  EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  return QImage(QString::fromStdString(png));
}

TEST(PlanFonts, PictureIsTheSameWithTheMachinesFontsAndNames) {
  const char* pinned = std::getenv("FONTCONFIG_FILE");
  ASSERT_NE(pinned, nullptr);
  const std::string dir = MakeTestDir("planfonts");
  // A desktop: every font folder it has, and its own choice of faces for the names plan files use
  // (as packages of look-alike fonts bring), here a serif face for all of them.
  const std::string busy = dir + "/busy.conf";
  std::ofstream(busy) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig>\n  <include>" << pinned << "</include>\n"
                         "  <dir>/usr/share/fonts</dir>\n  <dir>/usr/local/share/fonts</dir>\n"
                         "  <alias binding=\"strong\"><family>Arial</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                         "  <alias binding=\"strong\"><family>Times New Roman</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
                         "  <alias binding=\"strong\"><family>Courier New</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                         "  <alias binding=\"strong\"><family>Tahoma</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                         "</fontconfig>\n";
  const QImage plain = SampleUnder(pinned, dir + "/pinned.png");
  const QImage desktop = SampleUnder(busy, dir + "/busy.png");
  ASSERT_FALSE(plain.isNull());
  ASSERT_FALSE(desktop.isNull());
  EXPECT_TRUE(plain == desktop) << "see " << dir;
}

}  // namespace
