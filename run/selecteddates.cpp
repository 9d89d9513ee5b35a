#include "selecteddates.h"

#include "filelist.h"
#include "filesystem.h"
#include "platformterms.h"

namespace pilo {

SelectedDates::SelectedDates(FileSystem &fs, const QString &folder, const ListContent &lfile)
    : m_fs(fs)
    , m_folder(folder)
{
    if (!fs.allowsConcurrentReads())
        return;
    for (qsizetype i = 0; i < lfile.entries.size(); ++i) {
        if (lfile.selected.value(i) && !m_places.contains(lfile.entries[i])) {
            m_places.insert(lfile.entries[i], m_entries.size());
            m_entries << lfile.entries[i];
        }
    }
}

DateMemo SelectedDates::memo(const QString &entry)
{
    const auto place = m_places.constFind(entry);
    m_asked = place == m_places.cend() ? -1 : *place;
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
    m_dates.emplace(m_fs, m_folder, m_entries.mid(m_next));
    // Read one by one, the dates would be read as the naming reads them, only through another
    // path: the naming reads them itself.
    if (m_dates->threadCount() == 0)
        m_dates.reset();
}

} // namespace pilo
