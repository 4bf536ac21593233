#pragma once

#include "kit/core/application.h"

namespace qm {

/// Registers the compiled-in UI resource set with Qt's resource system. The executable (and
/// every test or tool that loads the set) calls it once before the kit reads a resource: a
/// static library's resources are dropped by the linker unless something refers to them.
void InitUiResources();

/// Sets up the kit for the program's windows: registers the compiled-in resource set, gives
/// app the table of named control identifiers and loads the UI definition (default font,
/// strings, skins, style classes). Call once, after the QApplication and the SApplication
/// exist and before the first window. False with an error text when the resource set cannot
/// be loaded.
bool InitUiKit(kit::SApplication& app, QString* error = nullptr);

/// Where the set lives in Qt's resource system, for SApplication::AddResProvider.
inline constexpr const char* kUiResourceRoot = ":/qm_res";
/// The UI definition's key.
inline constexpr const char* kUiDefKey = "uidef:xml_init";

/// The table of named control identifiers, in ascending order of the names' character codes.
extern const kit::SNamedID kNamedIds[];
extern const int kNamedIdCount;

}  // namespace qm
