#include "clidialogs.h"

#include "output.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

MessageAnswer CliDialogs::message(const QString &text, const QString &title, MessageButtons buttons)
{
    printError(u"["_s + title + u"] "_s + text);
    // The run asks no Yes/No question (No would change nothing); the only box with OK and Cancel
    // outside the repeated kinds is the confirmation that sources are deleted.
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

RepeatedAnswer CliDialogs::repeated(RepeatedBox kind, const QString &text, const QString &title)
{
    printError(u"["_s + title + u"] "_s + text);
    const Answer answer = kind == RepeatedBox::Clash ? m_onClash : m_onError;
    return {answer == Answer::Skip ? MessageAnswer::Ok : MessageAnswer::Cancel, false};
}

} // namespace pilo::cli
