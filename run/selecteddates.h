#pragma once

#include "datereadahead.h"
#include "filenaming.h"

#include <QHash>
#include <QString>
#include <QStringList>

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
    SelectedDates(FileSystem &fs, const QString &folder, const ListContent &lfile,
                  DateReadAhead::Status status = DateReadAhead::Status::Skipped);

    // The memo to name the entry `entry` with: holding its date when that was read ahead.
    DateMemo memo(const QString &entry);
    // After the first naming of an entry with its memo: the reading ahead starts with the entries
    // behind it once a naming has read a date (a format of the time-stamp token reads none).
    void named(const DateMemo &memo);

private:
    // The place of `entry` in m_entries; -1 when it is not there.
    qsizetype placeOf(const QString &entry);

    FileSystem &m_fs;
    QString m_folder;
    DateReadAhead::Status m_status;
    QStringList m_entries; // in list order
    // Each entry's place in m_entries, made when an entry is asked for out of order.
    QHash<QString, qsizetype> m_places;
    qsizetype m_asked = -1; // the place of the entry asked for last; -1 none
    qsizetype m_next = 0;   // the place of the next date read ahead
    bool m_decided = false;
    std::optional<DateReadAhead> m_dates;
};

} // namespace pilo
