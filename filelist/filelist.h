#pragma once

#include "clockshift.h"
#include "filedate.h"
#include "folderfiles.h"
#include "mainstate.h"
#include "result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pilo {

class DateReadAhead;
class FileSystem;

// The order options under "ソート方法": `Ops1` "ファイル名", `Ops2` "タイムスタンプ", `Ops3`
// "Exif情報".
enum class SortOrder { Name, Time, Exif };

// What the visible list `Lfile` shows, as the window copies it onto the control: the entries in
// list order, whether each is selected, and the key each was ordered by ("ZZZ" for a file
// without a date).
struct ListContent
{
    QStringList entries;
    QList<bool> selected;
    QStringList keys;
};

// The file list of the main window: the hidden list `File1`, the visible list `Lfile` built from
// it, and the handlers that rebuild it. A folder or pattern that cannot be taken leaves both
// lists as they were, and the handler reports why.
class FileList
{
public:
    const FolderFiles &file1() const { return m_file1; }
    const ListContent &lfile() const { return m_lfile; }

    // `Drive1` Change: the folder `Dir1` is to move to, the root `root` of the chosen drive;
    // "" when `Dir1` is on that drive already. A root that cannot be read gives its failure.
    static Result<QString> drive1Change(FileSystem &fs, const QString &dir1Path,
                                        const QString &root);
    // `Dir1` Change: `File1` reads the folder `path`, then DFKIME. In the date order the dates
    // are read by `started` where given (a DateReadAhead for the names of `path` to come, which
    // the caller keeps afterwards), else by one started here.
    Result<void> dir1Change(MainState &ms, FileSystem &fs, const QString &path, SortOrder order,
                            DateReadAhead *started = nullptr);
    // `Filepa` Change: `File1` takes the pattern, then DFKIME.
    Result<void> filepaChange(MainState &ms, FileSystem &fs, const QString &pattern,
                              const QString &dir1Path, SortOrder order);
    // After a run: `File1` reads its folder again, then DFKIME.
    Result<void> refresh(MainState &ms, FileSystem &fs, const QString &dir1Path, SortOrder order);

    // `Ops1` to `Ops3` Click, and every rebuild: `curdir` from `Dir1`'s path, then lfilehyo.
    void DFKIME(MainState &ms, FileSystem &fs, const QString &dir1Path, SortOrder order);
    // Rebuilds `Lfile` from `File1` in the order's stable ascending order of keys, compared by
    // UTF-16 code unit; with `selectall` 1 every entry is selected.
    void lfilehyo(MainState &ms, FileSystem &fs, SortOrder order);

    // Keeps the date of each file read for the "Exif情報" order, and takes it again at the next
    // rebuild while the file's size and time stamp are as they were: the list is rebuilt at
    // every change of the pattern, and reading thousands of files each time is what takes long.
    // Each rebuild then looks every file up once.
    void reuseDates(bool reuse) { m_file1.keepTimes(m_reuseDates = reuse); }
    // The clock shift added to every date read for the "Exif情報" order (none: the dates as
    // read), as the naming adds it.
    void setClockShift(const ClockShift &shift) { m_shift = shift; }
    const ClockShift &clockShift() const { return m_shift; }
    // Called every few files while a rebuild looks the files up (the time stamp or the date
    // orders), so that a window can repaint meanwhile: on a memory card, reading tens of
    // thousands of files takes minutes.
    void onProgress(std::function<void()> step) { m_progress = std::move(step); }

    // Whether each reading of the folder keeps what it listed, for takeListing(): only for a
    // run that starts as soon as the list is read, which may take the listing for its own.
    void keepListing(bool keep) { m_file1.keepListing(keep); }
    // What the last reading listed of the folder, every entry with its kind, once; nothing
    // when it was not kept.
    std::optional<QList<EntryInfo>> takeListing() { return m_file1.takeListing(); }

    // "全選択": selects every entry.
    void zensen();
    // "全解除": unselects every entry.
    void ckaiClick();
    // "反　転": inverts the selection of every entry.
    void chanClick();
    // The user's own change of one entry's selection, taken over from the control.
    void setSelected(qsizetype index, bool selected);

private:
    // The date a file gave, and the size and time stamp it had then.
    struct KnownDate
    {
        qint64 size = 0;
        QDateTime modified;
        FileDate date;
    };

    // The keys a rebuild orders `File1` by, one per file, and each file's fraction of the second
    // (none: not ordered by date, or no file gives one).
    struct SortKeys
    {
        QStringList keys;
        QStringList fractions;
    };

    // lfilehyo, the dates read by `started` (for the folder `curdir`, its names to come) where
    // not null.
    void lfilehyo(MainState &ms, FileSystem &fs, SortOrder order, DateReadAhead *started);
    void progressAt(qsizetype i) const;
    SortKeys timeKeys(MainState &ms, FileSystem &fs) const;
    SortKeys dateKeys(MainState &ms, FileSystem &fs, bool reuse,
                      const QHash<QString, KnownDate> &known, DateReadAhead *started);
    void fillLfile(SortKeys sort);

    FolderFiles m_file1;
    ListContent m_lfile;
    bool m_reuseDates = false;
    QString m_datesFolder;
    QHash<QString, KnownDate> m_dates;
    std::function<void()> m_progress;
    ClockShift m_shift;
};

} // namespace pilo
