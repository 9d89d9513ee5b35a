#include "nameformat.h"

#include "numbervalue.h"

#include <algorithm>
#include <optional>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The two expansions differ only in the old-name and number tokens (and in what follows the scan).
enum class Expansion { MainWindow, SettingsWindow };

struct DateTexts
{
    QStringView year, month, day, hour, min, sec;
};

struct ScanResult
{
    QString text;
    bool stampToken = false; // the format holds the time-stamp token
    int width = 0;           // width of the last number token; 0 when there is none
    unsigned parts = 0;      // the FormatParts the expansion reads
};

// The character at `at`, or the null character behind the end.
QChar charAt(QStringView text, qsizetype at)
{
    return at < text.size() ? text[at] : QChar();
}

bool isIntroducer(QChar c)
{
    return c == u'@' || c == u'＠';
}

// Only ASCII letters are upper-cased: no other character may turn into a token letter.
char16_t tokenLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - (u'a' - u'A')) : u;
}

// The width an ASCII or full-width digit 1 to `widest` stands for; 0 for any other character.
int widthOf(QChar c, int widest)
{
    const char16_t u = c.unicode();
    if (u >= u'1' && u < u'1' + widest)
        return u - u'0';
    if (u >= u'１' && u < u'１' + widest)
        return u - u'０';
    return 0;
}

// A number written with two hexadecimal characters, read up to the first that is none.
int hexPair(QStringView fo, qsizetype at)
{
    int value = 0;
    for (qsizetype i = at; i < at + 2; ++i) {
        const auto digit
            = QStringView(u"0123456789ABCDEF").indexOf(QChar(tokenLetter(charAt(fo, i))));
        if (digit < 0)
            break;
        value = value * 16 + int(digit);
    }
    return value;
}

// The day or the hour as one character: 0 to 9, then A for 10 and on up the letters. A negative
// value, which no date reader writes, is given as its decimal text.
QString oneCharacter(QStringView part)
{
    const int value = numberValue(part);
    if (value < 0)
        return QString::number(value);
    return QString(QChar(char16_t(value < 10 ? u'0' + value : u'A' + value - 10)));
}

// The UTF-16 units of the characters of `text` before the character at position `position`
// (counted from 1): a character beyond the Basic Multilingual Plane (an emoji) is one character in
// two units, and a lone surrogate is one character of its own.
qsizetype unitsBefore(QStringView text, qsizetype position)
{
    qsizetype units = 0;
    for (qsizetype c = 1; c < position && units < text.size(); ++c) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size()
                          && text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

// The piece of the old name that the old-name token names: `count` characters from position
// `start` (counted from 1), cut before the first dot. A start of 0, a start behind the first dot
// and an old name without a dot give the empty text. Positions count characters, so that the
// piece never cuts a character in two.
QString oldNamePiece(const QString &curname, int start, int count)
{
    const qsizetype dotUnit = curname.indexOf(u'.');
    if (dotUnit < 0 || start < 1)
        return {};
    // No surrogate is a dot: the units before it are whole characters.
    const QStringView stem = QStringView(curname).left(dotUnit);
    // A start on the dot or behind it begins at the end of the stem, and gives nothing.
    const qsizetype from = unitsBefore(stem, start);
    const qsizetype to = from + unitsBefore(stem.mid(from), qsizetype(count) + 1);
    return stem.mid(from, to - from).toString();
}

// What a scan builds: the expanded text, or only what the format holds (its tokens).
enum class Build { Text, TokensOnly };

// The scan that both expansions share. The scan end is fixed at the start; a token with a width
// character moves on by one more, the old-name token by four, and where a token re-reads a
// character the position steps back, so that the character is examined afresh as ordinary text or
// as a new introducer. Walking the tokens alone takes the very same steps and builds no text.
template<Build build>
class Scan
{
public:
    // With `into`, the text is built there (emptied first, its room kept) rather than in the
    // result.
    Scan(QStringView fo, const DateTexts &date, Expansion expansion, const QString &curname,
         QString *into = nullptr)
        : m_fo(fo)
        , m_date(date)
        , m_expansion(expansion)
        , m_curname(curname)
        , m_text(into ? *into : m_r.text)
    {
        m_text.resize(0);
    }

    ScanResult run()
    {
        if constexpr (text)
            m_text.reserve(m_fo.size() + 16);
        for (m_p = 0; m_p < m_fo.size(); ++m_p) {
            if (isIntroducer(m_fo[m_p]))
                token();
            else
                plain();
        }
        return std::move(m_r);
    }

private:
    static constexpr bool text = build == Build::Text;

    // Ordinary text up to the next introducer is taken as it is, in one piece.
    void plain()
    {
        qsizetype end = m_p + 1;
        while (end < m_fo.size() && !isIntroducer(m_fo[end]))
            ++end;
        if constexpr (text)
            m_text += m_fo.sliced(m_p, end - m_p);
        m_p = end - 1;
    }

    // The token behind the introducer at the position.
    void token()
    {
        ++m_p;
        const QChar behind = charAt(m_fo, m_p + 1);
        switch (tokenLetter(charAt(m_fo, m_p))) {
        case u'Y':
        case u'年':
            year(behind);
            break;
        case u'M':
        case u'月':
        case u'分':
            monthOrMinutes(behind);
            break;
        case u'D':
        case u'日':
            dayOrHour(behind, m_date.day, FormatParts::day);
            break;
        case u'H':
        case u'時':
            dayOrHour(behind, m_date.hour, FormatParts::hour);
            break;
        case u'S':
        case u'秒':
            if constexpr (text)
                m_text += m_date.sec;
            m_r.parts |= FormatParts::second;
            break;
        case u'N':
        case u'番':
        case u'通':
            number(behind);
            break;
        case u'T':
        case u'タ':
            m_r.stampToken = true;
            break;
        case u'F':
        case u'元':
            oldName();
            break;
        default:
            --m_p; // no token: the letter itself is read again, so only the introducer is dropped
            break;
        }
    }

    // The year, its last 1 to 4 digits.
    void year(QChar behind)
    {
        if (const int w = widthOf(behind, 4)) {
            if constexpr (text)
                m_text += QStringView(m_date.year).right(w);
            m_r.parts |= FormatParts::year;
            ++m_p;
        }
    }

    // One family: with a width the month (one hexadecimal character, or two digits), without one
    // the minutes.
    void monthOrMinutes(QChar behind)
    {
        const int w = widthOf(behind, 2);
        if constexpr (text) {
            if (w == 1)
                m_text += QString::number(numberValue(m_date.month), 16).toUpper();
            else if (w == 2)
                m_text += m_date.month;
            else
                m_text += m_date.min;
        }
        m_r.parts |= w ? FormatParts::month : FormatParts::minute;
        if (w)
            ++m_p;
    }

    // The day or the hour: one character, or two digits; nothing without a width.
    void dayOrHour(QChar behind, QStringView part, unsigned bit)
    {
        if (const int w = widthOf(behind, 2)) {
            if constexpr (text)
                m_text += w == 1 ? oneCharacter(part) : part;
            m_r.parts |= bit;
            ++m_p;
        }
    }

    // A number placeholder of 1 to 4 digits, numbered by the main window; the settings window
    // shows "*" for each digit.
    void number(QChar behind)
    {
        if (const int w = widthOf(behind, 4)) {
            if constexpr (text) {
                if (m_expansion == Expansion::MainWindow)
                    m_text.append(u"@N").append(QChar(char16_t(u'0' + w)));
                else
                    m_text += QString(w, u'*');
            }
            m_r.width = w;
            ++m_p;
        }
    }

    // A piece of the old name, from its start and count as two hexadecimal characters each; the
    // settings window shows the start's digit count times.
    void oldName()
    {
        if constexpr (text) {
            const int start = hexPair(m_fo, m_p + 1);
            const int count = hexPair(m_fo, m_p + 3);
            if (m_expansion == Expansion::MainWindow)
                m_text += oldNamePiece(m_curname, start, count);
            else
                m_text += QString(count, QChar(char16_t(u'0' + start)));
        }
        m_r.parts |= FormatParts::oldName;
        m_p += 4;
    }

    const QStringView m_fo;
    const DateTexts &m_date;
    const Expansion m_expansion;
    const QString &m_curname;
    ScanResult m_r;
    QString &m_text;
    qsizetype m_p = 0;
};

template<Build build>
ScanResult scanFormat(QStringView fo, const DateTexts &date, Expansion expansion,
                      const QString &curname, QString *into = nullptr)
{
    return Scan<build>(fo, date, expansion, curname, into).run();
}

// `to` holding `text`, written into the room it has where nothing else holds it.
void assign(QString &to, QStringView text)
{
    to.resize(text.size());
    std::copy_n(text.utf16(), text.size(), reinterpret_cast<char16_t *>(to.data()));
}

} // namespace

void fnkime(MainState &state, FileSystem &fs, const QString &fo, const SequenceBoxes &boxes,
            const WrittenForm &form, FolderNames *names)
{
    // The name is built where it is left, in the room the last one had: a run names every file.
    QString &name = state.newname;
    const QString ownFormat = &fo == &name ? fo : QString();
    const ScanResult scan = scanFormat<Build::Text>(
        ownFormat.isNull() ? QStringView(fo) : QStringView(ownFormat),
        {state.dtyear, state.dtmonth, state.dtday, state.dthour, state.dtmin, state.dtsec},
        Expansion::MainWindow, state.curname, &name);
    state.stampmark = scan.stampToken ? StampMark::timeStamp : StampMark::none;

    // The extension is everything from the first dot of the old name on, letter case kept.
    if (name.isEmpty())
        name.append(u'1');
    if (const qsizetype dot = state.dirmode != 0 ? -1 : state.curname.indexOf(u'.'); dot >= 0)
        name.append(QStringView(state.curname).sliced(dot));
    if (scan.width == 0)
        return;

    // Placeholders are numbered from the left, each with the width of the format's last number
    // token; those to the right still stand in the names being looked up. Every pass replaces an
    // "@" by digits or a minus sign, which cannot start or end an "@N", so the next one lies
    // behind the number just written and the search goes on from there.
    for (qsizetype q = name.indexOf(u"@N"); q >= 0;
         q = name.indexOf(u"@N", q + state.seqtext.size())) {
        assign(state.namehead, QStringView(name).first(q));
        assign(state.nametail, QStringView(name).sliced(q + 3));
        toushino(state, fs, qint16(scan.width), boxes, form, names);
    }
}

bool holdsTimeStampToken(const QString &fo)
{
    // Asked for each file a run names, mostly of one format: the answer for the format asked
    // last is kept (on each thread; its text held, so that no other can take its place).
    thread_local std::optional<QString> last;
    thread_local bool holds = false;
    if (!last || (!fo.isSharedWith(*last) && fo != *last)) {
        holds = scanFormat<Build::TokensOnly>(fo, {}, Expansion::MainWindow, {}).stampToken;
        last = fo;
    }
    return holds;
}

bool holdsNumberToken(const QString &fo)
{
    return scanFormat<Build::TokensOnly>(fo, {}, Expansion::MainWindow, {}).width != 0;
}

unsigned formatParts(const QString &fo)
{
    const ScanResult scan = scanFormat<Build::TokensOnly>(fo, {}, Expansion::MainWindow, {});
    return scan.parts | (scan.width != 0 ? FormatParts::number : 0u)
           | (scan.stampToken ? FormatParts::timeStamp : 0u);
}

QString fnkime(const SampleDate &sample, const QString &fo)
{
    return scanFormat<Build::Text>(fo,
                                   {sample.smpyear, sample.smpmonth, sample.smpday, sample.smphour,
                                    sample.smpmin, sample.smpsec},
                                   Expansion::SettingsWindow, {})
        .text;
}

} // namespace pilo
