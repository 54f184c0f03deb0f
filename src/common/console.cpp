#include "console.h"

#include <cstdio>

namespace console {
namespace {
Sink &sink()
{
    static Sink s_sink;
    return s_sink;
}
} // namespace

void line(const QString &raw)
{
    // One event, one line: a line break inside a value (a file name may
    // hold one) is written as an escape, so a reader never sees half a line.
    QString text = raw;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
    if (const auto &s = sink()) {
        s(text);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setSink(Sink s)
{
    sink() = std::move(s);
}

} // namespace console
