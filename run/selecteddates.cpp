#include "selecteddates.h"

#include "filelist.h"
#include "filesystem.h"
#include "platformterms.h"

namespace pilo {

SelectedDates::SelectedDates(FileSystem &fs, const QString &folder, const ListContent &lfile,
                             DateReadAhead::Status status, CopyPlan copies)
    : m_fs(fs)
    , m_folder(folder)
    , m_status(status)
    , m_copies(std::move(copies))
{
    if (!fs.allowsConcurrentReads())
        return;
    // The list holds each name once (a folder holds no two files of one name).
    m_entries.reserve(lfile.entries.size());
    for (qsizetype i = 0; i < lfile.entries.size(); ++i) {
        if (lfile.selected.value(i))
            m_entries << lfile.entries[i];
    }
}

qsizetype SelectedDates::placeOf(const QString &entry)
{
    // The run asks for the entries in list order: mostly the one after the last asked for.
    if (const qsizetype following = m_asked + 1;
        following < m_entries.size() && m_entries[following] == entry)
        return following;
    if (m_places.isEmpty()) {
        m_places.reserve(m_entries.size());
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
            m_places.insert(m_entries[i], i); // the first place of a name stays
    }
    return m_places.value(entry, -1);
}

DateMemo SelectedDates::memo(const QString &entry)
{
    if (m_starts)
        start();
    if (m_copyLater && m_dates) {
        if (const std::optional<DateReadAhead::CopyAhead> plan = m_copies();
            !plan || !plan->folder.isEmpty()) {
            m_copyLater = false;
            if (plan)
                m_dates->copyAhead(*plan);
        }
    }
    m_asked = placeOf(entry);
    if (!m_dates || m_asked < m_next)
        return {};
    // The dates of entries unselected since are passed over.
    while (m_next < m_asked) {
        (void)m_dates->next();
        ++m_next;
    }
    DateMemo memo;
    memo.path = joinPath(m_folder, entry);
    memo.dispatch = m_dates->next();
    ++m_next;
    return memo;
}

void SelectedDates::named(const DateMemo &memo)
{
    if (m_decided)
        return;
    m_decided = true;
    if (!memo.dispatch || m_entries.isEmpty())
        return;
    m_next = m_asked + 1;
    m_starts = true;
}

void SelectedDates::start()
{
    m_starts = false;
    std::optional<DateReadAhead::CopyAhead> copies = m_copies ? m_copies() : std::nullopt;
    m_copyLater = copies && copies->folder.isEmpty();
    m_dates.emplace(m_fs, m_folder, m_entries.mid(m_next), DateReadAhead::automatic, m_status,
                    std::move(copies));
    // Read one by one, the dates would be read as the naming reads them, only through another
    // path: the naming reads them itself.
    if (m_dates->threadCount() == 0)
        m_dates.reset();
}

std::optional<DateReadAhead::Copy> SelectedDates::takeCopy()
{
    return m_dates ? m_dates->takeCopy() : std::nullopt;
}

bool SelectedDates::dropCopies()
{
    m_copies = {};
    m_copyLater = false;
    return m_dates && m_dates->dropCopies();
}

} // namespace pilo
