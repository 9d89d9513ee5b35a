#include "systemreason.h"

#include "runmessages.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QString systemReason(const Failure &failure)
{
    if (!failure.reason.isEmpty())
        return failure.reason;
    switch (failure.kind) {
    case FailureKind::Exists:
        return u"同じ名前のファイルがあります"_s;
    case FailureKind::NotFound:
        return u"ファイルまたはフォルダがありません"_s;
    case FailureKind::Denied:
        return u"アクセスが拒否されました"_s;
    case FailureKind::NoSpace:
        return u"ディスクの空きが足りません"_s;
    case FailureKind::NotAFolder:
        return u"フォルダではありません"_s;
    case FailureKind::IsAFolder:
        return u"フォルダです"_s;
    case FailureKind::NameTooLong:
        return u"名前が長すぎます"_s;
    case FailureKind::CrossVolume:
        return u"別のドライブへは移動できません"_s;
    case FailureKind::TooLarge:
        return u"ファイルが大きすぎます"_s;
    case FailureKind::Unsupported:
        return u"この操作はサポートされていません"_s;
    case FailureKind::BadValue:
        return u"値が正しくありません"_s;
    case FailureKind::Other:
        break;
    }
    return u"原因不明のエラーです"_s;
}

QString failureMessage(const QString &source, const Failure &failure)
{
    return source + RunMessages::failed + systemReason(failure) + u')';
}

} // namespace pilo
