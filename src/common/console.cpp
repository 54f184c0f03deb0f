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

void line(const QString &text)
{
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
