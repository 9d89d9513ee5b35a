/*
 * Both kinds of box draw from the one `answers` queue, so a script lists its answers in the order
 * the boxes appear.
 */
#include "scripteddialogs.h"

namespace pilo::test {

MessageAnswer ScriptedDialogs::message(const QString &text, const QString &title,
                                       MessageButtons buttons)
{
    // Runs before the append, so `shown` does not yet hold this box.
    if (onShow)
        onShow(text);
    shown.append({text, title, buttons, std::nullopt});
    if (!answers.isEmpty())
        return answers.dequeue();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

RepeatedAnswer ScriptedDialogs::repeated(RepeatedBox kind, const QString &text,
                                         const QString &title)
{
    if (onShow)
        onShow(text);
    shown.append({text, title, MessageButtons::OkCancel, kind});
    RepeatedAnswer answer;
    answer.answer = answers.isEmpty() ? MessageAnswer::Ok : answers.dequeue();
    // The emptiness test must come first, since QQueue must not be dequeued when empty.
    answer.forTheRest = !forTheRest.isEmpty() && forTheRest.dequeue();
    return answer;
}

} // namespace pilo::test
