#include "systemreason.h"

#include "failuretext.h"
#include "runmessages.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QString systemReason(const Failure &failure)
{
    return failure.reason.isEmpty() ? kindSentence(failure.kind) : failure.reason;
}

QString failureMessage(const QString &source, const Failure &failure)
{
    return source + RunMessages::failed + systemReason(failure) + u')';
}

} // namespace pilo
