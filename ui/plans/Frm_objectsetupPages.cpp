// The object setup dialog's pages of own pictures, text options, frame and heating states. They
// stay hidden, as the dialog was designed, but their controls hold what they load, so that OK
// writes back what they show. A picture name that names no library file is listed as missing and
// kept.
#include <QColorDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "common/FileOperations.h"
#include "common/Pictures.h"
#include "common/TextProvider.h"
#include "lang/Fce_language.h"
#include "plans/ImageLibrary.h"
#include "plans/PlanGraphics.h"
#include "platform/FileIO.h"
#include "platform/TextUtils.h"
#include "ui/plans/Frm_objectsetup.h"

namespace {
// The list entries keep plain names as std::string data elsewhere in the object, so names cross to
// Qt as UTF-8 here and come back with toStdString() when they are collected.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Packs the colour with red in the lowest byte, the order that LoadPages reads back through
// WindowsColour. Red 16, green 32, blue 48 gives 16 + 32 * 256 + 48 * 65536 = 3153936, or
// 0x302010. Alpha is dropped, so the value fits in 24 bits and stays positive when cast to
// int32_t.
uint32_t ColourValue(QColor c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

void ShowSwatch(QPushButton* swatch, QColor colour) {
  swatch->setStyleSheet(QString("background: %1;").arg(colour.name()));
}

// The entry of the name without case; a name the list lacks is added and marked missing.
int ChooseName(QComboBox* list, const std::string& name, const QString& missing) {
  // No name means no selection: -1 can go straight to setCurrentIndex, and FillPictureLists also
  // reads it as "no own picture".
  if (name.empty()) return -1;
  for (int i = 0; i < list->count(); ++i)
    if (SameText(list->itemData(i).toString().toStdString(), name)) return i;
  // The marker goes into the visible text alone. The item data keeps the bare name, so ChosenName
  // hands back the name as it was stored and a missing picture survives a load and a save.
  list->addItem(Q(name) + " " + missing, Q(name));
  list->setItemData(list->count() - 1, QColor(Qt::red), Qt::ForegroundRole);
  return list->count() - 1;
}

// Reads the item data, not the shown text, which may carry the missing marker. An empty string
// stands for no selection and also for the blank first entry of the heating state lists.
std::string ChosenName(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::string() : list->currentData().toString().toStdString();
}
}  // namespace

// Creates the pages, adds them as tabs, hides them and connects their signals last, so that
// filling the font list and setting the ranges does not yet run the handlers. The alignment and
// frame style lists stay empty here; FillPageTexts must fill them before LoadPages can select
// anything in them.
void TfrmObjectSetup::BuildHiddenPages() {
  // Builds one own-picture page for either state. The pointers come in by reference because the
  // lambda assigns the dialog's members through them.
  auto picturePage = [this](QWidget*& page, const char* pageName, const char* caption, QCheckBox*& use,
                            const char* useName, QComboBox*& list, const char* listName, QLabel*& picture,
                            const char* pictureName, QLabel*& label, const char* labelName, QLineEdit*& text,
                            const char* textName) {
    page = NewControl<QWidget>(pgcSetup, pageName);
    pgcSetup->addTab(page, caption);
    auto* layout = new QVBoxLayout(page);
    use = NewControl<QCheckBox>(page, useName, "Own picture");
    list = NewControl<QComboBox>(page, listName);
    picture = NewControl<QLabel>(page, pictureName);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(120, 90);
    label = NewControl<QLabel>(page, labelName, "Text");
    text = NewControl<QLineEdit>(page, textName);
    label->setBuddy(text);
    layout->addWidget(use);
    layout->addWidget(list);
    layout->addWidget(picture, 1);
    layout->addWidget(label);
    layout->addWidget(text);
    // Both pages share this handler, which refreshes the two lists together, so it does not matter
    // which box was toggled.
    connect(use, &QCheckBox::toggled, this, [this] { chkUseImageONClick(); });
    // The list and label pointers are captured by value, so this must follow their creation above;
    // captured earlier, they would still be null.
    connect(list, &QComboBox::currentIndexChanged, this, [this, list, picture] { ShowLibraryPicture(list, picture); });
  };
  picturePage(tsUserImageON, "tsUserImageON", "On", chkUseImageON, "chkUseImageON", cbbImageON, "cbbImageON",
              imgImageON_NoLang, "imgImageON_NoLang", lblON, "lblON", edtON, "edtON");
  picturePage(tsUserImageOFF, "tsUserImageOFF", "Off", chkUseImageOFF, "chkUseImageOFF", cbbImageOFF, "cbbImageOFF",
              imgImageOFF_NoLang, "imgImageOFF_NoLang", lblOFF, "lblOFF", edtOFF, "edtOFF");

  NEW_CONTROL(tsTextOptions, pgcSetup);
  pgcSetup->addTab(tsTextOptions, "Text");
  auto* text = new QGridLayout(tsTextOptions);
  NEW_CONTROL(chkNoShowValue, tsTextOptions, "No value");
  NEW_CONTROL(chkValueOnTop, tsTextOptions, "Value shown");
  NEW_CONTROL(chkUserPosValue, tsTextOptions, "Value at its own place");
  text->addWidget(chkNoShowValue, 0, 0, 1, 4);
  text->addWidget(chkValueOnTop, 1, 0, 1, 4);
  text->addWidget(chkUserPosValue, 2, 0, 1, 4);
  NEW_CONTROL(lblTop_LangTrip1, tsTextOptions, "Top");
  NEW_CONTROL(edtValueTop, tsTextOptions);
  NEW_CONTROL(lblLeft_LangTrip1, tsTextOptions, "Left");
  NEW_CONTROL(edtValueLeft, tsTextOptions);
  for (QSpinBox* s : {edtValueTop, edtValueLeft}) s->setRange(0, 65535);
  text->addWidget(lblTop_LangTrip1, 3, 0);
  text->addWidget(edtValueTop, 3, 1);
  text->addWidget(lblLeft_LangTrip1, 3, 2);
  text->addWidget(edtValueLeft, 3, 3);
  NEW_CONTROL(lblFontFamily, tsTextOptions, "Font");
  NEW_CONTROL(cbbFontFamily, tsTextOptions);
  // The row number is what is stored as the font family, and edtHeightChange has its own table in
  // the same order. Change both together, and add new fonts at the end so that stored numbers keep
  // their meaning.
  cbbFontFamily->addItems({"Arial", "Times New Roman", "Courier New"});
  text->addWidget(lblFontFamily, 4, 0);
  text->addWidget(cbbFontFamily, 4, 1, 1, 3);
  NEW_CONTROL(lblFontHeight, tsTextOptions, "Height");
  NEW_CONTROL(edtHeight, tsTextOptions);
  // The spin box clamps what it is given: a stored height of 3 loads as 5 and is collected as 5.
  // The lower bound also keeps the pixel size in edtHeightChange above zero.
  edtHeight->setRange(5, 200);
  NEW_CONTROL(shpColor, tsTextOptions);
  shpColor->setMinimumWidth(40);
  NEW_CONTROL(btnColor_NoLang, tsTextOptions, "...");
  text->addWidget(lblFontHeight, 5, 0);
  text->addWidget(edtHeight, 5, 1);
  text->addWidget(shpColor, 5, 2);
  text->addWidget(btnColor_NoLang, 5, 3);
  NEW_CONTROL(lblTextAlign, tsTextOptions, "Align");
  NEW_CONTROL(cbbTextAlign, tsTextOptions);
  text->addWidget(lblTextAlign, 6, 0);
  text->addWidget(cbbTextAlign, 6, 1, 1, 3);
  NEW_CONTROL(chkFontBold, tsTextOptions, "Bold");
  NEW_CONTROL(chkFontItalic, tsTextOptions, "Italic");
  NEW_CONTROL(chkFontStrikeout, tsTextOptions, "Strikeout");
  NEW_CONTROL(chkFontUnderLine, tsTextOptions, "Underline");
  text->addWidget(chkFontBold, 7, 0, 1, 2);
  text->addWidget(chkFontItalic, 7, 2, 1, 2);
  text->addWidget(chkFontStrikeout, 8, 0, 1, 2);
  text->addWidget(chkFontUnderLine, 8, 2, 1, 2);
  NEW_CONTROL(lblColor_NoLang, tsTextOptions, "aA bB cC dD qQ xX yY jJ ");
  text->addWidget(lblColor_NoLang, 9, 0, 1, 4);
  text->setRowStretch(10, 1);
  text->setColumnStretch(1, 1);
  text->setColumnStretch(3, 1);
  lblFontFamily->setBuddy(cbbFontFamily);
  lblFontHeight->setBuddy(edtHeight);
  lblTextAlign->setBuddy(cbbTextAlign);

  NEW_CONTROL(ts_NoLang, pgcSetup);
  pgcSetup->addTab(ts_NoLang, "Frame");
  auto* frame = new QFormLayout(ts_NoLang);
  NEW_CONTROL(lblFrameWidth, ts_NoLang, "Frame width");
  NEW_CONTROL(edtFrameWidth, ts_NoLang);
  edtFrameWidth->setRange(0, 10);
  NEW_CONTROL(lblFrameColor, ts_NoLang, "Frame colour");
  NEW_CONTROL(shpExample, ts_NoLang);
  NEW_CONTROL(lblFrameStyle, ts_NoLang, "Frame style");
  NEW_CONTROL(cbbFrameStyle, ts_NoLang);
  frame->addRow(lblFrameWidth, edtFrameWidth);
  frame->addRow(lblFrameColor, shpExample);
  frame->addRow(lblFrameStyle, cbbFrameStyle);

  NEW_CONTROL(tsHeatState, pgcSetup);
  pgcSetup->addTab(tsHeatState, "Heating states");
  auto* heat = new QGridLayout(tsHeatState);
  for (int i = 0; i < kHeatStateCount; ++i) {
    // The state's key becomes part of the three control names and is also the label's text, so
    // changing a key renames the controls.
    const std::string key(HeatStateKey(i));
    lbltp4s[i] = NewControl<QLabel>(tsHeatState, ("lbltp4s" + key + "_NoLang").c_str(), QString::fromStdString(key));
    edttp4s[i] = NewControl<QLineEdit>(tsHeatState, ("edttp4s" + key).c_str());
    cbbtp4s[i] = NewControl<QComboBox>(tsHeatState, ("cbbtp4s" + key).c_str());
    lbltp4s[i]->setBuddy(edttp4s[i]);
    heat->addWidget(lbltp4s[i], i, 0);
    heat->addWidget(edttp4s[i], i, 1);
    heat->addWidget(cbbtp4s[i], i, 2);
  }
  // The two columns share the width beyond the labels.
  heat->setColumnStretch(1, 89);
  heat->setColumnStretch(2, 144);
  heat->setRowStretch(kHeatStateCount, 1);

  // Hiding a tab leaves its page and controls alive, which is what lets LoadPages and CollectPages
  // use them unseen. The index is looked up by page, so tabs added ahead of these do no harm.
  for (QWidget* page : {tsUserImageON, tsUserImageOFF, tsTextOptions, ts_NoLang, tsHeatState})
    pgcSetup->setTabVisible(pgcSetup->indexOf(page), false);

  // Returns false and leaves the colour untouched when the user cancels, as getColor then gives an
  // invalid colour. It is a replaceable member, so another picker can stand in for the modal
  // dialog.
  PickColour = [this](QColor& c) {
    const QColor chosen = QColorDialog::getColor(c, this);
    if (!chosen.isValid()) return false;
    c = chosen;
    return true;
  };
  for (QRadioButton* r : {chkNoShowValue, chkValueOnTop, chkUserPosValue})
    connect(r, &QRadioButton::toggled, this, [this] { chkValueOnTopClick(); });
  for (QCheckBox* c : {chkFontBold, chkFontItalic, chkFontStrikeout, chkFontUnderLine})
    connect(c, &QCheckBox::toggled, this, [this] { edtHeightChange(); });
  connect(cbbFontFamily, &QComboBox::currentIndexChanged, this, [this] { edtHeightChange(); });
  connect(cbbTextAlign, &QComboBox::currentIndexChanged, this, [this] { edtHeightChange(); });
  connect(edtHeight, &QSpinBox::valueChanged, this, [this] { edtHeightChange(); });
  for (QSpinBox* s : {edtValueTop, edtValueLeft}) connect(s, &QSpinBox::valueChanged, this, [this] { LivePreview(); });
  connect(btnColor_NoLang, &QPushButton::clicked, this, [this] { btnColor_NoLangClick(shpColor); });
  connect(shpColor, &QPushButton::clicked, this, [this] { btnColor_NoLangClick(shpColor); });
  connect(shpExample, &QPushButton::clicked, this, [this] { btnColor_NoLangClick(shpExample); });
  // Comes after the connections on purpose: the toggle runs chkValueOnTopClick, which disables the
  // position fields to match the initial choice.
  chkNoShowValue->setChecked(true);
  ShowSwatch(shpColor, FFontColour);
  ShowSwatch(shpExample, FFrameColour);
}

// Fills the two translated lists, with the built-in words when no language is loaded. It can run
// again after a language change, because the chosen rows are kept across the refill.
void TfrmObjectSetup::FillPageTexts() {
  TLanguage* language = Language();
  auto text = [language](const char* key, const char* def) {
    return Q(language ? language->GetText("frmObjectSetup", key, true, def) : std::string(def));
  };
  // Read before clear(), which resets the current row to -1. On the first run the lists are empty,
  // both values are -1, and the first row is chosen below.
  const int align = cbbTextAlign->currentIndex(), style = cbbFrameStyle->currentIndex();
  cbbTextAlign->clear();
  // The entries carry the stored values: 0 left, 1 right, 2 centred.
  cbbTextAlign->addItem(text("txtAlignLeft", "Left"), 0);
  // Row and stored value differ here: centre is row 1 with value 2, right is row 2 with value 1.
  // LoadPages and CollectPages go by the value, edtHeightChange by the row, so reordering the rows
  // means changing that method too.
  cbbTextAlign->addItem(text("txtAlignCentre", "Centre"), 2);
  cbbTextAlign->addItem(text("txtAlignRight", "Right"), 1);
  cbbTextAlign->setCurrentIndex(align < 0 ? 0 : align);
  cbbFrameStyle->clear();
  // This list has no item data; the row itself is the stored frame style, so the order must stay
  // solid, dashed, dotted.
  cbbFrameStyle->addItems({text("txtFrameSolid", "Solid"), text("txtFrameDash", "Dashed"), text("txtFrameDot", "Dotted")});
  cbbFrameStyle->setCurrentIndex(style < 0 ? 0 : style);
}

// Refills the picture lists from the library folder and then selects the object's pictures.
// LoadPages does not touch these lists, so the picture names that CollectPages returns depend on
// this method having run for the object. With no object the lists are filled and nothing is
// selected.
void TfrmObjectSetup::FillPictureLists(const TMyOXR_Image* object) {
  std::vector<std::string> files;
  if (!ImageDir.empty()) ListImageFiles(ImageDir, &files);
  std::vector<QComboBox*> lists{cbbImageON, cbbImageOFF};
  for (QComboBox* l : cbbtp4s) lists.push_back(l);
  for (QComboBox* list : lists) {
    // Keeps the refill quiet: clear() and the first addItem() both move the current row and would
    // otherwise start a picture load for a passing selection.
    QSignalBlocker block(list);
    list->clear();
    // A heating state may show no picture.
    if (list != cbbImageON && list != cbbImageOFF) list->addItem("", "");
    for (const std::string& f : files) list->addItem(Q(ExtractFileName(f)), Q(ExtractFileName(f)));
    // Qt selects the first entry added to an empty list, so the selection is taken back here.
    list->setCurrentIndex(-1);
  }
  if (!object) return;
  const QString missing = Q(GlobalTextOr(Language(), GlobalKey("textMSG_PictureMissing"), "(not in the image library)"));
  for (auto [list, name, use] : {std::tuple{cbbImageON, object->ImgOn, chkUseImageON},
                                 std::tuple{cbbImageOFF, object->ImgOff, chkUseImageOFF}}) {
    const int chosen = ChooseName(list, name, missing);
    list->setCurrentIndex(chosen);
    // The tick is derived from the name: an empty one gives -1 and a clear box, while a name
    // missing from the library still counts as an own picture and ticks it.
    use->setChecked(chosen >= 0);
  }
  for (int i = 0; i < kHeatStateCount; ++i) {
    const std::string& name = object->HeatStates.Images[i];
    QSignalBlocker block(cbbtp4s[i]);
    // Row 0 is the blank entry added above. ChooseName would return -1 for an empty name and leave
    // the list without a selection.
    cbbtp4s[i]->setCurrentIndex(name.empty() ? 0 : ChooseName(cbbtp4s[i], name, missing));
  }
}

void TfrmObjectSetup::ShowLibraryPicture(QComboBox* list, QLabel* target) {
  QImage picture;
  TLoadedImage loaded{&picture};
  const std::string name = ChosenName(list);
  // The folder and the name are joined as they are, so ImageDir has to end with a path separator.
  // An empty choice or a file that cannot be loaded clears the label, so no earlier picture stays
  // under the new name.
  if (name.empty() || ImageDir.empty() || !LoadImageFile(ImageDir + name, loaded)) {
    target->setPixmap(QPixmap());
    return;
  }
  const QRect shown = FitPicture(picture.size(), target->contentsRect().size());
  // FitPicture has already worked out the size to show, so scaled() must take that size as it is
  // and not fit the picture a second time.
  target->setPixmap(QPixmap::fromImage(picture.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Sets both lists from their boxes, whichever one was clicked. A disabled list keeps its
// selection, so ticking the box again brings the same picture back.
void TfrmObjectSetup::chkUseImageONClick() {
  cbbImageON->setEnabled(chkUseImageON->isChecked());
  cbbImageOFF->setEnabled(chkUseImageOFF->isChecked());
}

// The position fields are open to input just when the value has its own place; in the other two
// modes they keep their numbers but are disabled.
void TfrmObjectSetup::chkValueOnTopClick() {
  const bool own = chkUserPosValue->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{lblTop_LangTrip1, edtValueTop, lblLeft_LangTrip1, edtValueLeft})
    w->setEnabled(own);
}

// Redraws the sample text from the font controls and then the preview on the plan. It is the
// common handler for font, style, height and alignment, and btnColor_NoLangClick calls it after a
// colour change.
void TfrmObjectSetup::edtHeightChange() {
  static const char* const kFamilies[] = {"Arial", "Times New Roman", "Courier New"};
  // With no font chosen the row is -1, which the clamp turns into 0, so the sample falls back to
  // Arial.
  QFont font(kFamilies[std::clamp(cbbFontFamily->currentIndex(), 0, 2)]);
  font.setPixelSize(edtHeight->value());
  font.setBold(chkFontBold->isChecked());
  font.setItalic(chkFontItalic->isChecked());
  font.setStrikeOut(chkFontStrikeout->isChecked());
  font.setUnderline(chkFontUnderLine->isChecked());
  lblColor_NoLang->setFont(font);
  lblColor_NoLang->setStyleSheet(QString("color: %1;").arg(FFontColour.name()));
  const int align = cbbTextAlign->currentIndex();
  lblColor_NoLang->setAlignment(align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft);
  LivePreview();
}

// Serves both colours: the frame swatch selects the frame colour, any other button the font
// colour.
void TfrmObjectSetup::btnColor_NoLangClick(QPushButton* swatch) {
  QColor& colour = swatch == shpExample ? FFrameColour : FFontColour;
  // The picker works on a copy, so a cancelled choice leaves the stored colour and the Changed
  // flag as they were.
  QColor c = colour;
  if (!PickColour || !PickColour(c)) return;
  colour = c;
  Changed = true;
  ShowSwatch(swatch, colour);
  edtHeightChange();
}

// Puts the values into the controls, the counterpart of CollectPages. FillPageTexts must have run
// first, since the alignment and frame style are selected from lists it fills.
void TfrmObjectSetup::LoadPages(const TObjectSetupValues& v) {
  chkNoShowValue->setChecked(!v.ShowValue && !v.UserPosValue);
  chkValueOnTop->setChecked(v.ShowValue);
  // These radio buttons exclude each other, so ticking one clears the rest. The order of the calls
  // matters when both flags are set: this last one then wins.
  chkUserPosValue->setChecked(v.UserPosValue);
  edtON->setText(Q(v.TxtOn));
  edtOFF->setText(Q(v.TxtOff));
  FFrameColour = WindowsColour(uint32_t(v.FrameColor));
  ShowSwatch(shpExample, FFrameColour);
  edtFrameWidth->setValue(v.FrameWidth);
  cbbFrameStyle->setCurrentIndex(v.FrameStyle);
  edtValueTop->setValue(v.ValueTop);
  edtValueLeft->setValue(v.ValueLeft);
  edtHeight->setValue(v.FontHeight);
  cbbFontFamily->setCurrentIndex(v.FontFamily);
  FFontColour = WindowsColour(uint32_t(v.FontColor));
  ShowSwatch(shpColor, FFontColour);
  // Looks up the row by stored value: 1 is found at row 2, right. A value that no entry carries
  // gives -1 and becomes row 0, left.
  cbbTextAlign->setCurrentIndex(std::max(cbbTextAlign->findData(v.TextAlign), 0));
  chkFontBold->setChecked(v.FontBold);
  chkFontItalic->setChecked(v.FontItalic);
  chkFontStrikeout->setChecked(v.FontStrikeOut);
  chkFontUnderLine->setChecked(v.FontUnderline);
  for (int i = 0; i < kHeatStateCount; ++i) edttp4s[i]->setText(Q(v.HeatStates.Texts[i]));
  // The toggled signals fire on a change alone. These two calls set the enabled states even when
  // the loaded values match what the controls already held.
  chkUseImageONClick();
  chkValueOnTopClick();
}

// Reads the controls back into the values, leaving other fields of v untouched. Lists without a
// selection give 0 for the numbers and an empty name for pictures.
void TfrmObjectSetup::CollectPages(TObjectSetupValues& v) const {
  v.ShowValue = chkValueOnTop->isChecked();
  v.UserPosValue = chkUserPosValue->isChecked();
  v.TxtOn = edtON->text().toStdString();
  v.TxtOff = edtOFF->text().toStdString();
  // The box decides, not the list: once it is cleared the name is collected as empty, although the
  // list still shows a picture.
  v.ImgOn = chkUseImageON->isChecked() ? ChosenName(cbbImageON) : std::string();
  v.ImgOff = chkUseImageOFF->isChecked() ? ChosenName(cbbImageOFF) : std::string();
  v.FrameWidth = edtFrameWidth->value();
  v.FrameColor = int32_t(ColourValue(FFrameColour));
  v.FrameStyle = std::max(cbbFrameStyle->currentIndex(), 0);
  v.ValueTop = edtValueTop->value();
  v.ValueLeft = edtValueLeft->value();
  v.FontFamily = std::max(cbbFontFamily->currentIndex(), 0);
  v.FontHeight = edtHeight->value();
  v.FontColor = int32_t(ColourValue(FFontColour));
  v.TextAlign = cbbTextAlign->currentIndex() < 0 ? 0 : cbbTextAlign->currentData().toInt();
  v.FontBold = chkFontBold->isChecked();
  v.FontItalic = chkFontItalic->isChecked();
  v.FontStrikeOut = chkFontStrikeout->isChecked();
  v.FontUnderline = chkFontUnderLine->isChecked();
  for (int i = 0; i < kHeatStateCount; ++i) {
    v.HeatStates.Texts[i] = edttp4s[i]->text().toStdString();
    v.HeatStates.Images[i] = ChosenName(cbbtp4s[i]);
  }
}
