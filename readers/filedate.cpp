#include "filedate.h"

#include "datedispatch.h"
#include "filesystem.h"

#include <algorithm>
#include <utility>

namespace pilo {

const QString &FileDate::blankStamp()
{
    // A literal: taking it and letting it go counts no references, which every thread that
    // dates files would otherwise count on one shared text.
    static const QString blanks = QStringLiteral("                    ");
    static_assert(sizeof("                    ") - 1 == stampLength);
    return blanks;
}

void FileDate::setStamp(const QString &text)
{
    // Written into the text held, so that dating a file takes no new text.
    const qsizetype kept = qMin(text.size(), stampLength);
    // `text` may be the stamp itself, which the resize below changes: the copy keeps it.
    const QString copy = text; // NOLINT(performance-unnecessary-copy-initialization)
    stamp.resize(stampLength);
    QChar *out = stamp.data();
    std::copy_n(copy.constData(), kept, out);
    std::fill(out + kept, out + stampLength, u' ');
}

namespace {

// True when the year, month, day, hour, minute and second of `dtstamp` are decimal digits. The
// date text comes from the file's own bytes: a part such as ".." or one holding a line end must
// never reach a name or a folder.
bool hasDigitParts(const QString &dtstamp)
{
    static constexpr std::pair<qsizetype, qsizetype> parts[]
        = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    for (const auto &[from, length] : parts) {
        if (dtstamp.size() < from + length)
            return false;
        for (qsizetype i = from; i < from + length; ++i) {
            if (dtstamp[i] < u'0' || dtstamp[i] > u'9')
                return false;
        }
    }
    return true;
}

// The per-file naming presumes the Exif source before the read and gives "no date" after it
// when the read found none. A date whose parts are not all digits is no date, as one with an
// implausible year.
FileDate asNaming(FileDate date)
{
    if (date.dated() && !hasDigitParts(date.stamp))
        date.status = ReadStatus::badYear;
    if (!date.dated())
        date.source = DateSource::noDate;
    return date;
}

} // namespace

FileDate readFileDate(FileSystem &fs, const QString &path)
{
    return asNaming(exifyomi(fs, path));
}

FileDate readFileDate(FolderHandle &folder, const QString &name)
{
    return asNaming(exifyomi(folder.openRead(name)));
}

FileDate readFileDate(ReadHandle &file)
{
    return asNaming(exifyomi(file));
}

FileDate readFileDate(const ImageBytes &bytes)
{
    return asNaming(exifyomi(bytes));
}

} // namespace pilo
