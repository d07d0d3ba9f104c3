#pragma once
// Positions and sizes of the forms, in twips (1/1440 inch): what the placement rules and the forms share.

namespace platform {

constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// The usable screen (the full-screen client area) and the caption-bar height, in twips at a form's DPI.
struct ScreenTwips {
  int width = 0, height = 0, caption = 0;
};

}  // namespace platform
