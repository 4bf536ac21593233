#pragma once

#include <functional>
#include <utility>

#include "kit/controls/window.h"
#include "kit/core/events.h"

namespace qm {

// Typed handlers for the controls a window binds when it looks them up: each takes the
// control's own event and handles it, so that no handler is chosen by the sender's name. A
// control the layout lacks (null) gets nothing.

/// Clicks of a button, an image button or a radio.
inline void OnClicked(kit::SWindow* control, std::function<void()> handler) {
    if (control) {
        control->SubscribeEvent(kit::EventCmd, [handler = std::move(handler)](kit::SEvent&) {
            handler();
            return true;
        });
    }
}

/// Every change of an edit's text, the window's own changes included.
inline void OnTextChanged(kit::SWindow* edit, std::function<void()> handler) {
    if (edit) {
        edit->SubscribeEvent(kit::EventRENotify,
                             [handler = std::move(handler)](kit::SEvent& event) {
                                 if (event.notifyCode != kit::EN_CHANGE) {
                                     return false;
                                 }
                                 handler();
                                 return true;
                             });
    }
}

/// The user's choice of another item of a combo box.
inline void OnSelectionChanged(kit::SWindow* comboBox, std::function<void()> handler) {
    if (comboBox) {
        comboBox->SubscribeEvent(kit::EventCBSelChange,
                                 [handler = std::move(handler)](kit::SEvent&) {
                                     handler();
                                     return true;
                                 });
    }
}

}  // namespace qm
