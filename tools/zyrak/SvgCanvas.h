// SVG text written by the project: no toolkit needed to make or read it.
#pragma once

#include <sstream>

#include "Canvas.h"

namespace zyrak::cli {

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(int width, int height, const std::string& title);
  void Begin(const std::string& id, const std::string& cls) override;
  void End() override;
  void Rect(double x, double y, double w, double h, Rgb fill, bool stroke, Rgb strokeColor) override;
  void Line(const Points& points, Rgb color, double width, const std::string& cls) override;
  void Polygon(const Points& points, Rgb fill, double opacity, Rgb stroke, double width, const std::string& cls) override;
  void Circle(double x, double y, double r, Rgb fill, Rgb stroke, const std::string& cls) override;
  void Text(double x, double y, const std::string& text, double size, Anchor anchor, Rgb color, const std::string& cls,
            double degrees, bool bold) override;
  bool Save(const std::string& path) override;
  // The whole document.
  std::string Document() const;

 private:
  int width_, height_;
  std::string title_;
  std::ostringstream body_;
  int depth_ = 1;
};

// Text safe inside SVG/XML content and attributes.
std::string XmlEscape(const std::string& text);

}  // namespace zyrak::cli
