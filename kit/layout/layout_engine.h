#pragma once

#include <span>

#include "kit/layout/layout_types.h"

// The layout engine: turns the children's layout parameters into rectangles inside their
// parent's content rectangle (the parent's rectangle less its padding).
namespace kit::layout {

/// Places every child of a container of the given kind. Children with takesSpace false get
/// an empty rectangle at the content's origin.
void Arrange(BoxKind kind, const Rect& content, std::span<ChildBox> children);

/// The natural size of a container: what it needs to show its children, padding included.
Size NaturalSize(BoxKind kind, const Margins& padding, std::span<const ChildBox> children);

/// The content rectangle of a rectangle with the given padding (negative padding grows it).
Rect Deflate(const Rect& rect, const Margins& padding);

}  // namespace kit::layout
