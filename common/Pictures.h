#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include <QImage>

class QImage;

// Saves the picture as a progressive JPEG of quality 70, replacing the file through a temporary
// one. False for a null or empty picture and when encoding or writing fails (the old file stays).
bool SaveImageAsJpeg(const std::string& path, const QImage* image);

// A picture file decoded for the plans: the bitmap (32 bits a pixel, opaque) and, for PNG and GIF,
// the colour of the first pixel whose alpha is 0 (0x00BBGGRR) as the transparent colour.
struct TLoadedImage {
  QImage* Image = nullptr;  // set by the loader's caller; filled on success
  bool Transparent = false;
  uint32_t TransparentColour = 0;
  // Why the file was not loaded, for the caller's message.
  std::string Error;
};
// The largest side decoded; a header claiming more is refused before any pixel is read.
inline constexpr int kMaxDecodedSide = 8192;
// Decodes a BMP, JPEG, PNG or GIF file. False with Error for a missing file, bytes of none of
// those formats ("not a picture"), a truncated or damaged file and a picture over the limit.
bool LoadImageFile(const std::string& path, TLoadedImage& target);
bool LoadImageBytes(const std::string& bytes, TLoadedImage& target);

// Decodes a JPEG of colour samples (YCbCr or RGB, baseline or progressive, without an Exif block)
// straight into a 32-bit opaque picture, pixel for pixel as Qt's own reader decodes it but
// without its 24-bit copy; with format RGB888 into 24 bits a pixel, for a picture kept long (a
// quarter less memory, the same pixels). False, image untouched, for any other JPEG (grey, CMYK,
// Exif, larger than Qt reads), for bytes that are no JPEG and for another format: the caller
// decodes those as before.
bool DecodeColourJpeg(std::string_view bytes, QImage& image, QImage::Format format = QImage::Format_RGB32);
// As DecodeColourJpeg into RGB888, for a picture kept long, but a picture in which every pixel is
// grey (red, green and blue equal, as a drawing saved in colour gives them) comes out in
// Grayscale8: a third of the memory, the same pixels.
bool DecodeJpegToKeep(std::string_view bytes, QImage& image);
// Whether red, green and blue are equal in each of the width pixels of row (three bytes each).
bool GreyRow(const unsigned char* row, int width);
