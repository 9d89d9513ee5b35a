#include "heldfolders.h"

#include <algorithm>

namespace pilo {

FolderHandle *HeldFolders::folder(const QString &folder)
{
    // Looked for from the one used last: a move asks for its two folders in turn.
    const auto found = std::find_if(m_held.rbegin(), m_held.rend(),
                                    [&folder](const Held &held) { return held.path == folder; });
    if (found != m_held.rend()) {
        if (found != m_held.rbegin())
            std::rotate(found.base() - 1, found.base(), m_held.end());
        return m_held.back().handle.get();
    }
    Result<std::unique_ptr<FolderHandle>> opened = m_fs.openFolder(folder);
    if (!opened)
        return nullptr;
    if (m_held.size() == heldAtMost)
        m_held.erase(m_held.begin());
    m_held.push_back({folder, std::move(opened.value())});
    return m_held.back().handle.get();
}

} // namespace pilo
