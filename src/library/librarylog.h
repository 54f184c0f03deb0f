#pragma once

#include <QLoggingCategory>

// Why SQLite refused a read or a write. Goes to stderr; the console lines on
// stdout stay as they are.
Q_DECLARE_LOGGING_CATEGORY(lcLibrary)
