#include "clidialogs.h"

#include "output.h"

#include "runmessages.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

MessageAnswer CliDialogs::message(const QString &text, const QString &title, MessageButtons buttons)
{
    printError(u"["_s + title + u"] "_s + text);
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No; // the run asks none; No changes nothing
    case MessageButtons::OkCancel:
        break;
    }
    if (title != RunMessages::ngTitle)
        return MessageAnswer::Ok; // the confirmation that sources are deleted
    const Answer answer = text.contains(RunMessages::clash) ? m_onClash : m_onError;
    return answer == Answer::Skip ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

} // namespace pilo::cli
