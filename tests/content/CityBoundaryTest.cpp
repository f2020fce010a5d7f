// The city's edge is closed: wherever a car can get on the ground, driving or pushed, it stays in the
// play area. The ground is drawn on a fine grid from the layout's colliders, and every square a car
// can reach from the spawn points is visited.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "content/city/CityLayout.h"

namespace {

using content::Box;
using content::CityLayout;
using engine::Vec3;

constexpr float kSquare = 0.5f;      // finer than any gap a car fits through
constexpr float kMargin = 16.0f;     // the grid reaches past the map, so a way out shows as one
constexpr float kHullBottom = 0.3f;  // what a car's body meets: anything standing higher than this
constexpr float kHullTop = 1.5f;

enum class Square : unsigned char { Drop, Ground, Blocked };

class Grid {
 public:
  explicit Grid(const CityLayout& city)
      : west_(city.bounds.center.x - 0.5f * city.bounds.size.x - kMargin),
        south_(city.bounds.center.z - 0.5f * city.bounds.size.z - kMargin),
        columns_(static_cast<int>((city.bounds.size.x + 2.0f * kMargin) / kSquare)),
        rows_(static_cast<int>((city.bounds.size.z + 2.0f * kMargin) / kSquare)),
        squares_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Square::Drop) {
    // Land slabs and bridge decks hold a car up where their centre lies; anything a body meets blocks
    // every square it touches.
    for (const Box& box : city.colliders) {
      const float top = box.center.y + 0.5f * box.size.y;
      if (std::abs(top) < 0.01f) mark(box, Square::Ground, false);
    }
    for (const Box& box : city.colliders) {
      const float top = box.center.y + 0.5f * box.size.y, bottom = box.center.y - 0.5f * box.size.y;
      if (top > kHullBottom && bottom < kHullTop) mark(box, Square::Blocked, true);
    }
  }

  /// Every square a car reaches from `start` over the ground, and every square it drops from there.
  void visit(Vec3 start, const std::function<void(Vec3, Square)>& seen) {
    std::vector<char> done(squares_.size(), 0);
    std::vector<int> todo{index(start)};
    done[static_cast<size_t>(todo.back())] = 1;
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      seen(centre(i), squares_[static_cast<size_t>(i)]);
      if (squares_[static_cast<size_t>(i)] != Square::Ground) continue;
      const int c = i % columns_, r = i / columns_;
      for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        if (c + dc < 0 || c + dc >= columns_ || r + dr < 0 || r + dr >= rows_) continue;
        const int n = i + dc + dr * columns_;
        if (done[static_cast<size_t>(n)] || squares_[static_cast<size_t>(n)] == Square::Blocked) continue;
        done[static_cast<size_t>(n)] = 1;
        todo.push_back(n);
      }
    }
  }

 private:
  void mark(const Box& box, Square kind, bool touching) {
    const float reach = touching ? 0.5f * kSquare : -0.5f * kSquare;  // squares overlapping, or centred inside
    const int c0 =
        std::max(0, static_cast<int>(std::ceil((box.center.x - 0.5f * box.size.x - west_ - reach) / kSquare - 0.5f)));
    const int c1 =
        std::min(columns_ - 1,
                 static_cast<int>(std::floor((box.center.x + 0.5f * box.size.x - west_ + reach) / kSquare - 0.5f)));
    const int r0 =
        std::max(0, static_cast<int>(std::ceil((box.center.z - 0.5f * box.size.z - south_ - reach) / kSquare - 0.5f)));
    const int r1 = std::min(
        rows_ - 1, static_cast<int>(std::floor((box.center.z + 0.5f * box.size.z - south_ + reach) / kSquare - 0.5f)));
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c)
        squares_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)] = kind;
    }
  }
  int index(Vec3 p) const {
    return static_cast<int>((p.z - south_) / kSquare) * columns_ + static_cast<int>((p.x - west_) / kSquare);
  }
  Vec3 centre(int i) const {
    return {west_ + (static_cast<float>(i % columns_) + 0.5f) * kSquare, 0.0f,
            south_ + (static_cast<float>(i / columns_) + 0.5f) * kSquare};
  }

  float west_, south_;
  int columns_, rows_;
  std::vector<Square> squares_;
};

bool InPlayArea(const CityLayout& city, Vec3 p) {
  const Box& area = city.playArea;
  return std::abs(p.x - area.center.x) <= 0.5f * area.size.x && std::abs(p.z - area.center.z) <= 0.5f * area.size.z;
}

// Every way a car can go from the city's spawn points keeps to the play area: over the ground, and
// off its edges (into the harbour, which ends the game as it should).
void ExpectClosed(const CityLayout& city) {
  ASSERT_FALSE(city.playerSpawns.empty());
  Grid grid(city);
  for (const content::Placement& spawn : city.playerSpawns) {
    int escapes = 0;
    std::ostringstream where;
    grid.visit(spawn.position, [&](Vec3 p, Square kind) {
      if (InPlayArea(city, p)) return;
      if (++escapes <= 3) where << " (" << p.x << ", " << p.z << (kind == Square::Drop ? ", a drop)" : ")");
    });
    EXPECT_EQ(escapes, 0) << "from the spawn at (" << spawn.position.x << ", " << spawn.position.z
                          << ") a car gets out to" << where.str();
  }
}

TEST(CityBoundary, NoWayLeadsOutOfTheCity) {
  content::CityMapResult result = content::LoadCityMap(SIREN_CITY_MAP);
  ExpectClosed(content::BuildCityLayout(std::get<content::CityMap>(result)));
}

}  // namespace
