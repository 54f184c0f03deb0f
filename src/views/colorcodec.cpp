/*
 * Converts between colour text and QColor. Reading trims the text at both ends, takes its leading
 * hexadecimal number, and lets the number of visible characters decide how the bits split into
 * channels. Writing starts from the stored 16-bit components and gives six digits. The helpers
 * hold no state, and unreadable text yields a fixed colour instead of an error.
 */
#include "views/colorcodec.h"

#include <QTextBoundaryFinder>

#include <cstdint>
#include <limits>

namespace {

bool isKept(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// Strips every non-alphanumeric code point from both ends.
QString trimmed(const QString &text)
{
    // Works on whole code points, so a character outside the basic plane is not cut into surrogate
    // halves.
    const QList<uint> points = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = points.size();
    while (first < last && !isKept(points.at(first)))
        ++first;
    while (last > first && !isKept(points.at(last - 1)))
        --last;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + first,
                             last - first);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a hexadecimal number from the start of the text, with an optional 0x
// prefix, stopping at the first non-digit. No digit gives 0; overflow saturates.
std::uint64_t leadingHex(const QString &text)
{
    qsizetype pos = 0;
    if (text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')
        && hexDigit(text.at(2)) >= 0)
        pos = 2;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigit(text.at(pos));
        if (digit < 0)
            break;
        // A value with any of its top four bits set would lose them in the shift below, so it
        // saturates first.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            return std::numeric_limits<std::uint64_t>::max();
        value = (value << 4) | std::uint64_t(digit);
    }
    return value;
}

// Counts user-perceived characters: toNextBoundary() returns -1 past the end, so empty text counts
// 0.
qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Drops the fraction: 0.5 gives 127.5 and so 127.
int truncatedByte(double component)
{
    return int(static_cast<std::int64_t>(component * 255.0));
}

} // namespace

QColor colorFromHex(const QString &text)
{
    const QString hex = trimmed(text);
    const std::uint64_t v = leadingHex(hex);
    std::uint64_t a, r, g, b;
    // The length picks the layout: "#F80" trims to "F80", three characters, and multiplying by 17
    // repeats each digit, giving 255, 136 and 0.
    switch (graphemeCount(hex)) {
    case 3:
        a = 255;
        r = ((v >> 8) & 0xF) * 17;
        g = ((v >> 4) & 0xF) * 17;
        b = (v & 0xF) * 17;
        break;
    case 6:
        a = 255;
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    case 8:
        a = (v >> 24) & 0xFF;
        r = (v >> 16) & 0xFF;
        g = (v >> 8) & 0xFF;
        b = v & 0xFF;
        break;
    default:
        a = 1;
        r = 1;
        g = 1;
        b = 0;
        break;
    }
    return QColor::fromRgbF(float(r / 255.0), float(g / 255.0), float(b / 255.0),
                            float(a / 255.0));
}

QString hexFromColor(const QColor &color)
{
    int red = 0, green = 0, blue = 0;
    // An invalid or CMYK colour skips the conversion and is written as #000000.
    if (color.isValid() && color.spec() != QColor::Cmyk) {
        // Read the stored 16-bit components in double precision: v * 257 / 65535
        // equals v / 255 exactly, so every byte survives a round trip.
        const QRgba64 rgba = color.toRgb().rgba64();
        red = truncatedByte(rgba.red() / 65535.0);
        green = truncatedByte(rgba.green() / 65535.0);
        blue = truncatedByte(rgba.blue() / 65535.0);
    }
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}
