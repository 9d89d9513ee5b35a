/*
 * Works out where the program keeps its settings, where browsing begins, whether this is a first
 * run, and the state a run starts from. Both folder choices hang on one test for system folders.
 * The functions share no state; firstRunCode looks in the folder that resolveAppPath chose.
 */
#include "startup.h"

#include "fileactions.h"
#include "mainstate.h"
#include "platformterms.h"
#include "settingsfile.h"

namespace pilo::Startup {

using namespace Qt::Literals::StringLiterals;

QString caption(const Version &version)
{
    return u" Pilo - %1.%2.%3"_s.arg(version.major)
        .arg(version.minor, 2, 10, QChar(u'0'))
        .arg(version.revision);
}

namespace {

// The folders a package installs programs into. They are writable for root, but the settings of
// one user must not land there.
bool isSystemFolder(const QString &folder)
{
    // The closing slash keeps a folder such as "/usrdata" from matching, so bare "/usr" needs its
    // own test below.
    for (const QStringView prefix : {u"/usr/", u"/opt/"}) {
        if (folder.startsWith(prefix))
            return true;
    }
    return folder == u"/bin" || folder == u"/sbin" || folder == u"/usr";
}

} // namespace

QString resolveAppPath(FileSystem &fs, const QString &programFolder, const QString &configFolder)
{
    const QString folder = folderWithoutSeparator(programFolder);
    if (!isSystemFolder(folder) && fs.isWritableFolder(folder))
        return folder;
    // Without a usable configuration folder the program's folder is returned even if unwritable,
    // so callers always get a path.
    if (configFolder.isEmpty() || !FileActions::makePath(fs, configFolder))
        return folder;
    return folderWithoutSeparator(configFolder);
}

QString startFolder(FileSystem &fs, const System &system)
{
    if (!isSystemFolder(folderWithoutSeparator(system.programFolder())))
        return system.currentFolder();
    const QString pictures = system.picturesFolder();
    if (!pictures.isEmpty()) {
        const Result<EntryInfo> info = fs.entryInfo(pictures);
        if (info && info->type == EntryInfo::Type::Folder)
            return pictures;
    }
    return system.homeFolder();
}

qint16 firstRunCode(FileSystem &fs, const QString &apppath)
{
    // A lookup that fails for whatever reason counts as no settings file.
    if (fs.entryInfo(SettingsFile::path(apppath)))
        return FirstRun::normal;
    return SettingsFile::findLegacyFile(fs, apppath, SettingsFile::legacyDataName)
               ? FirstRun::legacyData
               : FirstRun::noLegacyData;
}

MainState activatedState(const QList<SettingsItem> &items)
{
    MainState state;
    state.resetAtLoad();
    state.resetAtActivation();
    // Applied last, so the items override what the resets leave; the returned control values are
    // dropped.
    SettingsFile::applyMainItems(items, state);
    return state;
}

} // namespace pilo::Startup
