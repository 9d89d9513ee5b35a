#pragma once

#include "datereadahead.h"
#include "filenaming.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pilo {

class FileSystem;
struct ListContent;

// The dates of the entries selected when a run starts, read ahead of the run on a few threads
// where the file system allows it, each handed once to the naming of its entry through its memo.
// An entry not read ahead (selected since, or the file system read from one thread) gets an
// empty memo, and its naming reads the file as it always does.
class SelectedDates
{
public:
    // The selected entries of `lfile`, files of `folder` (`curdir`); with `status` Taken, each
    // date read ahead comes with what stat tells of its file (FileDate::fileStatus).
    // With `copies`, a copy run's files are copied ahead with their dates as it says when asked
    // (DateReadAhead::CopyAhead; none: no copies ahead; one without a folder: not yet, it is
    // asked again at each entry until it names one).
    using CopyPlan = std::function<std::optional<DateReadAhead::CopyAhead>()>;
    SelectedDates(FileSystem &fs, const QString &folder, const ListContent &lfile,
                  DateReadAhead::Status status = DateReadAhead::Status::Skipped,
                  CopyPlan copies = {});

    // The memo to name the entry `entry` with: holding its date when that was read ahead.
    DateMemo memo(const QString &entry);
    // After the first naming of an entry with its memo: the reading ahead starts with the entries
    // behind it, at the next entry asked for, once a naming has read a date (a format of the
    // time-stamp token reads none). By then the run has put its first file where it goes, and
    // the copies ahead know their folder.
    void named(const DateMemo &memo);
    // The copy made ahead of the entry memo() gave last; none where none was made.
    std::optional<DateReadAhead::Copy> takeCopy();
    // Drops every copy made ahead and makes no more (DateReadAhead::dropCopies): true when any
    // was held or could still be made.
    bool dropCopies();

private:
    // The place of `entry` in m_entries; -1 when it is not there.
    qsizetype placeOf(const QString &entry);
    void start();

    FileSystem &m_fs;
    QString m_folder;
    DateReadAhead::Status m_status;
    QStringList m_entries; // in list order
    // Each entry's place in m_entries, made when an entry is asked for out of order.
    QHash<QString, qsizetype> m_places;
    qsizetype m_asked = -1; // the place of the entry asked for last; -1 none
    qsizetype m_next = 0;   // the place of the next date read ahead
    bool m_decided = false;
    bool m_starts = false; // the reading ahead starts at the next entry asked for
    CopyPlan m_copies;
    bool m_copyLater = false; // the copies wait for their folder
    std::optional<DateReadAhead> m_dates;
};

} // namespace pilo
