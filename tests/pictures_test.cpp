// The built-in pictures, cursors and icon: each is carried by the program, decodes and has the shape the window needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "forms/picture.h"
#include "forms/renderer.h"
#include "forms/widget.h"
#include "platform/embedded_files.h"
#include "testkit/png_file.h"
#include "testkit/scratch_dir.h"

namespace {

forms::Picture LoadEmbedded(const std::string& name) {
  const auto bytes = platform::FindEmbeddedFile(name);
  return bytes.empty() ? nullptr : forms::LoadPicture(bytes);
}

double Luma(std::uint32_t rgb) {
  return 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
}

// Relative luminance 0..1 of an sRGB colour, as contrast ratios are reckoned.
double Luminance(std::uint32_t rgb) {
  const auto linear = [](std::uint32_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

double ContrastRatio(double lighter, double darker) { return (lighter + 0.05) / (darker + 0.05); }

struct Region {
  double Mean = 0, Spread = 0;  // brightness 0..255 and its standard deviation
};

Region Measure(const forms::ImageData& image, int left, int top, int right, int bottom) {
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const double l = Luma(image.Pixels[static_cast<std::size_t>(y) * image.Width + x]);
      sum += l;
      squares += l * l;
      ++count;
    }
  }
  const double mean = sum / count;
  return {mean, std::sqrt(squares / count - mean * mean)};
}

struct PictureCase {
  const char* Name;
  bool Scene;  // a level's scene, where the play-by-play line lies over the bottom rows
};
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.Name; }

// Test names from file names: "1996.jpg" becomes "year1996", "title.jpg" "title".
std::string CaseName(std::string file) {
  file = file.substr(0, file.find('.'));
  return std::isdigit(static_cast<unsigned char>(file[0])) ? "year" + file : file;
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, IsEmbeddedAndDecodesToThePictureArea) {
  const auto picture = LoadEmbedded(std::string("pictures/") + GetParam().Name);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 480);
  EXPECT_EQ(picture->Height, 360);
  const Region whole = Measure(*picture, 0, 0, 480, 360);
  EXPECT_GT(whole.Spread, 20) << "a picture, not a flat fill";
  if (GetParam().Scene) {
    // The message line (x 16..465, y 312..344) must stay readable over a calm strip.
    EXPECT_LT(Measure(*picture, 16, 312, 465, 344).Spread, 25);
  }
}

const PictureCase AllPictureCases[] = {{"title.jpg", false},    {"1996.jpg", true},    {"1997.jpg", true},
                                       {"1998.jpg", true},      {"1999.jpg", true},    {"2000.jpg", true},
                                       {"gameover.jpg", false}, {"victory.jpg", false}};

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTest, ::testing::ValuesIn(AllPictureCases),
                         [](const auto& info) { return CaseName(info.param.Name); });

TEST(TitlePictureTest, MenuAndLoadingBannerAreaIsPlainAndMidToned) {
  const auto title = LoadEmbedded("pictures/title.jpg");
  ASSERT_NE(title, nullptr);
  // The buttons, the white version line and the white loading banner over its black shadow stand here:
  // white must read on the lightest part of the ground and the black shadow show on the darkest.
  const int left = 130, top = 216, right = 457, bottom = 340;
  EXPECT_LT(Measure(*title, left, top, right, bottom).Spread, 25);
  std::vector<double> luminances;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) luminances.push_back(Luminance(title->Pixels[y * title->Width + x]));
  std::sort(luminances.begin(), luminances.end());
  const double darkest = luminances[luminances.size() / 20], lightest = luminances[luminances.size() * 19 / 20];
  EXPECT_GE(ContrastRatio(1.0, lightest), 3.0) << "white text on the lightest ground";
  EXPECT_GE(ContrastRatio(darkest, 0.0), 3.0) << "the black shadow on the darkest ground";
}

// Neighbouring pixels, across and down, whose brightness differs by at least a little over a third of the
// range: the crossings of outlines and edges. With `cell` above 1 only the pairs that lie inside one cell
// of cell by cell pixels count.
int SharpSteps(const forms::ImageData& image, int cell = 1) {
  const auto at = [&](int x, int y) { return Luma(image.Pixels[static_cast<std::size_t>(y) * image.Width + x]); };
  const auto counts = [&](int a, int b) { return cell == 1 || a / cell == b / cell; };
  int steps = 0;
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      if (x + 1 < image.Width && counts(x, x + 1) && std::abs(at(x + 1, y) - at(x, y)) >= 96) ++steps;
      if (y + 1 < image.Height && counts(y, y + 1) && std::abs(at(x, y + 1) - at(x, y)) >= 96) ++steps;
    }
  }
  return steps;
}

// The mean brightness difference between the small picture and the large one averaged down to its size.
double MeanDifferenceAveragedDown(const forms::ImageData& large, const forms::ImageData& small, int scale) {
  double total = 0;
  for (int y = 0; y < small.Height; ++y) {
    for (int x = 0; x < small.Width; ++x) {
      total += std::abs(Measure(large, x * scale, y * scale, (x + 1) * scale, (y + 1) * scale).Mean -
                        Luma(small.Pixels[static_cast<std::size_t>(y) * small.Width + x]));
    }
  }
  return total / (small.Width * small.Height);
}

class LargePictureTest : public ::testing::TestWithParam<std::tuple<PictureCase, int>> {};

TEST_P(LargePictureTest, IsTheSameDrawingWithDetailFinerThanAPixelOfTheSmallOne) {
  const auto& [c, scale] = GetParam();
  const auto small = LoadEmbedded(std::string("pictures/") + c.Name);
  const auto large = LoadEmbedded("pictures/" + std::to_string(scale) + "x/" + c.Name);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  ASSERT_EQ(large->Width, 480 * scale);
  ASSERT_EQ(large->Height, 360 * scale);
  EXPECT_LT(MeanDifferenceAveragedDown(*large, *small, scale), 4) << "averaged down, it is the small picture";
  // Enlarging the small picture, however smoothly, puts no sharp step inside one of its pixels; a drawing
  // rendered at the large size has one wherever an outline crosses such a pixel.
  EXPECT_GT(SharpSteps(*large, scale), 0.25 * scale * SharpSteps(*small));
}

INSTANTIATE_TEST_SUITE_P(AllPictures, LargePictureTest,
                         ::testing::Combine(::testing::ValuesIn(AllPictureCases), ::testing::Values(2, 3)),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param).Name) + "At" +
                                  std::to_string(std::get<1>(info.param)) + "x";
                         });

enum class Px { Transparent, Black, White, Invert };

Px PixelOf(const forms::CursorImage& cursor, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y * 4 + x / 8);
  const int bit = 0x80 >> (x % 8);
  const bool data = cursor.Data[at] & bit, mask = cursor.Mask[at] & bit;
  if (mask) return data ? Px::Black : Px::White;
  return data ? Px::Invert : Px::Transparent;
}

struct Probe {
  int X, Y;
  Px Expected;
  const char* What;
};

struct CursorCase {
  const char* Name;
  int HotX, HotY;
  std::vector<Probe> Probes;
};
void PrintTo(const CursorCase& c, std::ostream* out) { *out << c.Name; }

class CursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorTest, ParsesWithItsHotSpotAndDrawing) {
  const auto& c = GetParam();
  const auto bytes = platform::FindEmbeddedFile(std::string("cursors/") + c.Name);
  ASSERT_FALSE(bytes.empty());
  const auto cursor = forms::ParseCursor({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->HotX, c.HotX);
  EXPECT_EQ(cursor->HotY, c.HotY);
  for (const auto& p : c.Probes)
    EXPECT_EQ(PixelOf(*cursor, p.X, p.Y), p.Expected) << p.What << " at " << p.X << "," << p.Y;
}

INSTANTIATE_TEST_SUITE_P(BothCursors, CursorTest,
                         ::testing::Values(CursorCase{"aim.cur",
                                                      15,
                                                      15,
                                                      {{4, 15, Px::Black, "outer ring, left edge"},
                                                       {26, 15, Px::Black, "outer ring, right edge"},
                                                       {15, 4, Px::Black, "outer ring, top"},
                                                       {3, 15, Px::Transparent, "outside the outer ring"},
                                                       {9, 15, Px::White, "inner ring, left"},
                                                       {21, 15, Px::White, "inner ring, right"},
                                                       {13, 15, Px::Invert, "centre ring, left"},
                                                       {15, 17, Px::Invert, "centre ring, below"},
                                                       {15, 15, Px::Transparent, "the very centre"},
                                                       {0, 0, Px::Transparent, "corner"}}},
                                           CursorCase{"link.cur",
                                                      13,
                                                      9,
                                                      {{13, 9, Px::Black, "fingertip"},
                                                       {13, 12, Px::White, "index finger"},
                                                       {1, 7, Px::Black, "envelope, left edge"},
                                                       {5, 10, Px::White, "inside the envelope"},
                                                       {18, 25, Px::White, "palm"},
                                                       {0, 31, Px::Transparent, "below the envelope, left of the hand"},
                                                       {31, 0, Px::Transparent, "right of the envelope"}}}),
                         [](const auto& info) { return CaseName(info.param.Name); });

TEST(IconTest, IsA32By32PictureOfAtMost256Colours) {
  const auto icon = LoadEmbedded("icon/brimmock.png");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Width, 32);
  EXPECT_EQ(icon->Height, 32);
  const std::set<std::uint32_t> colours(icon->Pixels.begin(), icon->Pixels.end());
  EXPECT_LE(colours.size(), 256u);
  EXPECT_GT(colours.size(), 4u) << "a drawing, not a blank";
}

// A snapshot written as PNG reads back pixel for pixel; bytes that are no picture, and a folder that is not
// there, are failures, not pictures.
TEST(Snapshots, ASavedPngReadsBackPixelForPixelAndFailuresSaySo) {
  forms::ImageData image;
  image.Width = 3;
  image.Height = 2;
  image.Pixels = {0x000000, 0xFFFFFF, 0xC0C0C0, 0x800000, 0x00FF7F, 0x123456};
  const testkit::ScratchDir scratch;
  const std::string path = scratch / "snapshot.png";
  ASSERT_TRUE(testkit::SavePng(image, path));
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const forms::Picture back = forms::LoadPicture(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width, 3);
  EXPECT_EQ(back->Height, 2);
  EXPECT_EQ(back->Pixels, image.Pixels);

  EXPECT_FALSE(testkit::SavePng(image, scratch / "missing/snapshot.png"));
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
  EXPECT_EQ(forms::LoadPicture(cut), nullptr);
  const std::vector<std::uint8_t> text{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  EXPECT_EQ(forms::LoadPicture(text), nullptr);
}

}  // namespace
