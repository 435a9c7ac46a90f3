/*
 * Encodes an RGBA picture to JPEG in memory with libjpeg and turns the library's fatal errors into
 * an empty result. The error manager's exit handler jumps back to the setjmp in Write, which skips
 * the rest of the encode and falls through to the shared cleanup. Each scanline is rebuilt in
 * rowData in the chosen component layout before it is written.
 */
#include "builder/jpeg_writer.h"

#include <stdio.h>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

namespace {

struct JpegFailure {
  jpeg_error_mgr base;
  jmp_buf jump;
};
// Replaces libjpeg's default error exit. The cast works because base is the first member, so
// cinfo->err points at the whole JpegFailure.
void Fail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegFailure*>(cinfo->err)->jump, 1); }

}  // namespace

std::vector<uint8_t> JpegWriter::Write(const ImageRgba& image) const {
  if (image.width <= 0 || image.height <= 0) return {};
  std::vector<uint8_t> rowData;
  jpeg_compress_struct cinfo{};
  JpegFailure err{};
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = Fail;
  std::vector<uint8_t> out;
  if (setjmp(err.jump) == 0) {
    const bool grey = colours_ == JpegColours::kGrey, cmyk = colours_ == JpegColours::kAdobeCmyk;
    const int components = grey ? 1 : cmyk ? 4 : 3;
    rowData.resize(static_cast<size_t>(image.width) * static_cast<size_t>(components));
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = components;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // CMYK is stored as it is given, with the Adobe marker.
    if (cmyk) jpeg_set_colorspace(&cinfo, JCS_CMYK);
    jpeg_set_quality(&cinfo, quality_, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      const int y = static_cast<int>(cinfo.next_scanline);
      for (int x = 0; x < image.width; ++x) {
        // Pixels are read as four bytes each, row by row; the fourth byte (alpha) is never used.
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        uint8_t* q = &rowData[static_cast<size_t>(x) * static_cast<size_t>(components)];
        if (grey) {
          // Integer luminance whose weights sum to 256. White (255,255,255) gives (65280+128)>>8 =
          // 255, and pure red gives (19635+128)>>8 = 77.
          q[0] = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2] + 128) >> 8);
        } else {
          q[0] = p[0];
          q[1] = p[1];
          q[2] = p[2];
          if (cmyk) q[3] = 255;
        }
      }
      JSAMPROW row = rowData.data();
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    if (buffer) out.assign(buffer, buffer + size);
  }
  jpeg_destroy_compress(&cinfo);
  // Runs on both the success and the error path; buffer was allocated by jpeg_mem_dest and is
  // still null if encoding never reached it.
  free(buffer);
  return out;
}
