/*
 * Checks that pictures are saved, loaded and decoded correctly, mainly by making them in memory
 * with Qt, encoding them and comparing the decoded pixels with Qt's own reader. Small helpers
 * produce the encoded bytes, and libjpeg is asked directly whether a saved file is progressive.
 * Refusals are checked for their side effects as well: an old file stays, an image passed to a
 * JPEG decoder keeps its pixels, and a failed load gives a reason.
 */
#include "common/Pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "FileTestUtil.h"
#include "TestEnvironment.h"
#include "platform/FileIO.h"

namespace {
struct TJpegInfo {
  // Stays false if the file cannot be opened or its header is not accepted, so callers test it
  // before the other fields.
  bool Read = false;
  bool Progressive = false;
  int Width = 0;
  int Height = 0;
};

TJpegInfo ReadJpegHeader(const std::string& path) {
  TJpegInfo info;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return info;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  // The standard error handler ends the process on a fatal error, so this helper expects a file
  // that libjpeg can parse.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
    info.Read = true;
    // Valid only after the header has been read; it is true when the data comes in more than one
    // scan, as in a progressive file.
    info.Progressive = jpeg_has_multiple_scans(&cinfo);
    info.Width = static_cast<int>(cinfo.image_width);
    info.Height = static_cast<int>(cinfo.image_height);
  }
  // Releases the decoder on both outcomes of the header read. libjpeg does not close the stream,
  // so that is done separately.
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return info;
}
}  // namespace

TEST(SaveImageAsJpeg, WritesAProgressiveJpeg) {
  std::string dir = MakeTestDir("jpeg");
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
    QImage image(37, 21, QImage::Format_RGB32);
    // Two flat halves keep their colours through every format, indexed included.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixelColor(x, y, x < 18 ? QColor(200, 40, 60) : QColor(30, 180, 220));
    image = image.convertToFormat(format);
    std::string path = dir + "/plan.jpg";
    ASSERT_TRUE(SaveImageAsJpeg(path, &image)) << format;
    TJpegInfo info = ReadJpegHeader(path);
    ASSERT_TRUE(info.Read) << format;
    EXPECT_TRUE(info.Progressive) << format;
    EXPECT_EQ(info.Width, 37);
    EXPECT_EQ(info.Height, 21);
    QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    // Both columns lie well away from the colour edge at 18, where JPEG loss would mix the halves.
    // The tolerance of 12 covers the remaining loss.
    for (int x : {4, 32}) {
      QColor want = image.pixelColor(x, 10), got = back.pixelColor(x, 10);
      EXPECT_NEAR(got.red(), want.red(), 12) << format;
      EXPECT_NEAR(got.green(), want.green(), 12) << format;
      EXPECT_NEAR(got.blue(), want.blue(), 12) << format;
    }
  }
}

TEST(SaveImageAsJpeg, RefusesMissingPicturesAndKeepsTheOldFileOnFailure) {
  std::string dir = MakeTestDir("jpegbad");
  PutFile(dir + "/plan.jpg", "old");
  QImage empty;
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/plan.jpg", nullptr));
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/plan.jpg", &empty));
  EXPECT_EQ(GetFile(dir + "/plan.jpg"), "old");
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  // The picture itself is valid here, so the missing folder alone causes the failure.
  EXPECT_FALSE(SaveImageAsJpeg(dir + "/no/such/folder/plan.jpg", &image));
}

namespace {

std::string Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

TEST(LoadImageFile, TheFirstSeeThroughPixelOfAPngGivesTheTransparentColour) {
  QImage picture(3, 2, QImage::Format_ARGB32);
  picture.fill(QColor(10, 20, 30, 255));
  // Two see-through pixels with different colours settle the search order. Row by row, (2, 0)
  // comes before (0, 1), so magenta is expected and not green.
  picture.setPixelColor(2, 0, QColor(255, 0, 255, 0));
  picture.setPixelColor(0, 1, QColor(0, 255, 0, 0));
  struct TCase {
    const char* Format;
    bool WantTransparent;
  } cases[] = {{"PNG", true}, {"BMP", false}, {"JPEG", false}};
  for (const TCase& c : cases) {
    QImage decoded;
    // The result structure points at the image that receives the pixels, so that image must
    // outlive the call.
    TLoadedImage loaded{&decoded};
    ASSERT_TRUE(LoadImageBytes(Encoded(picture, c.Format), loaded)) << c.Format << " " << loaded.Error;
    EXPECT_EQ(loaded.Transparent, c.WantTransparent) << c.Format;
    EXPECT_EQ(decoded.size(), QSize(3, 2));
    EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
    if (c.WantTransparent) {
      EXPECT_EQ(loaded.TransparentColour, 0x00FF00FFu);
    }
  }
  // A PNG whose pixels are all opaque must not report a transparent colour, even though its source
  // format has alpha.
  QImage opaque(2, 2, QImage::Format_ARGB32);
  opaque.fill(QColor(1, 2, 3, 255));
  QImage decoded;
  TLoadedImage loaded{&decoded};
  ASSERT_TRUE(LoadImageBytes(Encoded(opaque, "PNG"), loaded));
  EXPECT_FALSE(loaded.Transparent);
}

TEST(LoadImageFile, AGifsTransparentIndexGivesItsColour) {
  // The length of 43 is given because the data contains zero bytes, where a plain literal would
  // end.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\x10\x20\x30\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00"
      "\x01\x00\x00\x02\x02\x44\x01\x00;",
      43);
  QImage decoded;
  TLoadedImage loaded{&decoded};
  ASSERT_TRUE(LoadImageBytes(gif, loaded)) << loaded.Error;
  EXPECT_TRUE(loaded.Transparent);
  // Red is the lowest byte of the colour: the palette entry 10 20 30 becomes 0x00302010.
  EXPECT_EQ(loaded.TransparentColour, 0x00302010u);
}

TEST(LoadImageFile, BadFilesAreRefusedWithTheirReason) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const std::string jpeg = Encoded(picture, "JPEG");
  std::string png = Encoded(picture, "PNG");
  // The 8-byte signature, 8 bytes of chunk length and type and 13 bytes of header data put the
  // checksum at offset 29.
  png[29] = char(png[29] ^ 0x55);  // the header chunk's CRC
  std::string bmp = Encoded(picture, "BMP");
  // A BMP keeps its width at offset 18 and its height at 22. The header now claims 900 million
  // pixels over data for 1200, so the size must be refused.
  const int32_t huge = 30000;
  std::memcpy(&bmp[18], &huge, 4);
  std::memcpy(&bmp[22], &huge, 4);
  struct TCase {
    const char* What;
    std::string Bytes;
  } cases[] = {
      {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2)},
      {"PNG with a bad CRC", png},
      {"empty GIF", "GIF89a"},
      {"30000 x 30000 BMP", bmp},
      {"text", "hello, world"},
      {"nothing", ""},
  };
  for (const TCase& c : cases) {
    QImage decoded;
    TLoadedImage loaded{&decoded};
    EXPECT_FALSE(LoadImageBytes(c.Bytes, loaded)) << c.What;
    EXPECT_FALSE(loaded.Error.empty()) << c.What;
    EXPECT_TRUE(decoded.isNull()) << c.What;
  }
  QImage decoded;
  TLoadedImage loaded{&decoded};
  EXPECT_FALSE(LoadImageBytes("hello", loaded));
  EXPECT_EQ(loaded.Error, "not a picture");
  // The same structure is used again, so this also shows that a new failure replaces the earlier
  // reason.
  EXPECT_FALSE(LoadImageFile(MakeTestDir("load-image") + "/missing.png", loaded));
  EXPECT_EQ(loaded.Error, "the file does not exist");
}

// A picture with edges, gradients and colour in every channel, where any difference in the DCT,
// the upsampling or the colour conversion shows.
QImage Busy(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixelColor(x, y, QColor((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
  return image;
}

std::string JpegBytes(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  EXPECT_TRUE(image.save(&buffer, "JPG", quality));
  return bytes.toStdString();
}

TEST(DecodeColourJpeg, ColourJpegsComeOutAsQtsReaderGivesThem) {
  const std::string dir = MakeTestDir("colour-jpeg");
  std::vector<std::pair<std::string, std::string>> files;
  // Sizes form the outer loop and qualities the inner one, so index 7, used below for the cut
  // files, is 800x600 at quality 75.
  for (QSize size : {QSize(1, 1), QSize(37, 23), QSize(800, 600)})
    for (int quality : {30, 75, 100})
      files.emplace_back(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " q" +
                             std::to_string(quality),
                         JpegBytes(Busy(size.width(), size.height()), quality));
  const QImage busy = Busy(61, 33);
  ASSERT_TRUE(SaveImageAsJpeg(dir + "/progressive.jpg", &busy));
  std::string progressive;
  ASSERT_EQ(ReadWholeFile(dir + "/progressive.jpg", progressive), TReadResult::Ok);
  files.emplace_back("progressive", progressive);
  // Cut off in its pixels, libjpeg fills the rest; cut off in its tables, neither reader decodes it.
  const std::string& large = files[7].second;
  files.emplace_back("cut off in its pixels", large.substr(0, large.size() / 2));
  files.emplace_back("cut off in its tables", large.substr(0, 200));
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const QImage qt = QImage::fromData(QByteArray::fromStdString(bytes));
    // In 32 bits as Qt's reader gives them, and in 24 with the same pixels.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
      SCOPED_TRACE(int(format));
      QImage decoded;
      // Success must match Qt's: where Qt gives no image, the decoder has to refuse too, and there
      // are no pixels to compare.
      ASSERT_EQ(DecodeColourJpeg(bytes, decoded, format), !qt.isNull());
      if (qt.isNull()) continue;
      const QImage expected = format == QImage::Format_RGB32 ? qt : qt.convertToFormat(format);
      EXPECT_EQ(decoded.format(), expected.format());
      EXPECT_EQ(decoded, expected);
      // Comparing two QImages leaves out their resolution, so it is checked separately.
      EXPECT_EQ(decoded.dotsPerMeterX(), qt.dotsPerMeterX());
      EXPECT_EQ(decoded.dotsPerMeterY(), qt.dotsPerMeterY());
    }
  }
}

// A row is grey only when no byte of any pixel differs from the pixel's others, wherever it lies.
TEST(GreyRow, AnyByteOfColourMakesTheRowColoured) {
  // Widths up to 40 cover every remainder of sixteen, with and without full blocks before it, so
  // both block-wise and leftover pixels are tested.
  for (int width = 1; width <= 40; ++width) {
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<unsigned char>(x * 37);
    EXPECT_TRUE(GreyRow(row.data(), width)) << width;
    for (std::size_t at = 0; at < row.size(); ++at) {
      std::vector<unsigned char> coloured = row;
      // Flipping the lowest bit is the smallest possible difference, and it is tried in every byte
      // of the row.
      coloured[at] ^= 1;
      EXPECT_FALSE(GreyRow(coloured.data(), width)) << width << " " << at;
    }
  }
}

// A drawing saved in colour has no colour in any pixel: it is kept in 8 bits, its pixels those of
// Qt's reader; a picture with colour anywhere, even in its last row only, in 24.
TEST(DecodeJpegToKeep, AColourlessPictureIsKeptGreyAndAnyOtherInColour) {
  // White, black and (90, 90, 90) have equal channels, so the picture is colourless although it is
  // held and encoded as colour.
  auto drawing = [](int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 30; ++i) p.drawRect(i * 9 % width, i * 7 % height, width / 3, height / 4);
    p.fillRect(0, 0, width / 5, height / 5, QColor(90, 90, 90));
    return image;
  };
  // Takes the image by value, so the plan passed in stays colourless for the other cases.
  auto colouredAt = [](QImage image, int y) {
    for (int x = 0; x < image.width(); ++x) image.setPixelColor(x, y, QColor(200, 30, 40));
    return image;
  };
  const QImage plan = drawing(300, 200);
  std::vector<std::pair<std::string, QImage>> cases = {
      {"a drawing", plan},
      {"a drawing of one pixel", drawing(1, 1)},
      {"colour in the last row", colouredAt(plan, 199)},
      {"colour in the middle", colouredAt(plan, 100)},
      {"colour in the first row", colouredAt(plan, 0)},
      {"colour everywhere", Busy(123, 45)},
  };
  // One pixel of colour, at each place in a row's blocks of sixteen.
  for (int x = 96; x < 112; ++x) {
    // 96 is 6 x 16, so the sixteen columns from there fill one whole block.
    QImage dot = plan;
    dot.setPixelColor(x, 50, QColor(255, 0, 0));
    cases.emplace_back("colour at " + std::to_string(x), dot);
  }
  for (const auto& [what, picture] : cases) {
    SCOPED_TRACE(what);
    const std::string bytes = JpegBytes(picture, 75);
    const QImage qt = QImage::fromData(QByteArray::fromStdString(bytes));
    // Confirms that JPEG loss neither added colour to a drawing nor removed it elsewhere, before
    // the kept format is judged by Qt's result.
    EXPECT_EQ(qt.allGray(), what.starts_with("a drawing"));
    QImage decoded;
    ASSERT_TRUE(DecodeJpegToKeep(bytes, decoded));
    EXPECT_EQ(decoded.format(), qt.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // Widening to 32 bits lets the 8-bit and 24-bit results be compared with Qt's pixels directly.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), qt);
    EXPECT_EQ(decoded.dotsPerMeterX(), qt.dotsPerMeterX());
  }
  // What DecodeColourJpeg leaves to the caller, this does too.
  QImage untouched(2, 2, QImage::Format_RGB32);
  untouched.fill(Qt::red);
  for (const std::string& bytes : {JpegBytes(plan.convertToFormat(QImage::Format_Grayscale8), 75), std::string("x"),
                                   JpegBytes(plan, 75).substr(0, 200)}) {
    // A fresh red copy for each input shows that a refusal leaves the caller's image as it was.
    QImage image = untouched;
    EXPECT_FALSE(DecodeJpegToKeep(bytes, image));
    EXPECT_EQ(image, untouched);
  }
}

TEST(DecodeColourJpeg, OtherPicturesAreLeftToTheCaller) {
  QImage grey = Busy(20, 10).convertToFormat(QImage::Format_Grayscale8);
  std::string exif = JpegBytes(Busy(20, 10), 75);
  const std::string app1 = std::string("\xFF\xE1\x00\x10", 4) + std::string("Exif\0\0MM\0*\0\0\0\x08", 14);
  // The segment goes right after the two-byte start marker. Its length field of 0x0010 counts
  // itself and the 14 bytes that follow.
  exif.insert(2, app1);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(Busy(4, 4).save(&buffer, "PNG"));
  const std::pair<const char*, std::string> cases[] = {
      {"grey", JpegBytes(grey, 75)},
      {"exif", exif},
      {"png", png.toStdString()},
      {"a JPEG's start and nothing else", std::string("\xFF\xD8\xFF", 3)},
      {"nothing", ""},
  };
  for (const auto& [what, bytes] : cases) {
    QImage untouched(2, 2, QImage::Format_RGB32);
    untouched.fill(Qt::red);
    QImage image = untouched;
    EXPECT_FALSE(DecodeColourJpeg(bytes, image)) << what;
    EXPECT_EQ(image, untouched) << what;
  }
  // A format it does not decode into is left to the caller too.
  QImage image;
  // The same bytes can be decoded into other formats, so only the requested format explains this
  // refusal.
  EXPECT_FALSE(DecodeColourJpeg(JpegBytes(Busy(20, 10), 75), image, QImage::Format_ARGB32));
  EXPECT_TRUE(image.isNull());
}

}  // namespace
