#include "datescan.h"

#include "filedate.h"
#include "imagebytes.h"
#include "jpegsegments.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <optional>

namespace pilo {

namespace {

constexpr int scanLength = 1281;
// The anchor search gives up after a separator that does not qualify from this offset on.
constexpr int lastSearchedOffset = 1274;

using ScanText = std::array<char, scanLength>;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One character per byte at offsets 0 to 1280, a byte below 32 becoming a blank.
ScanText scannedText(const ImageBytes &bytes)
{
    ScanText text;
    for (int i = 0; i < scanLength; ++i) {
        const uchar b = bytes.at(i);
        text[i] = b < 32 ? ' ' : static_cast<char>(b);
    }
    // The boilerplate of an XMP packet (its toolkit's build date, the URLs of its namespaces)
    // reads like date text and never is the shooting date.
    if (bytes.at(0) == 0xFF && bytes.at(1) == 0xD8) {
        qint64 from = 2;
        while (const auto xmp = findApp1Segment(bytes, xmpIdentifier, from, scanLength)) {
            std::fill(text.begin() + xmp->offset,
                      text.begin() + std::min<qint64>(xmp->end(), scanLength), ' ');
            from = xmp->end();
        }
    }
    return text;
}

// The first separator that opens a date or time such as 99/12/31 or 99/1/5: the next separator
// stands three characters on with a digit before it, or else two characters on with a digit
// before it. -1 when there is none.
int findAnchor(const ScanText &text, char separator)
{
    for (int s = 0; s < scanLength; ++s) {
        if (text[s] != separator)
            continue;
        // Every test of a character past the end of the text fails, "is not" included.
        if (s + 3 < scanLength) {
            const bool qualifies = text[s + 3] == separator
                                       ? isDigit(text[s + 2])
                                       : text[s + 2] == separator && isDigit(text[s + 1]);
            if (qualifies)
                return s;
        }
        if (s >= lastSearchedOffset)
            break;
    }
    return -1;
}

// Up to three numbers of a date or time text.
struct Fields
{
    std::array<int, 3> value{};
    int count = 0;
};

// The numbers of the 8-character window from two characters before the anchor: its digits and
// separators, split at the separators. nullopt unless every part has one or two digits; only the
// last part may be missing.
std::optional<Fields> windowFields(const ScanText &text, int anchor, char separator)
{
    Fields fields;
    int digits = 0;
    const int last = std::min(anchor + 5, scanLength - 1);
    // An anchor at offset 0 or 1 has fewer than two characters before it: the window starts
    // at the text's start.
    for (int i = std::max(anchor - 2, 0); i <= last; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            if (++digits > 2)
                return std::nullopt;
            fields.value[fields.count] = fields.value[fields.count] * 10 + (c - '0');
        } else if (c == separator) {
            if (digits == 0 || fields.count == 2)
                return std::nullopt;
            ++fields.count;
            digits = 0;
        }
    }
    // A separator that ends the text closes the last part: 12:30: reads as hours and minutes.
    if (digits > 0)
        ++fields.count;
    else if (fields.count == 0)
        return std::nullopt;
    return fields;
}

// A two-digit year below 90 is of this century, as on the PMP cameras' headers.
int centuryOf(int twoDigitYear)
{
    return twoDigitYear < 90 ? 2000 : 1900;
}

} // namespace

qint16 jpgyomi(FileDate &out, const ImageBytes &bytes)
{
    const ScanText text = scannedText(bytes);
    const int dateAnchor = findAnchor(text, '/');
    if (dateAnchor < 0)
        return -1;

    // A window that does not read as a date still dates the file, to 1900:00:00.
    int year = 1900, month = 0, day = 0;
    if (const auto date = windowFields(text, dateAnchor, '/'); date && date->count == 3) {
        const auto [yy, mm, dd] = date->value;
        if (QDate::isValid(centuryOf(yy) + yy, mm, dd)) {
            year = centuryOf(yy) + yy;
            month = mm;
            day = dd;
        }
    }
    // The time is the first one in the text, near the date or not.
    int hour = 0, minute = 0, second = 0;
    if (const int timeAnchor = findAnchor(text, ':'); timeAnchor >= 0) {
        const auto time = windowFields(text, timeAnchor, ':');
        if (time && time->count >= 2) {
            const auto [hh, mi, ss] = time->value;
            if (hh <= 23 && mi <= 59 && ss <= 59) {
                hour = hh;
                minute = mi;
                second = ss;
            }
        }
    }
    out.setStamp(
        QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", year, month, day, hour, minute, second));
    return 1;
}

} // namespace pilo
