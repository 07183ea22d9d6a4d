// The same pictures as PNG, drawn with cairo (Debian's libcairo2).
#pragma once

#include <memory>

#include "Canvas.h"

namespace zyrak::cli {

// A Canvas that renders to a bitmap; one object makes one picture and cannot be copied, because it
// owns the cairo surface and context.
class PngCanvas : public Canvas {
 public:
  PngCanvas(int width, int height);
  ~PngCanvas() override;
  PngCanvas(const PngCanvas&) = delete;
  PngCanvas& operator=(const PngCanvas&) = delete;
  void Begin(const std::string& id, const std::string& cls) override;
  void End() override;
  void Rect(double x, double y, double w, double h, Rgb fill, bool stroke, Rgb strokeColor) override;
  void Line(const Points& points, Rgb color, double width, const std::string& cls) override;
  void Polygon(const Points& points, Rgb fill, double opacity, Rgb stroke, double width, const std::string& cls) override;
  void Circle(double x, double y, double r, Rgb fill, Rgb stroke, const std::string& cls) override;
  void Text(double x, double y, const std::string& text, double size, Anchor anchor, Rgb color, const std::string& cls,
            double degrees, bool bold) override;
  bool Save(const std::string& path) override;

 private:
  struct Cairo;
  // Owns the cairo handles, freed in the destructor; holding them in an incomplete struct keeps
  // cairo's headers out of this header.
  std::unique_ptr<Cairo> c_;
};

}  // namespace zyrak::cli
