#pragma once

#include <QRect>

#include "core/Geometry.h"

namespace transitions {

// Widgets are placed in logical pixels; on a high-density screen (a device pixel ratio
// above 1) each of them covers several device pixels, and the engine's bitmaps are kept
// in device pixels so nothing is drawn at the lower resolution and scaled up.

// The logical rectangle that covers the device rectangle (rounded outward).
QRect LogicalRect(const core::Rect& device, qreal ratio);
// The device pixels of a logical rectangle (edges rounded to the nearest pixel, as the
// backing store places them).
core::Rect DeviceRect(const QRect& logical, qreal ratio);

}  // namespace transitions
