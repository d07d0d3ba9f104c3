#include "platform/forms/Placement.h"

#include <algorithm>

namespace platform {

Position CenterFormPosition(std::int32_t& savedLeft, std::int32_t& savedTop, std::int32_t width, std::int32_t height,
                            const ScreenArea& screen) {
  if (savedLeft == 0 && savedTop == 0) return {(screen.width - width) / 2, (screen.height - height) / 2};
  savedLeft = std::max(savedLeft, 0);
  savedTop = std::max(savedTop, 0);
  // A bottom edge past the screen is pulled up to the screen's height plus a caption: the full-screen area
  // the system reports leaves out one caption bar.
  return {screen.width - width >= savedLeft ? savedLeft : screen.width - width,
          screen.height - height >= savedTop ? savedTop : screen.height - height + screen.caption};
}

ScreenCorrection KeepOnScreenCorrection(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                        const ScreenArea& screen) {
  ScreenCorrection correction;
  if (screen.width - width < std::max(left, 0)) correction.left = screen.width - width;
  if (screen.height - height < std::max(top, 0)) correction.top = screen.height - height + screen.caption;
  return correction;
}

Position DialogOpeningPosition(std::int32_t ownerLeft, std::int32_t ownerTop, std::int32_t caption) {
  return {ownerLeft + caption, ownerTop + caption};
}

}  // namespace platform
