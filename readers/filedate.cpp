#include "filedate.h"

#include "datedispatch.h"
#include "filesystem.h"

#include <algorithm>

namespace pilo {

const QString &FileDate::blankStamp()
{
    static const QString blanks(stampLength, u' ');
    return blanks;
}

void FileDate::setStamp(const QString &text)
{
    // Written into the text held, so that dating a file takes no new text.
    const qsizetype kept = qMin(text.size(), stampLength);
    const QString copy = text; // `text` may be the stamp itself
    stamp.resize(stampLength);
    QChar *out = stamp.data();
    std::copy_n(copy.constData(), kept, out);
    std::fill(out + kept, out + stampLength, u' ');
}

namespace {

// The per-file naming presumes the Exif source before the read and gives "no date" after it
// when the read found none.
FileDate asNaming(FileDate date)
{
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

FileDate readFileDate(const ImageBytes &bytes)
{
    return asNaming(exifyomi(bytes));
}

} // namespace pilo
