#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "platformterms.h"
#include "settingsfile.h"

using namespace Qt::Literals::StringLiterals;

namespace pilo::cli {

namespace {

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
    for (const SettingsItem &item : *items)
        printLine(item.key + u'\t' + item.value);
    return 0;
}

} // namespace

const Command &settingsCommand()
{
    static const Command command{
        {u"settings"_s,
         u"設定ファイルからメイン画面が読む項目を 1 行に 1 つ表示します（キー、タブ、項目の残り）。"_s,
         {{u"設定ファイル"_s}},
         {}},
        runSettings,
        Application::Needed,
    };
    return command;
}

} // namespace pilo::cli
