/*
 * Builds failure messages in layers: a bare sentence for the kind, then the system's reason and
 * the full stop, then the action and paths on a line above.
 */
#include "failuretext.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

QString kindSentence(FailureKind kind)
{
    // Without a default label the compiler can warn about a kind that has no sentence here. Other
    // leaves the switch and gets the general sentence below.
    switch (kind) {
    case FailureKind::Exists:
        return u"同じ名前のファイルがあります"_s;
    case FailureKind::NotFound:
        return u"ファイルがありません"_s;
    case FailureKind::Denied:
        return u"アクセスの権限がありません"_s;
    case FailureKind::ReadOnly:
        return u"読み取り専用のドライブです"_s;
    case FailureKind::NoSpace:
        return u"ディスクの空きが足りません"_s;
    case FailureKind::NotAFolder:
        return u"フォルダではありません"_s;
    case FailureKind::IsAFolder:
        return u"通常のファイルではありません"_s;
    case FailureKind::NameTooLong:
        return u"名前が長すぎます"_s;
    case FailureKind::BadName:
        return u"このドライブのファイル名に使えない文字があります"_s;
    case FailureKind::CrossVolume:
        return u"別のドライブへは名前を変更できません"_s;
    case FailureKind::TooLarge:
        return u"ファイルが大きすぎます"_s;
    case FailureKind::DeviceGone:
        return u"ドライブが取り外されたか、読み書きできなくなりました"_s;
    case FailureKind::Changed:
        return u"実行中にファイルが変更されました"_s;
    case FailureKind::Link:
        return u"シンボリックリンクはコピーによる移動ができません"_s;
    case FailureKind::Unsupported:
        return u"このシステムではできない操作です"_s;
    case FailureKind::BadValue:
        return u"保存できない値があります"_s;
    case FailureKind::Mismatch:
        return u"書き込んだ内容が元のファイルと一致しません"_s;
    case FailureKind::Other:
        break;
    }
    return u"ファイル操作に失敗しました"_s;
}

QString failureReason(const Failure &failure)
{
    QString text = kindSentence(failure.kind);
    // The brackets belong inside the sentence, so the full stop comes last and kindSentence must
    // not bring its own.
    if (!failure.reason.isEmpty())
        text += u'（' + failure.reason + u'）';
    return text + u'。';
}

QString failureText(QStringView action, const Failure &failure)
{
    QString text = action.toString() + u": "_s + failure.path;
    // Only a failure with a second path gets the arrow, as in "/a/1.jpg → /b/1.jpg".
    if (!failure.otherPath.isEmpty())
        text += u" → "_s + failure.otherPath;
    return text + u'\n' + failureReason(failure);
}

} // namespace pilo
