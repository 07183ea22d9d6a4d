// Building a project and managing its models through the exports.
#include <cstring>

#include "IdentFixture.h"
#include "ident/PixelData.h"

namespace zyrak::ident::test {
namespace {

using ProjectTest = IdentTest;

// Collects the stored model names into a vector. The buffer holds sixteen 80-byte slots filled
// with 'x', and count starts at -1, so a call that writes nothing reads no names. Each name is
// read at a stride of 80 bytes up to its NUL.
std::vector<std::string> Names() {
  std::vector<char> buf(80 * 16, 'x');
  int32_t count = -1;
  zyrakGetModelName(buf.data(), &count);
  std::vector<std::string> names;
  for (int32_t k = 0; k < count; ++k) names.emplace_back(buf.data() + 80 * k);
  return names;
}

TEST_F(ProjectTest, AddRefusesOrReplacesDuplicateNamesInPlace) {
  EXPECT_EQ(Add("A", {1, 2, 3}), 1);
  EXPECT_EQ(Add("B", {4, 5, 6}), 2);
  // A plain Add of a name already held is refused with -2, and the model count stays at 2.
  EXPECT_EQ(Add("A", {7, 8, 9}), -2);
  EXPECT_EQ(zyrakGetModelNo(), 2);
  // With the further arguments the same name is accepted. A is replaced in its first place rather
  // than appended, so the order below stays A, B.
  EXPECT_EQ(Add("A", {7, 8, 9, 10}, 500.0, 1, 42), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));

  int32_t index = 0, tag = 0, points = 0;
  char name[80];
  double start = 0, end = 0, step = 0;
  double* data = nullptr;
  ASSERT_EQ(zyrakGetModelInfo(&index, name, &start, &end, &step, &tag, &data, &points), 2);
  EXPECT_STREQ(name, "A");
  EXPECT_EQ(start, 500.0);
  // The end is the start plus the number of points times the step, as the next test shows: with a
  // step of one, 500 + 4 = 504.
  EXPECT_EQ(end, 504.0);
  EXPECT_EQ(tag, 42);
  ASSERT_EQ(points, 4);
  EXPECT_EQ(data[3], 10.0);
}

// Only whole steps between start and end count as points, and the end is set again from them. 1000
// - 400 = 600 steps of 1 gives 600 points ending at 1000. 10 / 3 = 3.33 gives 3 points ending at 0
// + 3 × 3 = 9.
TEST_F(ProjectTest, RecordKeepsWholeStepsOfTheGrid) {
  const std::vector<double> y(600, 1.0);
  const DEZ::CPixelData a("a", 400, 1000, 1, 0, y.data());
  EXPECT_EQ(a.nPoints, 600);
  EXPECT_EQ(a.dEnd, 1000.0);
  const DEZ::CPixelData b("b", 0, 10, 3, 0, y.data());
  EXPECT_EQ(b.nPoints, 3);
  EXPECT_EQ(b.dEnd, 9.0);
}

TEST_F(ProjectTest, GridsWithoutAValidCountAreRefused) {
  const double y[4] = {1, 2, 3, 4};
  const int32_t tag = 0;
  struct Case {
    double start, end, step;
  } cases[] = {{0, 10, 0}, {0, 0, 0}, {10, 0, 1}, {0, NAN, 1}, {0, 1e300, 1e-300}, {0, INFINITY, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(zyrakAddProject("m", &c.start, &c.end, &c.step, &tag, y, 0), -2) << c.start << " " << c.end;
  }
  EXPECT_EQ(zyrakGetModelNo(), 0);
  EXPECT_EQ(zyrakAddProject(nullptr, &cases[0].start, &cases[0].end, &cases[0].step, &tag, y, 0), -2);
}

// Mode 3 keeps the models already held, and mode 1 empties the project. After mode 1 the project
// takes the given name and 2048 score slots. A null mode is refused with -2.
TEST_F(ProjectTest, CreateProjectModes) {
  Add("A", {1, 2, 3});
  char name[80] = "Minerals";
  int32_t mode = 3;
  EXPECT_EQ(zyrakCreateProject(&mode, name), 1);
  EXPECT_EQ(zyrakGetModelNo(), 1);
  mode = 1;
  EXPECT_EQ(zyrakCreateProject(&mode, name), 1);
  EXPECT_EQ(zyrakGetModelNo(), 0);
  EXPECT_EQ(State().project.strName, "Minerals");
  EXPECT_EQ(State().project.nScoreSlots, 2048);
  EXPECT_EQ(zyrakCreateProject(nullptr, name), -2);
}

// Completing answers 0 with no models, -1 with 19, and the model count once there are 20.
TEST_F(ProjectTest, CompleteNeedsTwentyModels) {
  EXPECT_EQ(zyrakCompleteProject(), 0);
  for (int k = 0; k < 19; ++k) Add("m" + std::to_string(k), {1, 2, 3});
  EXPECT_EQ(zyrakCompleteProject(), -1);
  Add("m19", {1, 2, 3});
  EXPECT_EQ(zyrakCompleteProject(), 20);
}

TEST_F(ProjectTest, ModelManagement) {
  int32_t count = -1;
  char names[80 * 3];
  // With no models the call answers -1 and sets count to 0.
  EXPECT_EQ(zyrakGetModelName(names, &count), -1);
  EXPECT_EQ(count, 0);
  Add("A", {1, 2, 3});
  Add("B", {1, 2, 3});
  Add("C", {1, 2, 3});
  std::memset(names, 'x', sizeof names);
  EXPECT_EQ(zyrakGetModelName(names, &count), 1);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(names, "A");
  EXPECT_STREQ(names + 80, "B");
  EXPECT_STREQ(names + 160, "C");
  EXPECT_EQ(names[2], 'x') << "only the name and its NUL are written";

  // With three models, indices 3 and -7 are accepted and 4 is refused.
  for (auto [index, expected] : {std::pair{3, 1}, {4, -1}, {-7, 1}}) EXPECT_EQ(zyrakRetrieveModel(&index), expected);

  char name[80];
  double d = 0;
  double* data = nullptr;
  int32_t tag = 0, points = 0;
  // Model info takes indices 0 to 2 here, so both 3 and -1 are out of range.
  for (int32_t index : {3, -1}) EXPECT_EQ(zyrakGetModelInfo(&index, name, &d, &d, &d, &tag, &data, &points), -1);

  struct Rename {
    const char *from, *to;
    int32_t result;
  } renames[] = {{"A", "A", -4}, {"A", "B", -2}, {"X", "Y", -1}, {"A", "D", 1}};
  for (const auto& r : renames) EXPECT_EQ(zyrakRenameModel(r.from, r.to), r.result) << r.from << "->" << r.to;
  EXPECT_EQ(Names(), (std::vector<std::string>{"D", "B", "C"}));

  // A delete answers the number of models left, or -1 for a name not held.
  EXPECT_EQ(zyrakDeleteModel("B"), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"D", "C"}));
  EXPECT_EQ(zyrakDeleteModel("B"), -1);
  EXPECT_EQ(zyrakDeleteModel("D"), 1);
  EXPECT_EQ(zyrakDeleteModel("C"), 0);
  EXPECT_EQ(zyrakDeleteModel("C"), -1);
}

// A name is stored in an 80-byte slot as at most 79 characters plus its NUL. Duplicates are found
// after cutting, so 120 'n's clash with the stored 79 on both add and rename.
TEST_F(ProjectTest, OverlongNamesAreStoredCutTo79Characters) {
  const std::string longName(120, 'n');
  Add(longName, {1, 2, 3});
  EXPECT_EQ(Names(), (std::vector<std::string>{std::string(79, 'n')}));
  EXPECT_EQ(Add(longName, {1, 2, 3}), -2) << "the same name once cut";
  EXPECT_EQ(zyrakRenameModel(std::string(79, 'n').c_str(), longName.c_str()), -2);
}

}  // namespace
}  // namespace zyrak::ident::test
