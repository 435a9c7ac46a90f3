// Reads the XWD framebuffer file that `Xvfb -fbdir` keeps for each screen
// (Xvfb_screen0): the X server maps the file as its screen memory, so
// reading it shows what is on the screen now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XwdImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB per pixel, rows top to bottom

  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// False with a reason when the file is missing or not a 24/32-bit TrueColor
// XWD image.
bool ReadXwd(const std::string& path, XwdImage* image, std::string* error);
