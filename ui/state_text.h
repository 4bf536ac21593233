#pragma once

#include <QString>

#include "engine/entry_state.h"

namespace qm {

/// How the 执行状态 column shows an entry's state: its text, its icon's skin (empty: none)
/// and its text colour. The one place where state codes become words, so that they can be
/// translated.
struct StateLook {
    QString text;
    QString iconSkin;
    QString color;
};

/// The look of state; busy: a run is in progress (a pending entry reads " 更名中").
StateLook LookOfState(EntryState state, bool busy);

/// The text colour of the column for every state but the conflicts, and the conflicts' amber.
inline constexpr const char* kStateColor = "#333333";
inline constexpr const char* kConflictColor = "#D4880F";

}  // namespace qm
