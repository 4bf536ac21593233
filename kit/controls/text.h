#pragma once

#include "kit/controls/window.h"

namespace kit {

/// A text label: "align", "valign", "dotted" (ellipsis), "multiLines" and "tip" come from the
/// base; a label passes pointer presses on to its container.
class SStatic : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SStatic, SWindow, "text")

public:
    explicit SStatic(QWidget* parent = nullptr);
};

}  // namespace kit
