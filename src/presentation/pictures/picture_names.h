// The special forms of a picture's name: the shapes a window-form show
// draws instead of loading a file ("<SQUARE>", "<TRI-UP>", "<GRADX-999-000>"
// ...) and the cut-out prefix that shows a rectangle of an image
// ("<CUT/X10-50/Y0-20>a.png"). Every test compares bytes exactly: upper and
// lower case differ.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A name that begins with this is a special name (a shape, a capture, a
// cut-out, a text), never a plain image file.
inline constexpr char kSpecialNameMark = '<';

// The shape kinds.
enum class PictureShape : int32_t {
  kSquare = 0,
  kLine = 1,
  kCircle = 2,
  kTriangle = 3,
  kGradientX = 4,
  kGradientY = 5,
};

struct ShapeStringResult {
  enum class Match {
    kShape,             // kind and parameter (when set) apply
    kUnknownTriangle,   // "<TRI-" with another direction: kind 3, parameter unchanged
    kUnrecognised,      // no shape
  };
  Match match = Match::kUnrecognised;
  PictureShape kind = PictureShape::kSquare;
  bool setsParameter = false;  // the triangles and the gradients
  int32_t parameter = 0;       // triangle direction 1-4, or the gradient's six digits
  bool outline = false;        // "FRAME" in the name, for a square, a circle or a triangle
};

// Reads a window-form name that begins with "<" as a shape.
ShapeStringResult ParseShapeString(std::string_view name);

struct CutOutPrefix {
  bool found = false;     // the name begins with "<CUT/X" and has 14 bytes or more
  int32_t x = 0;          // l
  int32_t width = 0;      // r - l
  int32_t y = 0;          // t
  int32_t height = 0;     // b - t
  bool hasRest = false;   // a ">" closed the prefix
  std::string rest;       // the file name after it
};

// Reads "<CUT/X" l "-" r "/Y" t "-" b ">" name. Each number runs from its
// place to its separator, or to the end of the name when the separator is
// missing (the numbers after it are then 0); nothing is read past the name.
CutOutPrefix ParseCutOutPrefix(std::string_view name);
