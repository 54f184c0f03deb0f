#pragma once

#include <QString>

#include <functional>

// Diagnostics are single lines on standard output, flushed at once so that a
// watching process (or a test) sees each line as soon as it is written.
namespace console {

void line(const QString &text);

// Replaces where lines go, for tests; an empty function restores stdout.
using Sink = std::function<void(const QString &)>;
void setSink(Sink sink);

} // namespace console
