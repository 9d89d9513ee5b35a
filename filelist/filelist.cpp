#include "filelist.h"

#include "filedate.h"
#include "filesystem.h"
#include "platformterms.h"

#include <algorithm>
#include <numeric>

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The key of a file without a date: behind every date text, which begins with a digit.
const QString noDateKey = u"ZZZ"_s;

// Compares by UTF-16 code unit, not by any collation: "B.JPG" comes before "a.JPG".
bool codeUnitLess(const QString &a, const QString &b)
{
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

} // namespace

Result<QString> FileList::drive1Change(FileSystem &fs, const QString &dir1Path, const QString &root)
{
    if (const Result<QList<EntryInfo>> entries = fs.listFolder(root); !entries)
        return entries.failure();
    return fs.volumeRoot(dir1Path) == root ? QString() : root;
}

Result<void> FileList::dir1Change(MainState &ms, FileSystem &fs, const QString &path,
                                  SortOrder order)
{
    if (Result<void> read = m_file1.setFolder(fs, path); !read)
        return read;
    DFKIME(ms, fs, path, order);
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
    const QStringList &names = m_file1.names();
    QStringList keys;
    keys.reserve(names.size());
    for (const QString &name : names) {
        if (order == SortOrder::Name) {
            keys << name;
            continue;
        }
        ms.srcpath = joinPath(ms.curdir, name);
        if (order == SortOrder::Time) {
            const Result<EntryInfo> info = fs.entryInfo(ms.srcpath);
            keys << (info && info->modified.isValid()
                         ? info->modified.toString(u"yyyy/MM/dd HH:mm:ss"_s)
                         : noDateKey);
        } else {
            (void)readFileDate(ms, fs, ms.srcpath); // a file that cannot be read has no date
            keys << (ms.readerr != 0 ? noDateKey : ms.dtstamp);
        }
    }

    QList<qsizetype> position(names.size());
    std::iota(position.begin(), position.end(), 0);
    std::stable_sort(position.begin(), position.end(),
                     [&keys](qsizetype a, qsizetype b) { return codeUnitLess(keys[a], keys[b]); });

    m_lfile = {};
    for (const qsizetype i : position) {
        m_lfile.entries << names[i];
        m_lfile.keys << keys[i];
    }
    m_lfile.selected = QList<bool>(names.size(), false);
    if (ms.selectall == 1)
        zensen();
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
