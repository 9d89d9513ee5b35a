/*
 * Turns a Failure into the texts a user reads: the bare reason, and two box texts that share
 * whereAndWhy for the line under the source path, with the volume-gone text adding one closing
 * line.
 */
#include "systemreason.h"

#include "failuretext.h"
#include "runmessages.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The path that failed and why.
QString whereAndWhy(const Failure &failure)
{
    // Either path may be empty: two give "a → b: reason", the other path alone gives "b: reason"
    // without an arrow, and with neither the reason stands alone.
    QString where = failure.path;
    if (!failure.otherPath.isEmpty())
        where += (where.isEmpty() ? u""_s : u" → "_s) + failure.otherPath;
    // A value the run itself refused carries its own Japanese reason.
    const QString why = failure.kind == FailureKind::BadValue && !failure.reason.isEmpty()
                            ? failure.reason + u'。'
                            : failureReason(failure);
    return where.isEmpty() ? why : where + u": "_s + why;
}

} // namespace

QString systemReason(const Failure &failure)
{
    return failure.reason.isEmpty() ? kindSentence(failure.kind) : failure.reason;
}

QString failureMessage(const QString &source, const Failure &failure)
{
    return source + RunMessages::failed + u'\n' + whereAndWhy(failure);
}

bool isVolumeGone(const Failure &failure)
{
    return failure.kind == FailureKind::DeviceGone;
}

QString volumeGoneMessage(const QString &source, const Failure &failure)
{
    return source + RunMessages::failed + u'\n' + whereAndWhy(failure) + u'\n'
           + RunMessages::volumeGone;
}

} // namespace pilo
