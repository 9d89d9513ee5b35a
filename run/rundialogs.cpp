/*
 * Forwards a run's boxes to the wrapped dialogs, but answers a repeated kind from memory once its
 * answer was given for the rest.
 */
#include "rundialogs.h"

namespace pilo {

MessageAnswer RunDialogs::message(const QString &text, const QString &title, MessageButtons buttons)
{
    return m_shown.message(text, title, buttons);
}

RepeatedAnswer RunDialogs::repeated(RepeatedBox kind, const QString &text, const QString &title)
{
    // A reference, so that the assignment below lasts into later calls; at() rejects a kind beyond
    // the three slots.
    std::optional<MessageAnswer> &given = m_given.at(std::size_t(kind));
    if (given)
        return {*given, true};
    const RepeatedAnswer answer = m_shown.repeated(kind, text, title);
    if (answer.forTheRest)
        given = answer.answer;
    return answer;
}

} // namespace pilo
