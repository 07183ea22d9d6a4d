// Repair of listed bad pixels.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "acquire/BadPixels.h"

namespace zyrak::acquire {
namespace {

// The list as the parameter loader keeps it; `count` < 0: the number of pixels.
std::array<uint32_t, 64> List(std::initializer_list<uint32_t> pixels, int64_t count = -1) {
  // Slot 0 holds the count and the pixel indices follow from slot 1, so at most 63 pixels fit. A
  // given `count` overrides the list's length: List({10}, 64) stores 64, then 10.
  std::array<uint32_t, 64> l{};
  l[0] = count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(pixels.size());
  uint32_t i = 1;
  for (uint32_t p : pixels) l[i++] = p;
  return l;
}

TEST(FixBadPixels, Runs) {
  struct Case {
    const char* name;
    std::array<uint32_t, 64> list;
    std::vector<std::pair<size_t, uint16_t>> set;   // values before the repair
    std::vector<std::pair<size_t, uint16_t>> want;  // values after it
  };
  const uint16_t bad = 9999;
  // A run between good pixels is filled on the straight line between them and truncated. Pixel 8
  // lies between 103 and 100, so 103 + (100 − 103) / 2 = 101.5, which truncates toward zero to
  // 102. Pixels at the ends of the array copy their one good neighbour.
  const Case cases[] = {
      {"run of three", List({10, 11, 12}), {{9, 100}, {10, bad}, {11, bad}, {12, bad}, {13, 200}},
       {{10, 125}, {11, 150}, {12, 175}}},
      {"run listed downwards", List({12, 11, 10}), {{9, 100}, {10, bad}, {11, bad}, {12, bad}, {13, 200}},
       {{10, 125}, {11, 150}, {12, 175}, {13, 200}, {9, 100}}},
      {"falling line", List({10, 11, 12}), {{9, 200}, {13, 100}}, {{10, 175}, {11, 150}, {12, 125}}},
      {"truncates toward zero", List({5, 8}), {{4, 100}, {6, 103}, {7, 103}, {9, 100}}, {{5, 101}, {8, 102}}},
      {"two runs", List({2, 3, 7}), {{1, 10}, {4, 40}, {6, 60}, {8, 80}}, {{2, 20}, {3, 30}, {7, 70}}},
      {"first pixels copy their right neighbour", List({0, 1}), {{0, bad}, {1, bad}, {2, 77}}, {{0, 77}, {1, 77}}},
      {"last pixel copies its left neighbour", List({15}), {{14, 66}, {15, bad}}, {{15, 66}}},
      {"index past the array", List({40}), {{15, 5}}, {{15, 5}}},
      {"count 64 disables", List({10}, 64), {{10, bad}}, {{10, bad}}},
      {"empty list", List({10}, 0), {{10, bad}}, {{10, bad}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sixteen pixels start at 0, so an index such as 40 lies outside the array and must change
    // nothing.
    std::vector<uint16_t> v(16, 0);
    for (auto [i, x] : c.set) v[i] = x;
    FixBadPixels(c.list, v);
    for (auto [i, x] : c.want) EXPECT_EQ(v[i], x) << "pixel " << i;
  }
}

// With every pixel listed there is no good neighbour, so the values stay as they were.
TEST(FixBadPixels, WholeArrayBadIsLeftAlone) {
  std::vector<uint16_t> v = {5, 6, 7};
  FixBadPixels(List({0, 1, 2}), v);
  EXPECT_EQ(v, (std::vector<uint16_t>{5, 6, 7}));
}

}  // namespace
}  // namespace zyrak::acquire
