/*
 * Defines the logging category that the library's warnings are written to.
 */
#include "library/librarylog.h"

Q_LOGGING_CATEGORY(lcLibrary, "vornelle.library")
