// Building a dialog of about 180 named controls in rows on a layout and translating it with the
// localisation walk, as a form does when first shown, on the offscreen platform. No goal: the two
// figures side by side show what the walk adds to building the form, for when a form opens slowly.
#include <benchmark/benchmark.h>

#include "bench/OffscreenApplication.h"
#include "bench/BenchFolder.h"
#include "bench/BestTimes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "lang/Fce_language.h"
#include "platform/FileIO.h"
#include "ui/forms/Frm_Form.h"
#include "ui/forms/Frm_language.h"

namespace {
constexpr int kRows = 60;     // a label, an edit and a check box each
constexpr int kColumns = 12;  // of the list
constexpr int kControls = 3 * kRows + 2 + 1;

std::string Name(const char* kind, int i) { return kind + std::to_string(i); }

// The language's active English file holds a text for every label, check box, button and column.
std::string LanguageText() {
  std::string text = "[frmBench]\r\nfrmBench=Bench form\r\nbtnOK=OK\r\nbtnCancel=Cancel\r\n";
  for (int i = 0; i < kRows; ++i) {
    text += Name("lblValue", i) + "=Value " + std::to_string(i) + "\r\n";
    text += Name("chkUse", i) + "=Use " + std::to_string(i) + "\r\n";
  }
  for (int i = 0; i < kColumns; ++i) text += Name("lvData", i) + "=Column " + std::to_string(i) + "\r\n";
  return text + "[GlobalLangItem]\r\n";
}

struct TFixture {
  std::string Dir;
  std::unique_ptr<TLanguage> Language;
};

TFixture& Fixture() {
  static TFixture f = [] {
    TFixture fx;
    fx.Dir = MakeBenchFolder();
    for (const char* v : {"OXR_COMMON_APPDATA", "OXR_COMMON_DOCUMENTS", "OXR_MY_DOCUMENTS"})
      setenv(v, (fx.Dir + "/" + v).c_str(), 1);
    if (!ForceDirectories(fx.Dir + "/program/lang") ||
        !WriteFileAtomic(fx.Dir + "/program/lang/1033_ENU.lng", LanguageText()))
      std::abort();
    fx.Language = std::make_unique<TLanguage>("", "", false);
    fx.Language->SetProgramFolder(fx.Dir + "/program");
    fx.Language->SetLanguage(1033);
    return fx;
  }();
  return f;
}

std::unique_ptr<TDialogForm> BuildForm() {
  auto form = std::make_unique<TDialogForm>(nullptr, "frmBench");
  auto* grid = new QGridLayout(form.get());
  for (int i = 0; i < kRows; ++i) {
    grid->addWidget(NewControl<QLabel>(form.get(), Name("lblValue", i).c_str(), "designed"), i, 0);
    grid->addWidget(NewControl<QLineEdit>(form.get(), Name("edtValue", i).c_str()), i, 1);
    grid->addWidget(NewControl<QCheckBox>(form.get(), Name("chkUse", i).c_str(), "designed"), i, 2);
  }
  auto* list = NewControl<TListView>(form.get(), "lvData");
  list->setColumnCount(kColumns);
  grid->addWidget(list, kRows, 0, 1, 3);
  grid->addWidget(NewControl<QPushButton>(form.get(), "btnOK", "designed"), kRows + 1, 1);
  grid->addWidget(NewControl<QPushButton>(form.get(), "btnCancel", "designed"), kRows + 1, 2);
  return form;
}

void BM_BuildForm(benchmark::State& state) {
  for (auto _ : state) {
    auto form = BuildForm();
    benchmark::DoNotOptimize(form.get());
  }
}

void BM_BuildAndLocaliseForm(benchmark::State& state) {
  TLanguage& language = *Fixture().Language;
  for (auto _ : state) {
    auto form = BuildForm();
    SetCaption(language, form.get());
    if (form->findChild<QLabel*>("lblValue7")->text() != "Value 7") state.SkipWithError("not translated");
    benchmark::DoNotOptimize(form.get());
  }
}

BENCHMARK(BM_BuildForm)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_BuildAndLocaliseForm)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  TOffscreenApplication app(argv);
  Fixture();
  TBestTimes reporter;
  const bool ran = RunWithBestTimes(argc, argv, reporter);
  std::error_code ec;
  std::filesystem::remove_all(Fixture().Dir, ec);
  if (!ran) return 1;
  const double build = reporter.Best("BM_BuildForm");
  const double localise = reporter.Best("BM_BuildAndLocaliseForm");
  if (build <= 0 || localise <= 0) {
    std::fprintf(stderr, "form_localise: a benchmark did not run\n");
    return 1;
  }
  std::printf("form_localise: building a form of %d controls %.0f us, building and translating it %.0f us\n", kControls,
              build * 1e6, localise * 1e6);
  return 0;
}
