#pragma once
// Where the program's windows go, in twips: the main window's start position, the pull back onto the screen,
// and the opening position of the dialogs. Pure rules; the forms apply them (FormPlacement.h).
#include <cstdint>
#include <optional>

#include "platform/forms/Twips.h"

namespace platform {

// The usable screen (full-screen client area) and the caption-bar height, twips.
using ScreenArea = ScreenTwips;

struct Position {
  std::int32_t left = 0, top = 0;
  bool operator==(const Position&) const = default;
};

// The main window's start position from the saved left and top edge (both 0: none saved, the window is
// centred). A negative saved edge is corrected to 0 in place, so the correction reaches the settings.
Position CenterFormPosition(std::int32_t& savedLeft, std::int32_t& savedTop, std::int32_t width, std::int32_t height,
                            const ScreenArea& screen);

// The edges a window must be moved to when its right or bottom edge lies beyond the screen; a window past
// the left or top edge stays.
struct ScreenCorrection {
  std::optional<std::int32_t> left, top;
  bool operator==(const ScreenCorrection&) const = default;
};
ScreenCorrection KeepOnScreenCorrection(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                        const ScreenArea& screen);

// A dialog opens one caption height to the right of and below its owner's top-left corner.
Position DialogOpeningPosition(std::int32_t ownerLeft, std::int32_t ownerTop, std::int32_t caption);

}  // namespace platform
