/*
 * Decodes image bytes held in memory into a straight-RGBA pixel store. KitDecodeImage chooses a
 * decoder from the leading signature: PNG, JPEG and TIFF go to their libraries, and anything else
 * goes to stb. Each library reads through callbacks over the byte buffer. Dimensions pass
 * CheckSize before any pixel allocation, and library errors become a prefixed reason string.
 * libpng and libjpeg report failure by longjmp, so state that must survive the jump lives on the
 * heap and is freed afterwards, and out is assigned only on success.
 */
#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "kit/render/kit_image_codec.h"
#include "kit/render/kit_render_objects.h"

// stb_image's decoders (BMP, TGA, GIF), in kit_image_stb.cpp.
bool KitDecodeWithStb(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason);

namespace {

// Wraps KitImageSizeAllowed and fills reason with the refused dimensions when it fails.
bool CheckSize(int64_t w, int64_t h, std::string& reason) {
  if (KitImageSizeAllowed(w, h)) return true;
  reason = "size " + std::to_string(w) + "x" + std::to_string(h) + " refused";
  return false;
}

// ---- PNG ----------------------------------------------------------------
struct PngSource {
  const uint8_t* bytes;
  size_t count;
  size_t pos;
};

// pos only ever advances by at most the bytes remaining, so count - pos cannot wrap; a short read
// leaves through png_error's jump rather than returning.
void PngRead(png_structp png, png_bytep data, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > src->count - src->pos) png_error(png, "truncated file");
  std::memcpy(data, src->bytes + src->pos, length);
  src->pos += length;
}

// The error pointer is the reason string handed to png_create_read_struct; after storing the
// message, control jumps back to the setjmp in DecodePng.
void PngError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  if (reason) *reason = std::string("PNG: ") + message;
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

bool DecodePng(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason) {
  PngSource src{bytes, count, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, PngError, PngWarning);
  // Comma expression: it sets reason and then returns false.
  if (!png) return reason = "PNG: out of memory", false;
  png_infop info = png_create_info_struct(png);
  // Kept outside the jump's reach: everything written after setjmp is
  // accessed only through these pointers.
  KitPixelStore* pixels = new KitPixelStore();
  std::vector<png_bytep>* rows = new std::vector<png_bytep>();
  // volatile keeps the flag's value defined when control returns through longjmp.
  volatile bool ok = false;
  // If the info struct failed to allocate, decoding is skipped, and the destroy call below still
  // releases the read struct.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    // libpng refuses oversized dimensions itself, and each ancillary chunk is capped at 8 MiB.
    png_set_user_limits(png, kKitMaxImageSide, kKitMaxImageSide);
    png_set_chunk_malloc_max(png, 8 * 1024 * 1024);
    png_set_read_fn(png, &src, PngRead);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (CheckSize(w, h, reason)) {
      // Straight conversions only: no gamma, no colour profile.
      png_set_expand(png);
      png_set_scale_16(png);
      png_set_gray_to_rgb(png);
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
      png_set_interlace_handling(png);
      png_read_update_info(png, info);
      // Confirms the conversions really produce four bytes per pixel before libpng writes into the
      // store's rows.
      if (png_get_rowbytes(png, info) == static_cast<size_t>(w) * 4) {
        pixels->Resize(static_cast<int>(w), static_cast<int>(h));
        rows->resize(h);
        for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = pixels->Row(static_cast<int>(y));
        png_read_image(png, rows->data());
        ok = true;
      } else {
        reason = "PNG: unexpected pixel layout";
      }
    }
  }
  // Runs on success, refusal and jump alike, so the library state is always released.
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  if (ok) out = std::move(*pixels);
  delete pixels;
  delete rows;
  return ok;
}

// ---- JPEG ---------------------------------------------------------------
struct JpegError {
  // base comes first so the jpeg_error_mgr pointer libjpeg holds can be cast back to the whole
  // struct in JpegFail.
  jpeg_error_mgr base;
  jmp_buf jump;
  std::string* reason;
};

// Formats libjpeg's message into reason, then jumps back to DecodeJpeg's setjmp; it never returns
// to libjpeg.
void JpegFail(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  char message[JMSG_LENGTH_MAX];
  cinfo->err->format_message(cinfo, message);
  *err->reason = std::string("JPEG: ") + message;
  longjmp(err->jump, 1);
}
// Warnings and trace messages are dropped.
void JpegQuiet(j_common_ptr, int) {}

bool DecodeJpeg(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason) {
  // Heap-allocated for the same reason as the PNG state: it must stay valid across the longjmp.
  jpeg_decompress_struct* cinfo = new jpeg_decompress_struct();
  JpegError* err = new JpegError();
  KitPixelStore* pixels = new KitPixelStore();
  std::vector<uint8_t>* line = new std::vector<uint8_t>();
  volatile bool ok = false;
  cinfo->err = jpeg_std_error(&err->base);
  err->base.error_exit = JpegFail;
  err->base.emit_message = JpegQuiet;
  err->reason = &reason;
  if (setjmp(err->jump) == 0) {
    jpeg_create_decompress(cinfo);
    // Caps libjpeg's working memory at 512 MiB.
    cinfo->mem->max_memory_to_use = 512L * 1024 * 1024;
    jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(count));
    jpeg_read_header(cinfo, TRUE);
    if (CheckSize(cinfo->image_width, cinfo->image_height, reason)) {
      // CMYK and YCCK are decoded as CMYK and converted per row below; any other colour space is
      // written straight into the store's rows as RGBA.
      const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
      cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
      jpeg_start_decompress(cinfo);
      const int w = static_cast<int>(cinfo->output_width), h = static_cast<int>(cinfo->output_height);
      pixels->Resize(w, h);
      line->resize(static_cast<size_t>(w) * 4);
      // Adobe writes CMYK inverted; others store it plainly.
      const bool inverted = cinfo->saw_Adobe_marker;
      while (cinfo->output_scanline < cinfo->output_height) {
        const int y = static_cast<int>(cinfo->output_scanline);
        JSAMPROW row = cmyk ? line->data() : pixels->Row(y);
        jpeg_read_scanlines(cinfo, &row, 1);
        if (cmyk) {
          uint8_t* dst = pixels->Row(y);
          for (int x = 0; x < w; ++x) {
            int c = (*line)[x * 4], m = (*line)[x * 4 + 1], yy = (*line)[x * 4 + 2], k = (*line)[x * 4 + 3];
            // After this, c, m and yy are the complements of the inks, so R = c * k / 255. For
            // example, c = 255 and k = 128 give (32640 + 127) / 255 = 128.
            if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
            dst[x * 4] = static_cast<uint8_t>((c * k + 127) / 255);
            dst[x * 4 + 1] = static_cast<uint8_t>((m * k + 127) / 255);
            dst[x * 4 + 2] = static_cast<uint8_t>((yy * k + 127) / 255);
            dst[x * 4 + 3] = 255;
          }
        }
      }
      jpeg_finish_decompress(cinfo);
      ok = true;
    }
  }
  jpeg_destroy_decompress(cinfo);
  if (ok) out = std::move(*pixels);
  delete pixels;
  delete line;
  delete err;
  delete cinfo;
  return ok;
}

// ---- TIFF ---------------------------------------------------------------
struct TiffSource {
  const uint8_t* bytes;
  toff_t count;
  toff_t pos;
};

// A negative size, or a position that a seek placed past the end, reads nothing; otherwise the
// read copies at most the bytes remaining, which may be fewer than asked.
tsize_t TiffRead(thandle_t h, tdata_t data, tsize_t size) {
  auto* src = static_cast<TiffSource*>(h);
  if (size < 0 || src->pos > src->count) return 0;
  const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), src->count - src->pos);
  std::memcpy(data, src->bytes + src->pos, static_cast<size_t>(n));
  src->pos += n;
  return static_cast<tsize_t>(n);
}
// The file is opened read-only, so writes always report zero bytes.
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }
// The new position may lie beyond count, and later reads then return 0. Only an offset that would
// wrap past UINT64_MAX is refused.
toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* src = static_cast<TiffSource*>(h);
  toff_t base = whence == SEEK_CUR ? src->pos : whence == SEEK_END ? src->count : 0;
  if (off > UINT64_MAX - base) return static_cast<toff_t>(-1);
  src->pos = base + off;
  return src->pos;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TiffSource*>(h)->count; }
// Returning 0 declines mapping, so libtiff reads through TiffRead.
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

// libtiff hands over its messages as a printf format and arguments.
[[gnu::format(printf, 4, 0)]] int TiffMessage(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  // Each error overwrites the previous one, so message holds the latest, truncated to 255
  // characters.
  if (user) {
    char message[256];
    vsnprintf(message, sizeof message, fmt, ap);
    *static_cast<std::string*>(user) = std::string("TIFF: ") + message;
  }
  return 1;
}
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

bool DecodeTiff(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason) {
  TiffSource src{bytes, count, 0};
  std::string message;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  // The largest single allocation is capped at 64 MiB; errors go to message and warnings are
  // dropped. The options are freed right after the open.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, 64 * 1024 * 1024);
  TIFFOpenOptionsSetErrorHandlerExtR(options, TiffMessage, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
  TIFF* tif = TIFFClientOpenExt("memory", "rm", &src, TiffRead, TiffWrite, TiffSeek, TiffClose,
                                TiffSize, TiffMap, TiffUnmap, options);
  TIFFOpenOptionsFree(options);
  if (!tif) {
    reason = message.empty() ? "TIFF: cannot open" : message;
    return false;
  }
  volatile bool ok = false;
  // If a tag is missing, its size stays 0 and CheckSize refuses it, because both sides must be
  // positive.
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (CheckSize(w, h, reason)) {
    KitPixelStore pixels;
    pixels.Resize(static_cast<int>(w), static_cast<int>(h));
    // ABGR words on a little-endian machine are the bytes R, G, B, A.
    if (TIFFReadRGBAImageOriented(tif, w, h, reinterpret_cast<uint32_t*>(pixels.pixels.data()),
                                  ORIENTATION_TOPLEFT, 0)) {
      // The RGBA interface hands out premultiplied colour; images keep
      // straight alpha, so divide it back out (rounded).
      for (size_t i = 0; i < pixels.pixels.size(); i += 4) {
        // Fully transparent and fully opaque pixels need no division. For example, premultiplied
        // 64 at a = 128 gives (16320 + 64) / 128 = 128.
        const int a = pixels.pixels[i + 3];
        if (a == 255 || a == 0) continue;
        for (int c = 0; c < 3; ++c) {
          pixels.pixels[i + c] = static_cast<uint8_t>(std::min(255, (pixels.pixels[i + c] * 255 + a / 2) / a));
        }
      }
      out = std::move(pixels);
      ok = true;
    } else {
      reason = message.empty() ? "TIFF: cannot read the pixels" : message;
    }
  }
  // Reached on every path after a successful open.
  TIFFClose(tif);
  return ok;
}

}  // namespace

bool KitDecodeImage(const uint8_t* bytes, size_t count, KitPixelStore& out, std::string& reason) {
  // Four bytes cover the JPEG and TIFF signatures; PNG's eight are checked against count
  // separately.
  if (!bytes || count < 4) {
    reason = "not an image";
    return false;
  }
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (count >= 8 && std::memcmp(bytes, kPng, 8) == 0) return DecodePng(bytes, count, out, reason);
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, count, out, reason);
  // TIFF begins "II" for little-endian or "MM" for big-endian, followed by 42 in that byte order.
  if ((bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
      (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42)) {
    return DecodeTiff(bytes, count, out, reason);
  }
  // Any other signature is left to stb, which sets its own reason.
  return KitDecodeWithStb(bytes, count, out, reason);
}
