#pragma once

#include "linuxfilesystem.h"

#include <QFileInfo>

#include <memory>

namespace pilo::test {

// A real disk on which every folder is a volume of its own: a rename into another folder is
// refused as across volumes, so a move becomes a copy, a flush and the removal of the source.
// A folder held open renames by the whole paths, so that the same holds for its renames.
class FolderPerVolume : public LinuxFileSystem
{
public:
    Result<void> renameNoReplace(const QString &from, const QString &to) override
    {
        if (QFileInfo(from).path() != QFileInfo(to).path())
            return Failure{FailureKind::CrossVolume, from, to,
                           QStringLiteral("Invalid cross-device link")};
        return LinuxFileSystem::renameNoReplace(from, to);
    }

    Result<std::unique_ptr<FolderHandle>> openFolder(const QString &path) override
    {
        auto held = LinuxFileSystem::openFolder(path);
        if (!held)
            return held.failure();
        return std::unique_ptr<FolderHandle>(new RenamingByPaths(*this, std::move(held.value())));
    }

private:
    class RenamingByPaths : public FolderHandle
    {
    public:
        RenamingByPaths(FileSystem &fs, std::unique_ptr<FolderHandle> inner)
            : m_fs(fs)
            , m_inner(std::move(inner))
        {}
        Result<std::unique_ptr<ReadHandle>> openRead(const QString &name) override
        {
            return m_inner->openRead(name);
        }
        Result<void> renameNoReplace(const QString &name, FolderHandle &to,
                                     const QString &toName) override
        {
            return m_fs.renameNoReplace(path() + u'/' + name, to.path() + u'/' + toName);
        }
        QString path() const override { return m_inner->path(); }

    private:
        FileSystem &m_fs;
        std::unique_ptr<FolderHandle> m_inner;
    };
};

} // namespace pilo::test
