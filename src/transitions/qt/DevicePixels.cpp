/*
 * Converts rectangles between device pixels and logical widget pixels for a device pixel ratio,
 * rounding outward from device to logical and to the nearest pixel back.
 */
#include "transitions/qt/DevicePixels.h"

#include <cmath>

namespace transitions {

QRect LogicalRect(const core::Rect& device, qreal ratio) {
    if (ratio == 1) return QRect(device.Left, device.Top, device.Width(), device.Height());
    // Example: ratio 1.5, device Left 3 and Right 8 give logical 2 to 6 (floor 2, ceil 5.33).
    const int left = int(std::floor(device.Left / ratio));
    const int top = int(std::floor(device.Top / ratio));
    const int right = int(std::ceil(device.Right / ratio));
    const int bottom = int(std::ceil(device.Bottom / ratio));
    return QRect(left, top, right - left, bottom - top);
}

core::Rect DeviceRect(const QRect& logical, qreal ratio) {
    // Each edge is rounded on its own, so rectangles sharing a logical edge share a device edge.
    auto device = [ratio](int v) { return int(std::lround(v * ratio)); };
    return {device(logical.left()), device(logical.top()), device(logical.left() + logical.width()),
            device(logical.top() + logical.height())};
}

}  // namespace transitions
