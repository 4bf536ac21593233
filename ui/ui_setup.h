#pragma once

#include <QString>

namespace kit {
class SApplication;
}

namespace qm {

/// Sets up the kit for the program's windows: registers the compiled-in resource set, loads
/// its UI definition (default font, strings, skins, style classes) into app and gives it the
/// table of named control identifiers. Call once, after the QApplication and the
/// SApplication exist and before the first window. False with an error text when the
/// resource set cannot be loaded.
bool InitUiKit(kit::SApplication& app, QString* error = nullptr);

}  // namespace qm
