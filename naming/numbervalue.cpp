#include "numbervalue.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace pilo {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Walks the number at the front of a text and keeps its characters as ASCII for the conversion.
class NumberScanner
{
public:
    explicit NumberScanner(QStringView text)
        : m_text(text)
    {}

    QChar peek(qsizetype ahead = 0) const
    {
        const qsizetype at = m_pos + ahead;
        return at < m_text.size() ? m_text[at] : QChar();
    }

    void skip() { ++m_pos; }

    // Takes the character under the scan into the number.
    void take()
    {
        m_number += static_cast<char>(peek().unicode());
        ++m_pos;
    }

    // Takes a run of digits; returns how many there were.
    int takeDigits()
    {
        int count = 0;
        for (; isDigit(peek()); ++count)
            take();
        return count;
    }

    const std::string &number() const { return m_number; }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
    std::string m_number;
};

} // namespace

qint16 numberValue(QStringView text)
{
    NumberScanner scan(text);
    while (scan.peek() == u' ' || scan.peek() == u'\t')
        scan.skip();
    bool negative = false;
    if (scan.peek() == u'+' || scan.peek() == u'-') {
        negative = scan.peek() == u'-';
        scan.skip();
    }
    int digits = scan.takeDigits();
    if (scan.peek() == u'.') {
        scan.take();
        digits += scan.takeDigits();
    }
    if (digits == 0)
        return 0;
    // An "e" belongs to the number only when digits follow it, with or without a sign between.
    if (scan.peek() == u'e' || scan.peek() == u'E') {
        const bool withSign = scan.peek(1) == u'+' || scan.peek(1) == u'-';
        if (isDigit(scan.peek(withSign ? 2 : 1))) {
            scan.take();
            if (withSign)
                scan.take();
            scan.takeDigits();
        }
    }

    // from_chars ignores the process locale, unlike strtod.
    const std::string &number = scan.number();
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc())
        return 0; // too large for a double (far outside 16 bits) or too small (rounds to 0)
    value = std::nearbyint(negative ? -value : value); // the default rounding: halves to even
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<qint16>(value);
}

} // namespace pilo
