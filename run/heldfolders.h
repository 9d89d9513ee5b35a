#pragma once

#include "filesystem.h"

#include <QString>

#include <memory>
#include <vector>

namespace pilo {

// The folders a run moves files between, held open while the run goes, so that each rename looks
// up the two names alone rather than both whole paths again. The few folders used last are held
// (a run over folders by date moves into one after the other), so that a run over many
// destinations keeps only a few open.
class HeldFolders
{
public:
    explicit HeldFolders(FileSystem &fs)
        : m_fs(fs)
    {}

    // The folder at the path `folder` (no trailing separator), held open; null when it cannot be
    // held, for the caller to go by whole paths.
    FolderHandle *folder(const QString &folder);

private:
    struct Held
    {
        QString path;
        std::unique_ptr<FolderHandle> handle;
    };

    static constexpr size_t heldAtMost = 4;

    FileSystem &m_fs;
    std::vector<Held> m_held; // the one used last at the back
};

} // namespace pilo
