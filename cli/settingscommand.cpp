/*
 * Prints the recognised items of one settings file in file order, one line each, and returns 2
 * when the file cannot be read.
 */
#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "platformterms.h"
#include "settingsfile.h"

using namespace Qt::Literals::StringLiterals;

namespace pilo::cli {

int runSettings(CliPlatform &platform, const Arguments &arguments)
{
    if (arguments.operands().size() != 1)
        return arguments.refuse({});
    const QString file
        = absolutePath(platform.system.currentFolder(), arguments.operands().first());
    const auto items = SettingsFile::readMainItems(platform.files, file);
    if (!items) {
        printError(failureText(FailedAction::readFile, items.failure()));
        return 2;
    }
    // No key holds a tab, so the first tab ends the key even if the value holds more.
    for (const SettingsItem &item : *items)
        printLine(item.key + u'\t' + item.value);
    return 0;
}

} // namespace pilo::cli
