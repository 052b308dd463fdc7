#include "ui/forms/SingleLineDelegate.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include "FormScreenshot.h"

namespace {
// A list of every kind of cell the lists show: plain, coloured, bold, struck through, aligned,
// empty, too long for its column, on two lines, with an icon colour, a check box, the current row.
std::unique_ptr<QStandardItemModel> Cells() {
  auto model = std::make_unique<QStandardItemModel>(0, 4);
  const QString texts[] = {QStringLiteral("M0.1.5"), QStringLiteral("Světlo kuchyň"), QStringLiteral("12"),
                           QStringLiteral("A rather long description that does not fit its column at all"),
                           QString(), QStringLiteral("two\nlines"), QStringLiteral("ŽŠČŘ ďťň"), QStringLiteral("W")};
  for (int r = 0; r < 16; ++r) {
    QList<QStandardItem*> row;
    for (int c = 0; c < 4; ++c) {
      auto* item = new QStandardItem(texts[(r + c * 3) % 8]);
      if (r % 3 == 0) item->setBackground(QColor(0xC0, 0xEF, 0xC0));
      if (r % 4 == 1) {
        QFont f;
        f.setBold(true);
        item->setFont(f);
      }
      if (r % 5 == 2) {
        QFont f;
        f.setStrikeOut(true);
        item->setFont(f);
      }
      if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (r == 7 && c == 0) item->setData(QColor(Qt::darkYellow), Qt::DecorationRole);
      if (r == 9 && c == 1) item->setCheckState(Qt::Checked);
      if (r == 11) item->setForeground(QColor(Qt::red));
      row.push_back(item);
    }
    model->appendRow(row);
  }
  return model;
}

QImage Painted(QTableView& view) {
  view.viewport()->repaint();
  return view.grab().toImage();
}
}  // namespace

// The lean paint must not change a pixel of what the style paints, in either direction, at the
// larger font and however the view cuts text too long for its cell.
TEST(SingleLineDelegate, PaintsEveryCellAsTheStyleDoes) {
  for (const bool rightToLeft : {false, true})
    for (const int percent : {100, 150})
      for (const Qt::TextElideMode elide : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle, Qt::ElideNone}) {
        TFontScale scale(percent);
        auto model = Cells();
        QTableView view;
        view.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        view.setWordWrap(false);
        view.setTextElideMode(elide);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
        view.setAlternatingRowColors(percent == 150);
        view.setModel(model.get());
        view.setColumnWidth(1, 90);
        view.setColumnWidth(3, 120);
        view.resize(560, 420);
        view.show();
        view.setCurrentIndex(model->index(4, 1));
        QApplication::processEvents();
        const QImage styled = Painted(view);
        TSingleLineDelegate lean;
        view.setItemDelegate(&lean);
        const QImage leaned = Painted(view);
        if (!rightToLeft && percent == 100 && elide == Qt::ElideRight) SaveScreenshot(&view, "single_line_delegate");
        EXPECT_TRUE(styled == leaned) << (rightToLeft ? "right to left" : "left to right") << " at " << percent
                                      << " %, elide mode " << elide;
        view.setItemDelegate(nullptr);
      }
}
