#include <gtest/gtest.h>

#include <climits>

#include "platform/forms/Placement.h"

namespace {

using namespace platform;

// 1280 x 960 pixels at 15 twips per pixel, a caption bar of 18 pixels.
constexpr ScreenArea kScreen{19200, 14400, 270};
// 195 by 252 pixels at 15 twips each. A centred window of this height has its top at (14400 -
// 3780) / 2 = 5310.
constexpr std::int32_t kWidth = 2925, kHeight = 3780;  // the main window's outer frame at 96 DPI

struct StartCase {
  const char* what;
  // Both 0 means that nothing was saved; a single 0 is an ordinary edge.
  std::int32_t savedLeft, savedTop;
  std::int32_t width;
  Position expected;
  std::int32_t correctedLeft, correctedTop;  // the saved edges afterwards
};

TEST(CenterForm, StartsAtTheSavedPlaceOnScreenOrCentred) {
  const std::int32_t free = kScreen.width - kWidth;  // 16275: odd
  // Whether anything was saved is decided before negative edges are corrected, so -300 and -5 lead
  // to the corner and not to the centre. Only that correction is written back: a left of 16276
  // opens at 16275 but stays 16276 in the saved value. Halving drops the fraction, so 16275 gives
  // 8137 and -101 gives -50, not -51.
  const StartCase cases[] = {
      {"nothing saved: centred, the half twip dropped", 0, 0, kWidth, {8137, 5310}, 0, 0},
      {"odd free width of one twip", 0, 0, kScreen.width - 1, {0, 5310}, 0, 0},
      {"window wider than the screen: halved toward zero", 0, 0, kScreen.width + 101, {-50, 5310}, 0, 0},
      {"saved place", 1500, 2250, kWidth, {1500, 2250}, 1500, 2250},
      {"saved left 0 with a top is a saved place", 0, 500, kWidth, {0, 500}, 0, 500},
      {"negative left corrected to 0", -300, 200, kWidth, {0, 200}, 0, 200},
      {"both negative: top-left corner, not centred", -300, -5, kWidth, {0, 0}, 0, 0},
      {"right edge exactly at the screen edge stays", free, 200, kWidth, {free, 200}, free, 200},
      {"right edge past the screen", free + 1, 200, kWidth, {free, 200}, free + 1, 200},
      {"bottom edge exactly at the screen height stays",
       200,
       kScreen.height - kHeight,
       kWidth,
       {200, kScreen.height - kHeight},
       200,
       kScreen.height - kHeight},
      {"bottom edge past the screen: up to the height plus a caption",
       200,
       kScreen.height - kHeight + 1,
       kWidth,
       {200, kScreen.height - kHeight + kScreen.caption},
       200,
       kScreen.height - kHeight + 1},
      {"exactly as wide as the screen, at its left edge", 0, 200, kScreen.width, {0, 200}, 0, 200},
      {"exactly as wide as the screen, one twip right", 1, 200, kScreen.width, {0, 200}, 1, 200},
  };
  for (const StartCase& c : cases) {
    // Copies, because the function changes the edges it is given and the cases are constant.
    std::int32_t left = c.savedLeft, top = c.savedTop;
    EXPECT_EQ(CenterFormPosition(left, top, c.width, kHeight, kScreen), c.expected) << c.what;
    EXPECT_EQ(left, c.correctedLeft) << c.what;
    EXPECT_EQ(top, c.correctedTop) << c.what;
  }
}

// The lowest top that fits is 14400 - 14400 = 0. A top of 0 stays, while 1 is past the edge and
// becomes 0 + 270. The left of 200 keeps the first row from counting as nothing saved.
TEST(CenterForm, AWindowExactlyAsTallAsTheScreenStaysAtItsTop) {
  struct Case {
    std::int32_t savedTop, expectedTop;
  };
  for (const Case& c : {Case{0, 0}, Case{1, kScreen.caption}}) {
    std::int32_t left = 200, top = c.savedTop;
    EXPECT_EQ(CenterFormPosition(left, top, kWidth, kScreen.height, kScreen), (Position{200, c.expectedTop}))
        << c.savedTop;
  }
}

struct KeepCase {
  const char* what;
  std::int32_t left, top, width, height;
  ScreenCorrection expected;
};

TEST(KeepOnScreen, PullsBackOnlyPastTheRightAndBottomEdges) {
  const std::int32_t rightmost = kScreen.width - kWidth, lowest = kScreen.height - kHeight;
  // A negative edge counts as 0 in the test: at -500 a width of 19300 ends at 18800, yet it is
  // measured as 19300 and corrected to 19200 - 19300 = -100. A top of 10890, already corrected
  // once, is past the edge again and gets the same 10890, so repeated checks do not move the
  // window further.
  const KeepCase cases[] = {
      {"inside", 1500, 2250, kWidth, kHeight, {}},
      {"touching the right and bottom edges", rightmost, lowest, kWidth, kHeight, {}},
      {"past the right edge", rightmost + 15, 2250, kWidth, kHeight, {rightmost, std::nullopt}},
      {"past the bottom edge", 1500, lowest + 15, kWidth, kHeight, {std::nullopt, lowest + kScreen.caption}},
      {"top already pulled up meets the test again",
       1500,
       lowest + kScreen.caption,
       kWidth,
       kHeight,
       {std::nullopt, lowest + kScreen.caption}},
      {"past both", rightmost + 1, lowest + 1, kWidth, kHeight, {rightmost, lowest + kScreen.caption}},
      {"past the left and top edges: stays", -1200, -300, kWidth, kHeight, {}},
      {"wider than the screen, left of it: counted from 0",
       -500,
       2250,
       kScreen.width + 100,
       kHeight,
       {-100, std::nullopt}},
      {"taller than the screen, above it",
       1500,
       -500,
       kWidth,
       kScreen.height + 100,
       {std::nullopt, -100 + kScreen.caption}},
      {"exactly as wide as the screen, at its left edge", 0, 2250, kScreen.width, kHeight, {}},
      {"exactly as wide as the screen, one twip right", 1, 2250, kScreen.width, kHeight, {0, std::nullopt}},
      {"exactly as tall as the screen, at its top edge", 1500, 0, kWidth, kScreen.height, {}},
      {"exactly as tall as the screen, one twip down",
       1500,
       1,
       kWidth,
       kScreen.height,
       {std::nullopt, kScreen.caption}},
      {"extreme edges do not overflow",
       INT_MIN,
       INT_MAX - kScreen.height,
       kWidth,
       kHeight,
       {std::nullopt, lowest + kScreen.caption}},
  };
  for (const KeepCase& c : cases) {
    EXPECT_EQ(KeepOnScreenCorrection(c.left, c.top, c.width, c.height, kScreen), c.expected) << c.what;
  }
}

// The result is not held to the screen: an owner at -300 with a caption of 285 gives -15.
TEST(DialogOpeningPosition, OneCaptionRightOfAndBelowTheOwner) {
  EXPECT_EQ(DialogOpeningPosition(1000, 2000, 270), (Position{1270, 2270}));
  EXPECT_EQ(DialogOpeningPosition(-300, 0, 285), (Position{-15, 285}));
}

}  // namespace

namespace {

// Users' files hold the window's place in twips (X=1500 is 100 pixels at 96 DPI): the unit is fixed.
TEST(Twips, AreA1440thOfAnInch) { EXPECT_EQ(platform::kTwipsPerInch, 1440); }

}  // namespace
