#pragma once

namespace qm {

/// The application id: the name of the desktop entry, of the icon in the icon theme and of
/// the AppStream metadata (reverse DNS, set by the build).
extern const char* const kApplicationId;

/// Start-up's step right after the QApplication exists: the application's names and its
/// desktop file name (the Wayland app id, by which the desktop finds the entry and the icon),
/// and the translations of the interface language the environment asks for.
void ApplyDesktopIdentity();

}  // namespace qm
