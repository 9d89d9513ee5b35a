#pragma once

#include "result.h"

#include <QString>

namespace pilo {

// What the program could not do, the first half of a failure message. The window and pilo-cli
// share these, so that the same failure reads the same in both.
namespace FailedAction {
inline constexpr char16_t readFile[] = u"ファイルを読み込めません";
inline constexpr char16_t saveSettings[] = u"設定ファイルを保存できません";
inline constexpr char16_t takeOverLegacySettings[] = u"旧設定ファイルを設定ファイルにできません";
} // namespace FailedAction

// One Japanese sentence for a kind of failure, without the final "。" ("ファイルがありません").
QString kindSentence(FailureKind kind);

// Why a file operation failed, in Japanese: one sentence for the kind of failure, then the
// system's own reason in brackets when it gave one ("ファイルがありません（No such file or
// directory）。").
QString failureReason(const Failure &failure);

// The whole message: the action, the path the failure concerns, and on the next line why
// ("ファイルを読み込めません: /home/taro/Pilo.v1d\nファイルがありません（…）。").
QString failureText(QStringView action, const Failure &failure);

} // namespace pilo
