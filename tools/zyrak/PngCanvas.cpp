/*
 * Implements Canvas by drawing onto an in-memory cairo RGB image, which Save writes out as a PNG
 * file. The cairo surface and context sit behind the Cairo struct; both are made in the
 * constructor and live until the destructor. Begin, End and the class-name arguments are ignored,
 * as a bitmap has no groups. Each shape starts a fresh path, sets colour and width, then fills or
 * strokes it.
 */
#include "PngCanvas.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

namespace zyrak::cli {

struct PngCanvas::Cairo {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

namespace {

// Cairo takes colour components in 0..1, so each byte is divided by 255; e.g. 228 becomes about
// 0.894.
void Source(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, alpha); }

void Path(cairo_t* cr, const Points& points) {
  cairo_new_path(cr);
  bool first = true;
  // The first point starts the path with a move; each later one extends it with a line.
  for (const auto& [x, y] : points) {
    if (first)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
    first = false;
  }
}

}  // namespace

PngCanvas::PngCanvas(int width, int height) : c_(std::make_unique<Cairo>()) {
  c_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  c_->cr = cairo_create(c_->surface);
  // RGB24 has no alpha channel, so the image is painted white before anything is drawn on it.
  cairo_set_source_rgb(c_->cr, 1, 1, 1);
  cairo_paint(c_->cr);
  cairo_select_font_face(c_->cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
}

PngCanvas::~PngCanvas() {
  cairo_destroy(c_->cr);
  cairo_surface_destroy(c_->surface);
  // cairo and fontconfig keep their font caches for the whole process; the
  // program draws one picture at a time, so they are released with it (the
  // leak checker would otherwise report them at exit).
  cairo_debug_reset_static_data();
  FcFini();
}

void PngCanvas::Begin(const std::string&, const std::string&) {}
void PngCanvas::End() {}

void PngCanvas::Rect(double x, double y, double w, double h, Rgb fill, bool stroke, Rgb strokeColor) {
  cairo_rectangle(c_->cr, x, y, w, h);
  Source(c_->cr, fill);
  if (stroke) {
    // fill_preserve keeps the rectangle as the current path so the outline can be stroked over the
    // fill.
    cairo_fill_preserve(c_->cr);
    Source(c_->cr, strokeColor);
    cairo_set_line_width(c_->cr, 1);
    cairo_stroke(c_->cr);
  } else {
    cairo_fill(c_->cr);
  }
}

void PngCanvas::Line(const Points& points, Rgb color, double width, const std::string&) {
  if (points.size() < 2) return;
  Path(c_->cr, points);
  Source(c_->cr, color);
  cairo_set_line_width(c_->cr, width);
  cairo_set_line_join(c_->cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(c_->cr);
}

void PngCanvas::Polygon(const Points& points, Rgb fill, double opacity, Rgb stroke, double width, const std::string&) {
  if (points.size() < 3) return;
  Path(c_->cr, points);
  cairo_close_path(c_->cr);
  Source(c_->cr, fill, opacity);
  cairo_fill_preserve(c_->cr);
  Source(c_->cr, stroke);
  cairo_set_line_width(c_->cr, width);
  cairo_stroke(c_->cr);
}

void PngCanvas::Circle(double x, double y, double r, Rgb fill, Rgb stroke, const std::string&) {
  cairo_new_path(c_->cr);
  cairo_arc(c_->cr, x, y, r, 0, 2 * M_PI);
  Source(c_->cr, fill);
  cairo_fill_preserve(c_->cr);
  Source(c_->cr, stroke);
  cairo_set_line_width(c_->cr, 1);
  cairo_stroke(c_->cr);
}

void PngCanvas::Text(double x, double y, const std::string& text, double size, Anchor anchor, Rgb color,
                     const std::string&, double degrees, bool bold) {
  cairo_t* cr = c_->cr;
  // Saving and restoring confines the font, translation and rotation to this one label.
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // The advance width sets how far left the text starts: half of it centres the label on x, all of
  // it ends the label there.
  const double shift = anchor == Anchor::kStart ? 0 : anchor == Anchor::kMiddle ? e.x_advance / 2 : e.x_advance;
  cairo_translate(cr, x, y);
  if (degrees != 0) cairo_rotate(cr, degrees * M_PI / 180.0);
  cairo_move_to(cr, -shift, 0);
  Source(cr, color);
  cairo_show_text(cr, text.c_str());
  cairo_restore(cr);
}

bool PngCanvas::Save(const std::string& path) {
  cairo_surface_flush(c_->surface);
  return cairo_surface_write_to_png(c_->surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace zyrak::cli
