#include "filelist.h"

#include "datereadahead.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The key of a file without a date: behind every date text, which begins with a digit.
const QString noDateKey = u"ZZZ"_s;

// How many files a rebuild looks up between two progress calls: often enough that a window
// repaints within a fraction of a second even on slow media, seldom enough to cost nothing.
constexpr qsizetype progressEvery = 32;

// Compares two fractions of a second by their digits ("5" is .5, "064" is .064); none is .0.
bool fractionLess(const QString &a, const QString &b)
{
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const QChar x = i < a.size() ? a[i] : u'0', y = i < b.size() ? b[i] : u'0';
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace

Result<QString> FileList::drive1Change(FileSystem &fs, const QString &dir1Path, const QString &root)
{
    if (const Result<QList<EntryInfo>> entries = fs.listFolder(root); !entries)
        return entries.failure();
    return fs.volumeRoot(dir1Path) == root ? QString() : root;
}

Result<void> FileList::dir1Change(MainState &ms, FileSystem &fs, const QString &path,
                                  SortOrder order, DateReadAhead *started)
{
    // For the date order the threads that read the dates start while the folder is listed.
    std::optional<DateReadAhead> own;
    if (order == SortOrder::Exif && !started)
        started = &own.emplace(fs, folderWithoutSeparator(path), DateReadAhead::namesToCome);
    if (Result<void> read = m_file1.setFolder(fs, path); !read)
        return read;
    ms.curdir = folderWithoutSeparator(path);
    lfilehyo(ms, fs, order, order == SortOrder::Exif ? started : nullptr);
    return Result<void>::success();
}

Result<void> FileList::filepaChange(MainState &ms, FileSystem &fs, const QString &pattern,
                                    const QString &dir1Path, SortOrder order)
{
    if (Result<void> read = m_file1.setPattern(fs, pattern); !read)
        return read;
    DFKIME(ms, fs, dir1Path, order);
    return Result<void>::success();
}

Result<void> FileList::refresh(MainState &ms, FileSystem &fs, const QString &dir1Path,
                               SortOrder order)
{
    if (Result<void> read = m_file1.refresh(fs); !read)
        return read;
    DFKIME(ms, fs, dir1Path, order);
    return Result<void>::success();
}

void FileList::DFKIME(MainState &ms, FileSystem &fs, const QString &dir1Path, SortOrder order)
{
    ms.curdir = folderWithoutSeparator(dir1Path);
    lfilehyo(ms, fs, order);
}

void FileList::lfilehyo(MainState &ms, FileSystem &fs, SortOrder order)
{
    lfilehyo(ms, fs, order, nullptr);
}

void FileList::lfilehyo(MainState &ms, FileSystem &fs, SortOrder order, DateReadAhead *started)
{
    // The dates kept from the last rebuild, for the files still listed.
    const bool reuse = m_reuseDates && order == SortOrder::Exif;
    QHash<QString, KnownDate> known;
    if (reuse && m_datesFolder == ms.curdir)
        known.swap(m_dates);
    m_dates.clear();

    SortKeys sort;
    switch (order) {
    case SortOrder::Name:
        sort.keys = m_file1.names();
        break;
    case SortOrder::Time:
        sort = timeKeys(ms, fs);
        break;
    case SortOrder::Exif:
        sort = dateKeys(ms, fs, reuse, known, started);
        break;
    }
    m_datesFolder = ms.curdir;
    fillLfile(std::move(sort));
    m_lfile.selected = QList<bool>(m_file1.names().size(), false);
    if (ms.selectall == 1)
        zensen();
}

void FileList::progressAt(qsizetype i) const
{
    if (m_progress && i % progressEvery == progressEvery - 1)
        m_progress();
}

// The time stamp of each file as text; `srcpath` names each file in turn.
FileList::SortKeys FileList::timeKeys(MainState &ms, FileSystem &fs) const
{
    const QStringList &names = m_file1.names();
    SortKeys sort;
    sort.keys.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        progressAt(i);
        ms.srcpath = joinPath(ms.curdir, names[i]);
        const Result<EntryInfo> info = fs.entryInfo(ms.srcpath);
        sort.keys << (info && info->modified.isValid()
                          ? info->modified.toString(u"yyyy/MM/dd HH:mm:ss"_s)
                          : noDateKey);
    }
    return sort;
}

// The date text of each file, and its fraction of the second, so that files of one second stand
// in the order they were taken, a burst's too. A file keeps the date `known` holds for it while it
// is unchanged; the dates of the others are read through the folder held open, each file by its
// name alone, ahead of this loop where the file system allows it. A file that cannot be read has
// no date. The date read last is left in `datesrc`, `readerr` and `dtstamp`, and `srcpath` names
// the file looked at last, as when every file sets them in turn.
FileList::SortKeys FileList::dateKeys(MainState &ms, FileSystem &fs, bool reuse,
                                      const QHash<QString, KnownDate> &known,
                                      DateReadAhead *started)
{
    const QStringList &names = m_file1.names();
    SortKeys sort;
    if (names.isEmpty())
        return sort;
    // With no date to take again every file is read, by the names as they stand.
    QList<const KnownDate *> kept;
    QStringList toRead;
    if (known.isEmpty()) {
        toRead = names;
    } else {
        kept.resize(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const EntryInfo *entry = reuse ? &m_file1.entries()[i] : nullptr;
            const auto same = entry ? known.constFind(names[i]) : known.cend();
            if (same != known.cend() && entry->modified.isValid() && same->size == entry->size
                && same->modified == entry->modified)
                kept[i] = &*same;
            else
                toRead << names[i];
        }
    }
    std::optional<DateReadAhead> own;
    DateReadAhead &dates = started ? *started : own.emplace(fs, ms.curdir, toRead);
    if (started)
        started->setNames(toRead);
    sort.keys.reserve(names.size());
    bool fractions = false;
    for (qsizetype i = 0; i < names.size(); ++i) {
        progressAt(i);
        const FileDate read = !kept.isEmpty() && kept[i] ? kept[i]->date : dates.next();
        // The dates are kept as read, and ordered as the naming takes them.
        FileDate date = read;
        m_shift.applyTo(date);
        ms.datesrc = qint16(date.source);
        ms.readerr = qint16(date.status);
        ms.dtstamp = date.stamp;
        if (reuse) {
            const EntryInfo &entry = m_file1.entries()[i];
            m_dates.insert(names[i], {entry.size, entry.modified, read});
        }
        sort.keys << (date.dated() ? date.stamp : noDateKey);
        // The fractions are kept from the first file that gives one on (none before it).
        const QString fraction = date.dated() ? date.subSecond : QString();
        if (!fraction.isEmpty() && !fractions) {
            fractions = true;
            sort.fractions.reserve(names.size());
            sort.fractions.resize(i);
        }
        if (fractions)
            sort.fractions << fraction;
    }
    ms.srcpath = joinPath(ms.curdir, names.last());
    return sort;
}

// `Lfile` from `File1` in the stable ascending order of the keys. Keys compare by UTF-16 code
// unit, not by any collation: "B.JPG" comes before "a.JPG". Within one second, the fraction of
// the second; equal ones keep `File1`'s name order.
void FileList::fillLfile(SortKeys sort)
{
    const QStringList &names = m_file1.names();
    m_lfile = {};
    const QStringList &keys = sort.keys;
    const QStringList &fractions = sort.fractions;
    const auto less = [&keys, &fractions](qsizetype a, qsizetype b) {
        if (const int c = keys[a].compare(keys[b], Qt::CaseSensitive); c != 0)
            return c < 0;
        return !fractions.isEmpty() && fractionLess(fractions[a], fractions[b]);
    };
    QList<qsizetype> position(names.size());
    std::iota(position.begin(), position.end(), 0);
    // Files are mostly named in the order they were taken: keys already in order, which the
    // stable sort would leave as they are, cost one pass.
    if (std::is_sorted(position.cbegin(), position.cend(), less)) {
        m_lfile.entries = names;
        m_lfile.keys = std::move(sort.keys);
        return;
    }
    std::stable_sort(position.begin(), position.end(), less);
    m_lfile.entries.reserve(names.size());
    m_lfile.keys.reserve(names.size());
    for (const qsizetype i : position) {
        m_lfile.entries << names[i];
        m_lfile.keys << keys[i];
    }
}

void FileList::zensen()
{
    std::fill(m_lfile.selected.begin(), m_lfile.selected.end(), true);
}

void FileList::ckaiClick()
{
    std::fill(m_lfile.selected.begin(), m_lfile.selected.end(), false);
}

void FileList::chanClick()
{
    for (auto &selected : m_lfile.selected)
        selected = !selected;
}

void FileList::setSelected(qsizetype index, bool selected)
{
    if (index >= 0 && index < m_lfile.selected.size())
        m_lfile.selected[index] = selected;
}

} // namespace pilo
