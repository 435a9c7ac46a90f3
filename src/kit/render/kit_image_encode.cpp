/*
 * Encodes 8-bit four-byte-per-pixel rows, held in memory, into PNG (through libpng) or JPEG
 * (through libjpeg) bytes. Each encoder installs an error handler that longjmps back to a setjmp
 * in the encoder, so any library error skips the rest of the encode and lands in the shared
 * cleanup with the success flag still false. `out` is only written when the whole encode
 * succeeded.
 */
#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "kit/render/kit_image_codec.h"

namespace {

// libpng write callback: appends each encoded chunk to the vector given as the io pointer, so the
// whole file builds up in memory.
void PngWriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Everything already lives in the vector, so there is nothing to flush.
void PngFlush(png_structp) {}
// libpng error handlers must not return, so this jumps back to the setjmp in KitEncodePng.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are dropped.
void PngQuiet(png_structp, png_const_charp) {}

// `base` comes first so the `cinfo->err` pointer, which points at it, can be cast back to the
// whole struct to reach `jump`.
struct JpegError {
  jpeg_error_mgr base;
  jmp_buf jump;
};
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

}  // namespace

// Rows are `stride` bytes apart with 4 bytes per pixel. withAlpha writes RGBA, otherwise RGB with
// each pixel's fourth byte dropped. `level` is clamped to 0..9.
bool KitEncodePng(const uint8_t* pixels, int width, int height, int stride, bool withAlpha,
                  int level, std::vector<uint8_t>& out) {
  if (width <= 0 || height <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t>* bytes = new std::vector<uint8_t>();
  std::vector<uint8_t>* line = new std::vector<uint8_t>(static_cast<size_t>(width) * 4);
  // Volatile because it is set after setjmp; a non-volatile local changed there has no reliable
  // value after a longjmp.
  volatile bool ok = false;
  // setjmp returns 0 on the first pass. After PngFail jumps it returns nonzero, and control goes
  // straight to cleanup with ok false.
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, bytes, PngWriteBytes, PngFlush);
    png_set_compression_level(png, std::clamp(level, 0, 9));
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = pixels + static_cast<ptrdiff_t>(y) * stride;
      if (withAlpha) {
        std::memcpy(line->data(), src, static_cast<size_t>(width) * 4);
      } else {
        // Packs RGB from RGBA; for example, x = 2 copies source bytes 8..10 to line bytes 6..8.
        for (int x = 0; x < width; ++x) std::memcpy(line->data() + x * 3, src + x * 4, 3);
      }
      png_write_row(png, line->data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  // Reached on success and on error alike; on error `out` keeps its old contents.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  if (ok) out = std::move(*bytes);
  delete bytes;
  delete line;
  return ok;
}

// Input is read as RGBA with the fourth byte ignored; quality is clamped to 1..100.
bool KitEncodeJpeg(const uint8_t* pixels, int width, int height, int stride, int quality,
                   bool subsample, std::vector<uint8_t>& out) {
  if (width <= 0 || height <= 0) return false;
  jpeg_compress_struct* cinfo = new jpeg_compress_struct();
  JpegError* err = new JpegError();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  volatile bool ok = false;
  cinfo->err = jpeg_std_error(&err->base);
  err->base.error_exit = JpegFail;
  if (setjmp(err->jump) == 0) {
    jpeg_create_compress(cinfo);
    jpeg_mem_dest(cinfo, &buffer, &size);
    cinfo->image_width = static_cast<JDIMENSION>(width);
    cinfo->image_height = static_cast<JDIMENSION>(height);
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, std::clamp(quality, 1, 100), TRUE);
    // Chroma 2 x 2 subsampled, or every component at full resolution.
    const int factor = subsample ? 2 : 1;
    // Component 0 is luminance. Giving it factor 2 while the chroma components keep 1 halves
    // chroma resolution both ways.
    cinfo->comp_info[0].h_samp_factor = factor;
    cinfo->comp_info[0].v_samp_factor = factor;
    cinfo->comp_info[1].h_samp_factor = cinfo->comp_info[1].v_samp_factor = 1;
    cinfo->comp_info[2].h_samp_factor = cinfo->comp_info[2].v_samp_factor = 1;
    jpeg_start_compress(cinfo, TRUE);
    // next_scanline advances by one per written row, and each row pointer is derived from it.
    while (cinfo->next_scanline < cinfo->image_height) {
      JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<ptrdiff_t>(cinfo->next_scanline) * stride);
      jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    ok = true;
  }
  jpeg_destroy_compress(cinfo);
  // jpeg_mem_dest allocated `buffer`, which is why it is released with free.
  if (ok && buffer) out.assign(buffer, buffer + size);
  free(buffer);
  delete err;
  delete cinfo;
  return ok;
}
