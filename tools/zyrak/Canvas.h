// The few drawing operations the pictures need, so that one drawing code
// writes both the SVG (SvgCanvas, text written by the project) and the PNG
// (PngCanvas, through cairo). Coordinates are pixels from the top left.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zyrak::cli {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

enum class Anchor { kStart, kMiddle, kEnd };

using Points = std::vector<std::pair<double, double>>;

class Canvas {
 public:
  virtual ~Canvas() = default;
  // A named group of what follows (an SVG <g id= class=>); pictures are
  // checked by their groups, so every part of a plot is drawn inside one.
  virtual void Begin(const std::string& id, const std::string& cls) = 0;
  virtual void End() = 0;
  virtual void Rect(double x, double y, double w, double h, Rgb fill, bool stroke, Rgb strokeColor) = 0;
  // An open line through the points (closed and filled when fill is set).
  virtual void Line(const Points& points, Rgb color, double width, const std::string& cls) = 0;
  virtual void Polygon(const Points& points, Rgb fill, double opacity, Rgb stroke, double width,
                       const std::string& cls) = 0;
  virtual void Circle(double x, double y, double r, Rgb fill, Rgb stroke, const std::string& cls) = 0;
  // Text with its baseline at y; rotated by `degrees` about (x, y).
  virtual void Text(double x, double y, const std::string& text, double size, Anchor anchor, Rgb color,
                    const std::string& cls, double degrees = 0, bool bold = false) = 0;
  // Writes the picture; false on I/O failure.
  virtual bool Save(const std::string& path) = 0;
};

}  // namespace zyrak::cli
