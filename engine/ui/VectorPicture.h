#pragma once
// A picture of flat-coloured shapes that looks the same at every size: drawn into a bitmap of any
// size, or written as SVG. The game's icon is one.
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Bitmap.h"

namespace engine {

class VectorPicture {
 public:
  /// Shapes lie in the square -1..1 with y up; each is painted over the ones added before it.
  /// Colours are straight (not premultiplied) RGBA.
  VectorPicture& roundedBox(Vec2 center, Vec2 half, float cornerRadius, Vec4 color);
  VectorPicture& disc(Vec2 center, float radius, Vec4 color);
  VectorPicture& polygon(std::vector<Vec2> corners, Vec4 color);

  /// A size x size bitmap, edges smoothed by sampling each pixel many times.
  Bitmap raster(int size) const;
  /// An SVG document of the same shapes, size x size units.
  std::string svg(int size) const;

 private:
  struct RoundedBox {
    Vec2 center, half;
    float cornerRadius;
  };
  struct Disc {
    Vec2 center;
    float radius;
  };
  struct Polygon {
    std::vector<Vec2> corners;
  };
  struct Shape {
    std::variant<RoundedBox, Disc, Polygon> outline;
    Vec4 color;
    Vec2 low, high;  // the box round the outline: a point outside it is outside the shape
  };
  Vec4 colorAt(Vec2 p) const;
  std::vector<Shape> shapes_;
};

}  // namespace engine
