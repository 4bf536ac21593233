#pragma once

#include <string>

namespace qm {

/// What a second start asks of this instance: the main window, when it exists and has not
/// been destroyed, comes forward. On X11 it is minimised, shown normal (so a maximised window
/// comes back in its normal size) and brought to the front. On Wayland a client can neither
/// un-minimise nor raise itself, and a window minimised there stays hidden: the window keeps
/// its state and asks the compositor to activate it, with activationToken (the second start's
/// XDG_ACTIVATION_TOKEN) where there is one; the compositor decides. Without a main window
/// nothing happens.
void BringMainWindowForward(const std::string& activationToken = std::string());

}  // namespace qm
