#pragma once

#include <QLoggingCategory>

// The kit's debug output: failed lookups, rejected attributes, layout errors.
Q_DECLARE_LOGGING_CATEGORY(lcKit)
