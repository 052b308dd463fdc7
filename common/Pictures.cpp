#include "common/Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <jpeglib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/FileIO.h"
#include "platform/Log.h"

namespace {

constexpr int kJpegQuality = 70;

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<TJpegError*>(info->err);
  std::longjmp(err->Jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

// libjpeg's standard manager with its exit turned into the long jump and its warnings silenced.
jpeg_error_mgr* JumpingErrors(TJpegError& err) {
  jpeg_std_error(&err.Manager);
  err.Manager.error_exit = OnJpegError;
  err.Manager.output_message = OnJpegMessage;
  return &err.Manager;
}

// Encodes tightly packed RGB rows. Only plain C objects live in this frame, because libjpeg
// reports errors by a long jump back into it.
bool EncodeRgb(const unsigned char* rgb, int width, int height, int stride, unsigned char** out,
               unsigned long* outSize) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  cinfo.err = JumpingErrors(err);
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  cinfo.dct_method = JDCT_IFAST;
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool SaveImageAsJpeg(const std::string& path, const QImage* image) {
  if (!image || image->isNull()) return false;
  QImage rgb = image->convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return false;
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  bool encoded = EncodeRgb(rgb.constBits(), rgb.width(), rgb.height(), static_cast<int>(rgb.bytesPerLine()), &jpeg,
                           &size);
  bool ok = false;
  std::string error;
  if (encoded && jpeg) ok = WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(jpeg), size), &error);
  std::free(jpeg);
  if (!ok) DebugOut("{OXR} SaveImageAsJpeg " + (encoded ? error : std::string("cannot encode the picture")));
  return ok;
}

namespace {

enum class TPictureFormat { None, Bmp, Jpeg, Png, Gif };

TPictureFormat SniffFormat(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TPictureFormat::Png;
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) return TPictureFormat::Jpeg;
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return TPictureFormat::Bmp;
  if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return TPictureFormat::Gif;
  return TPictureFormat::None;
}

const char* FormatName(TPictureFormat f) {
  switch (f) {
    case TPictureFormat::Bmp: return "bmp";
    case TPictureFormat::Jpeg: return "jpeg";
    case TPictureFormat::Png: return "png";
    case TPictureFormat::Gif: return "gif";
    default: return "";
  }
}

// libjpeg fills a cut-off file with grey and only warns; a JPEG must end with its end marker.
bool JpegComplete(std::string_view b) {
  size_t end = b.size();
  while (end > 2 && b[end - 1] == '\0') --end;
  return end >= 4 && uint8_t(b[end - 2]) == 0xFF && uint8_t(b[end - 1]) == 0xD9;
}

}  // namespace

namespace {

// What decides whether a JPEG takes the straight path, read from its header.
struct TJpegHeader {
  int Width = 0, Height = 0;
  int DotsPerMeterX = 0, DotsPerMeterY = 0;
};

bool HasExif(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 4 && std::memcmp(m->data, "Exif", 4) == 0) return true;
  return false;
}

// Only plain C objects live in these two frames, as libjpeg reports errors by a long jump.
bool ReadColourJpegHeader(const unsigned char* data, std::size_t size, TJpegHeader& header) {
  jpeg_decompress_struct info;
  TJpegError err;
  info.err = JumpingErrors(err);
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  const bool colour = info.num_components == 3 &&
                      (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) && !HasExif(info);
  header.Width = static_cast<int>(info.image_width);
  header.Height = static_cast<int>(info.image_height);
  // As Qt's reader sets them from the JFIF density.
  if (info.density_unit == 1) {
    header.DotsPerMeterX = int(100. * info.X_density / 2.54);
    header.DotsPerMeterY = int(100. * info.Y_density / 2.54);
  } else if (info.density_unit == 2) {
    header.DotsPerMeterX = int(100. * info.X_density);
    header.DotsPerMeterY = int(100. * info.Y_density);
  }
  jpeg_destroy_decompress(&info);
  return colour;
}

// Decodes the rows one after another in the colour space given, each read by readRow(info), which
// returns false to stop; false when the picture is not of the size and components expected or
// libjpeg fails. Only plain C objects live in this frame and readRow's, as libjpeg reports errors by
// a long jump.
template <class ReadRow>
bool DecodeJpegScanlines(const unsigned char* data, std::size_t size, J_COLOR_SPACE space, int width, int height,
                         int components, ReadRow&& readRow) {
  jpeg_decompress_struct info;
  TJpegError err;
  info.err = JumpingErrors(err);
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = space;
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;
  jpeg_start_decompress(&info);
  bool ok = static_cast<int>(info.output_width) == width && static_cast<int>(info.output_height) == height &&
            info.output_components == components;
  while (ok && info.output_scanline < info.output_height) ok = readRow(info);
  if (ok) jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return ok;
}

// Decodes into rows of blue, green, red and 0xFF (RGB32 as it lies in memory on this platform) or,
// with three bytes a pixel, of red, green and blue (RGB888).
bool DecodeJpegRows(const unsigned char* data, std::size_t size, unsigned char* bits, std::ptrdiff_t bytesPerLine,
                    int width, int height, bool threeBytes) {
  return DecodeJpegScanlines(data, size, threeBytes ? JCS_EXT_RGB : JCS_EXT_BGRA, width, height, threeBytes ? 3 : 4,
                             [&](jpeg_decompress_struct& info) {
                               JSAMPROW row = bits + static_cast<std::ptrdiff_t>(info.output_scanline) * bytesPerLine;
                               jpeg_read_scanlines(&info, &row, 1);
                               return true;
                             });
}

// Where a picture decoded grey so far goes on in colour: the caller makes the 24-bit picture.
struct TColourTarget {
  unsigned char* (*Make)(void* context, std::ptrdiff_t* bytesPerLine);
  void* Context;
};

// Decodes rows of red, green and blue through row (three bytes a pixel, width of them) and keeps
// each as one byte a pixel in grey while red, green and blue are equal in every pixel; at the first
// row that has a colour it asks colour for the 24-bit picture, widens the grey rows into it and
// decodes the rest there. Sets *coloured when it did.
bool DecodeJpegRowsGreyFirst(const unsigned char* data, std::size_t size, unsigned char* grey,
                             std::ptrdiff_t greyBytesPerLine, unsigned char* row, int width, int height,
                             TColourTarget colour, bool* coloured) {
  *coloured = false;
  unsigned char* bits = nullptr;
  std::ptrdiff_t bytesPerLine = 0;
  return DecodeJpegScanlines(data, size, JCS_EXT_RGB, width, height, 3, [&](jpeg_decompress_struct& info) {
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW target = bits ? bits + y * bytesPerLine : row;
    jpeg_read_scanlines(&info, &target, 1);
    if (bits) return true;
    if (GreyRow(row, width)) {
      unsigned char* g = grey + y * greyBytesPerLine;
      for (int x = 0; x < width; ++x) g[x] = row[3 * x + 1];
      return true;
    }
    bits = colour.Make(colour.Context, &bytesPerLine);
    if (!bits) return false;
    *coloured = true;
    for (int done = 0; done < y; ++done) {
      const unsigned char* from = grey + done * greyBytesPerLine;
      unsigned char* to = bits + done * bytesPerLine;
      for (int x = 0; x < width; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
    }
    std::memcpy(bits + y * bytesPerLine, row, static_cast<std::size_t>(width) * 3);
    return true;
  });
}

}  // namespace

bool DecodeColourJpeg(std::string_view bytes, QImage& image, QImage::Format format) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 is taken as blue, green, red, alpha in memory");
  // Qt's reader refuses pictures over its allocation limit; those go its way and fail there.
  constexpr qsizetype kQtReadLimit = qsizetype(256) << 20;
  if ((format != QImage::Format_RGB32 && format != QImage::Format_RGB888) || SniffFormat(bytes) != TPictureFormat::Jpeg)
    return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  TJpegHeader header;
  if (!ReadColourJpegHeader(data, bytes.size(), header) || header.Width <= 0 || header.Height <= 0 ||
      qsizetype(header.Width) * header.Height * 4 > kQtReadLimit)
    return false;
  QImage decoded(header.Width, header.Height, format);
  if (decoded.isNull() || !DecodeJpegRows(data, bytes.size(), decoded.bits(), decoded.bytesPerLine(), header.Width,
                                          header.Height, format == QImage::Format_RGB888))
    return false;
  if (header.DotsPerMeterX > 0) decoded.setDotsPerMeterX(header.DotsPerMeterX);
  if (header.DotsPerMeterY > 0) decoded.setDotsPerMeterY(header.DotsPerMeterY);
  image = std::move(decoded);
  return true;
}

bool GreyRow(const unsigned char* row, int width) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 3;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Each byte against the next, in blocks of 48 bytes (16 pixels): only the pairs within a
  // pixel count, those that start at a byte i with i mod 3 other than 2.
  constexpr int kPairs[3] = {0xB6DB, 0xDB6D, 0x6DB6};
  for (; i + 49 <= bytes; i += 48)
    for (int k = 0; k < 3; ++k) {
      const auto* at = reinterpret_cast<const __m128i*>(row + i + 16 * k);
      const __m128i a = _mm_loadu_si128(at);
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 16 * k + 1));
      if ((~_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)) & kPairs[k]) != 0) return false;
    }
#endif
  for (; i < bytes; i += 3)
    if (row[i] != row[i + 1] || row[i + 1] != row[i + 2]) return false;
  return true;
}

bool DecodeJpegToKeep(std::string_view bytes, QImage& image) {
  constexpr qsizetype kQtReadLimit = qsizetype(256) << 20;
  if (SniffFormat(bytes) != TPictureFormat::Jpeg) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  TJpegHeader header;
  if (!ReadColourJpegHeader(data, bytes.size(), header) || header.Width <= 0 || header.Height <= 0 ||
      qsizetype(header.Width) * header.Height * 4 > kQtReadLimit)
    return false;
  QImage grey(header.Width, header.Height, QImage::Format_Grayscale8);
  if (grey.isNull()) return false;
  std::vector<unsigned char> row(static_cast<std::size_t>(header.Width) * 3);
  struct TContext {
    int Width, Height;
    QImage Colour;
  } context{header.Width, header.Height, {}};
  const TColourTarget colour{[](void* c, std::ptrdiff_t* bytesPerLine) -> unsigned char* {
                               auto& ctx = *static_cast<TContext*>(c);
                               ctx.Colour = QImage(ctx.Width, ctx.Height, QImage::Format_RGB888);
                               if (ctx.Colour.isNull()) return nullptr;
                               *bytesPerLine = ctx.Colour.bytesPerLine();
                               return ctx.Colour.bits();
                             },
                             &context};
  bool coloured = false;
  if (!DecodeJpegRowsGreyFirst(data, bytes.size(), grey.bits(), grey.bytesPerLine(), row.data(), header.Width,
                               header.Height, colour, &coloured))
    return false;
  QImage decoded = coloured ? std::move(context.Colour) : std::move(grey);
  if (header.DotsPerMeterX > 0) decoded.setDotsPerMeterX(header.DotsPerMeterX);
  if (header.DotsPerMeterY > 0) decoded.setDotsPerMeterY(header.DotsPerMeterY);
  image = std::move(decoded);
  return true;
}

bool LoadImageBytes(const std::string& bytes, TLoadedImage& target) {
  target.Transparent = false;
  target.TransparentColour = 0;
  target.Error.clear();
  const TPictureFormat format = SniffFormat(bytes);
  if (format == TPictureFormat::None) {
    target.Error = "not a picture";
    return false;
  }
  if (format == TPictureFormat::Jpeg && !JpegComplete(bytes)) {
    target.Error = "the JPEG file is cut off";
    return false;
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FormatName(format));
  reader.setAutoTransform(false);
  const QSize claimed = reader.size();
  if (claimed.width() > kMaxDecodedSide || claimed.height() > kMaxDecodedSide) {
    target.Error = "the picture is larger than " + std::to_string(kMaxDecodedSide) + " x " + std::to_string(kMaxDecodedSide);
    return false;
  }
  QImage decoded;
  if (!reader.read(&decoded) || decoded.isNull()) {
    target.Error = reader.errorString().toStdString();
    if (target.Error.empty()) target.Error = "the picture cannot be decoded";
    return false;
  }
  if (decoded.width() > kMaxDecodedSide || decoded.height() > kMaxDecodedSide) {
    target.Error = "the picture is larger than " + std::to_string(kMaxDecodedSide) + " x " + std::to_string(kMaxDecodedSide);
    return false;
  }
  if (format == TPictureFormat::Png || format == TPictureFormat::Gif) {
    const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height() && !target.Transparent; ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x)
        if (qAlpha(row[x]) == 0) {
          target.Transparent = true;
          target.TransparentColour = uint32_t(qRed(row[x])) | uint32_t(qGreen(row[x])) << 8 | uint32_t(qBlue(row[x])) << 16;
          break;
        }
    }
  }
  if (target.Image) *target.Image = decoded.convertToFormat(QImage::Format_RGB32);
  return true;
}

bool LoadImageFile(const std::string& path, TLoadedImage& target) {
  std::string bytes;
  // A file larger than any picture the limit allows is not read whole.
  const TReadResult read = ReadWholeFile(path, bytes, uint64_t(kMaxDecodedSide) * kMaxDecodedSide * 4 + 65536);
  if (read != TReadResult::Ok) {
    target.Error = read == TReadResult::Missing ? "the file does not exist" : read == TReadResult::TooLarge ? "the file is too large" : "the file cannot be read";
    return false;
  }
  return LoadImageBytes(bytes, target);
}
