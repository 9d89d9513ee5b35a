#include "commands.h"
#include "output.h"

#include "settingsfile.h"

using namespace Qt::Literals::StringLiterals;

namespace pilo::cli {

int runSettings(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        printError(u"使い方: pilo-cli settings <設定ファイル>"_s);
        return 2;
    }
    QString failure;
    const auto items = SettingsFile::readMainItems(arguments.first(), &failure);
    if (!items) {
        printError(failure);
        return 2;
    }
    for (const SettingsItem &item : *items)
        printLine(item.key + u'\t' + item.value);
    return 0;
}

} // namespace pilo::cli
