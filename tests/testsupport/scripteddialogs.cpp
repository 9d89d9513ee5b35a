#include "scripteddialogs.h"

namespace pilo::test {

MessageAnswer ScriptedDialogs::message(const QString &text, const QString &title,
                                       MessageButtons buttons)
{
    if (onShow)
        onShow(text);
    shown.append({text, title, buttons});
    if (!answers.isEmpty())
        return answers.dequeue();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

} // namespace pilo::test
