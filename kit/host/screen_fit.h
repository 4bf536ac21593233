#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kit {

/// Where a top-level window opens, computed from plain rectangles so that the rules are tested
/// without screens.
struct SPlacementRequest {
    /// The available geometry of every screen (without panels and docks).
    QList<QRect> screens;
    /// The pointer's position, for the screen under it.
    QPoint pointer;
    /// The size the window wants (its layout's size, or the remembered one).
    QSize size;
    /// The smallest size the window allows.
    QSize minimum;
    /// The remembered geometry, or an empty rectangle.
    QRect remembered;
};

/// The window's geometry: the remembered one moved inside the screen that holds most of it
/// (and shrunk to fit), or, with none or none on any screen, the wanted size shrunk to the
/// screen under the pointer (else the first screen) and centred there. Never smaller than the
/// minimum, even where the screen is smaller still. An empty list of screens gives the
/// remembered geometry or the size at the origin.
QRect PlaceOnScreen(const SPlacementRequest& request);

}  // namespace kit
