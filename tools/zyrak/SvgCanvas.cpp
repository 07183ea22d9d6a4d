/*
 * Writes SVG as text. Each drawing call appends one indented element to body_, and Begin and End
 * open and close <g> groups whose nesting sets the indent. Document wraps the collected body in
 * the XML prolog, an svg root sized width_ by height_, and an escaped title. Numbers pass through
 * Num and colours through Hex, so every attribute has one fixed form. Save writes Document to a
 * file and reports whether the stream is still good after closing.
 */
#include "SvgCanvas.h"

#include <cstdio>
#include <fstream>

namespace zyrak::cli {

namespace {

std::string Hex(Rgb c) {
  char text[8];
  // For channels 0..255 each becomes two lowercase hex digits, so r=255, g=128, b=0 gives
  // "#ff8000"; seven characters plus the terminator fill the buffer exactly.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  // 12.50 -> 12.5, 3.00 -> 3: shorter files, same picture.
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  // A small negative such as -0.001 prints as -0.00, trims to -0, and is written as 0.
  return s == "-0" ? "0" : s;
}

std::string PointList(const Points& points) {
  std::string out;
  // Pairs are written x,y and joined by single spaces, so {(1,2),(3.5,4)} gives "1,2 3.5,4".
  for (const auto& [x, y] : points) out += (out.empty() ? "" : " ") + Num(x) + "," + Num(y);
  return out;
}

// An empty class adds no attribute at all, rather than an empty class="".
std::string ClassAttr(const std::string& cls) { return cls.empty() ? "" : " class=\"" + XmlEscape(cls) + "\""; }

}  // namespace

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') break;
        out += c;
    }
  }
  return out;
}

SvgCanvas::SvgCanvas(int width, int height, const std::string& title) : width_(width), height_(height), title_(title) {}

void SvgCanvas::Begin(const std::string& id, const std::string& cls) {
  // The indent is two spaces per open level; depth_ starts at 1, so top-level elements sit one
  // level inside <svg>.
  body_ << std::string(2 * depth_, ' ') << "<g" << (id.empty() ? "" : " id=\"" + XmlEscape(id) + "\"") << ClassAttr(cls)
        << ">\n";
  ++depth_;
}

void SvgCanvas::End() {
  // depth_ stays at 1 or more, the level of the body inside <svg>.
  if (depth_ > 1) --depth_;
  body_ << std::string(2 * depth_, ' ') << "</g>\n";
}

void SvgCanvas::Rect(double x, double y, double w, double h, Rgb fill, bool stroke, Rgb strokeColor) {
  body_ << std::string(2 * depth_, ' ') << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w)
        << "\" height=\"" << Num(h) << "\" fill=\"" << Hex(fill) << "\""
        << (stroke ? " stroke=\"" + Hex(strokeColor) + "\"" : std::string()) << "/>\n";
}

void SvgCanvas::Line(const Points& points, Rgb color, double width, const std::string& cls) {
  // A line needs two points; fewer draws nothing.
  if (points.size() < 2) return;
  body_ << std::string(2 * depth_, ' ') << "<polyline" << ClassAttr(cls) << " fill=\"none\" stroke=\"" << Hex(color)
        << "\" stroke-width=\"" << Num(width) << "\" stroke-linejoin=\"round\" points=\"" << PointList(points)
        << "\"/>\n";
}

void SvgCanvas::Polygon(const Points& points, Rgb fill, double opacity, Rgb stroke, double width,
                        const std::string& cls) {
  // A polygon needs three points; fewer draws nothing.
  if (points.size() < 3) return;
  body_ << std::string(2 * depth_, ' ') << "<polygon" << ClassAttr(cls) << " fill=\"" << Hex(fill)
        << "\" fill-opacity=\"" << Num(opacity) << "\" stroke=\"" << Hex(stroke) << "\" stroke-width=\"" << Num(width)
        << "\" points=\"" << PointList(points) << "\"/>\n";
}

void SvgCanvas::Circle(double x, double y, double r, Rgb fill, Rgb stroke, const std::string& cls) {
  body_ << std::string(2 * depth_, ' ') << "<circle" << ClassAttr(cls) << " cx=\"" << Num(x) << "\" cy=\"" << Num(y)
        << "\" r=\"" << Num(r) << "\" fill=\"" << Hex(fill) << "\" stroke=\"" << Hex(stroke) << "\"/>\n";
}

void SvgCanvas::Text(double x, double y, const std::string& text, double size, Anchor anchor, Rgb color,
                     const std::string& cls, double degrees, bool bold) {
  const char* a = anchor == Anchor::kStart ? "start" : anchor == Anchor::kMiddle ? "middle" : "end";
  body_ << std::string(2 * depth_, ' ') << "<text" << ClassAttr(cls) << " x=\"" << Num(x) << "\" y=\"" << Num(y)
        << "\" font-size=\"" << Num(size) << "\" text-anchor=\"" << a << "\" fill=\"" << Hex(color) << "\""
        << (bold ? " font-weight=\"bold\"" : "")
        << (degrees != 0 ? " transform=\"rotate(" + Num(degrees) + " " + Num(x) + " " + Num(y) + ")\"" : std::string())
        << ">" << XmlEscape(text) << "</text>\n";
}

std::string SvgCanvas::Document() const {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width_ << "\" height=\"" << height_
      << "\" viewBox=\"0 0 " << width_ << " " << height_ << "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n"
      << "  <title>" << XmlEscape(title_) << "</title>\n"
      << body_.str() << "</svg>\n";
  return out.str();
}

bool SvgCanvas::Save(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << Document();
  // Closing flushes the file, and a failed write or close leaves the stream false, which is what
  // Save returns.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace zyrak::cli
