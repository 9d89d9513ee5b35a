#pragma once

#include <QString>

namespace pilo {

// The titles and texts of the run's message boxes, spelled as the user reads them.
namespace RunMessages {
inline const QString confirmTitle = QStringLiteral(u"確認");
inline const QString programTitle = QStringLiteral(u"Pilo");
inline const QString ngTitle = QStringLiteral(u"NG!");

inline const QString nothingSelected = QStringLiteral(u"ファイルが選択されていません");
inline const QString deleteSources = QStringLiteral(u"元ファイルを削除します");
inline const QString cancelled = QStringLiteral(u"ｷｬﾝｾﾙします");
inline const QString finished = QStringLiteral(u"変換終了しました");

// Behind the source path: its date could not be read.
inline const QString unreadableDate = QStringLiteral(u"(Exif情報が読めませんでした)");
// Between the source path and the new name: the name is taken.
inline const QString clash = QStringLiteral(u"(既に同名ファイルがあります)");
// Behind the source path: an operation on the file failed; the path that failed and why follow
// on the next line.
inline const QString failed = QStringLiteral(u"(ファイルを変換できませんでした)");
// The last line of the box that ends a run whose source or target volume went away.
inline const QString volumeGone
    = QStringLiteral(u"ドライブを確かめてください。残りのファイルは変換しません。");
// The box of a folder whose new names could not be flushed to the disk at the end of the run: the
// files are there, but a power cut could still take their names back; the folder and why follow.
inline const QString namesNotFlushed
    = QStringLiteral(u"変換したファイルの名前をディスクに書き込めませんでした");
// The box of a run whose journal could not be written any more: the run goes on, but its undo
// cannot put back the files after that; the journal and why follow.
inline const QString journalFailed = QStringLiteral(
    u"変換の記録（元に戻すための記録）を書き込めません。この変換は、ここから先を元に戻せません");
// The warning before a run whose journal cannot be made: the run does not start.
inline const QString journalRefused
    = QStringLiteral(u"変換の記録（元に戻すための記録）を作れないので、変換しません");
// The reason for a file whose stored name is not valid in the file-name encoding.
inline const QString badName = QStringLiteral(u"ファイル名の文字コードが正しくありません");
} // namespace RunMessages

} // namespace pilo
