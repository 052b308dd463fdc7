// The picture preview: the picture's size, the stretched picture, a click that closes it.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPainter>

#include "FormScreenshot.h"
#include "tests/ui/forms/Frm_TestModal.h"
#include "ui/common/Frm_imagepreview.h"

TEST(ImagePreview, ShowsThePictureAtItsSizeAndAClickClosesIt) {
  QPixmap picture(300, 200);
  picture.fill(Qt::white);
  // The painter is a temporary that ends with the statement, so drawing on the picture is finished
  // before SetPicture receives it.
  QPainter(&picture).fillRect(20, 20, 100, 60, Qt::darkBlue);
  TfrmImagePreview f;
  f.SetPicture(picture);
  // Set before ShowModal, which blocks: the checks and the click run inside its loop.
  WhenModal([&](QWidget*) {
    EXPECT_EQ(f.imgPreview->size(), QSize(300, 200));
    EXPECT_TRUE(f.imgPreview->hasScaledContents());
    EXPECT_EQ(f.imgPreview->cursor().shape(), Qt::PointingHandCursor);
    SaveScreenshot(&f, "frmImagePreview");
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, f.imgPreview->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, f.imgPreview->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // A whole click is sent, press and release. It has to end the window, or ShowModal below would
    // never return mrOk.
    QApplication::sendEvent(f.imgPreview, &press);
    QApplication::sendEvent(f.imgPreview, &release);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
}
