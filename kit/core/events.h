#pragma once

#include <QString>

namespace kit {

class SWindow;

/// Event identifiers of the kit's controls.
enum SEventId {
    EventCmd = 10000,          ///< a button, image button or radio was clicked
    EventRENotify = 16000,     ///< an edit with "notifyChange" reports a change (notifyCode)
    EventCBSelChange = 19000,  ///< the user picked another item of a combo box (curSel)
    EventLVKeyDelete = 21000,  ///< Delete was pressed in a list view on its current row (curSel)
};

/// Notification code of EventRENotify: the edit's text changed.
constexpr int EN_CHANGE = 0x0300;

/// An event of a named control. Subscribers of the sender see it first; when none handles
/// it, it goes to the host window's OnEvent.
struct SEvent {
    int id = 0;
    SWindow* sender = nullptr;
    int idFrom = 0;        ///< the sender's numeric id
    QString nameFrom;      ///< the sender's name
    int notifyCode = 0;    ///< EventRENotify: EN_CHANGE
    int curSel = -1;       ///< EventCBSelChange: the new selection
    bool handled = false;  ///< set by a subscriber that handled it
};

}  // namespace kit
