// The command line of every command: one table, from which the arguments are read and the usage
// and the help are written.

#include "commands.h"
#include "output.h"

#include "failuretext.h"

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

// The `list` command shows these words as the name of its third operand, `<name|time|exif>`, and
// read() passes operands on unchecked. For run's `--order` they are the option's `words`, so there
// read() refuses any other text.
const Word<SortOrder> sortOrderWords[3]
    = {{u"name"_s, SortOrder::Name}, {u"time"_s, SortOrder::Time}, {u"exif"_s, SortOrder::Exif}};
const Word<LetterCase> letterCaseWords[2]
    = {{u"lower"_s, LetterCase::Lower}, {u"upper"_s, LetterCase::Upper}};
// Serves both `--on-clash` and `--on-error`. The help calls skip the default, but that is text
// alone: what holds when the option is missing is the `unset` that the caller hands to
// Arguments::meaning.
const Word<CliDialogs::Answer> answerWords[2]
    = {{u"skip"_s, CliDialogs::Answer::Skip}, {u"stop"_s, CliDialogs::Answer::Stop}};

namespace {

// These four names are shared by the table and by the functions below that look the options up, so
// that a renamed option cannot be missed by its reader. They stand before the options built from
// them because objects of one file are initialised from top to bottom.
const QString start = u"--start"_s;
const QString step = u"--step"_s;
const QString shift = u"--shift"_s;
const QString recursive = u"--recursive"_s;

// The options that expand, preview and run share.
const Option fallback{
    u"--fallback"_s, {}, u"日付を読めないファイルはタイムスタンプの日時で名付けます"_s};
// The default in the description is only text. The value used comes from SequenceBoxes through
// sequenceBoxes(), so a change there has to be repeated here and in the step option.
const Option startOption{start, u"開始値"_s, u"通し番号の開始値（既定は 0001）"_s};
const Option stepOption{step, u"増分"_s, u"通し番号の増分（既定は 001）"_s};
const Option patternOption{u"--pattern"_s, u"パターン"_s,
                           u"ファイルパターン（既定は *.JPG;*.pmp、複数は ; で区切ります）"_s};
const Option separateOption{
    u"--separate"_s,
    {},
    u"拡張子だけが違うファイル（RAW と JPEG、サイドカー）も 1 つずつ別の番号にします"_s};
// The value may begin with a minus sign: read() takes the argument behind `--shift` as it is, so
// `--shift -1:30` works as well as `--shift=-1:30`.
const Option shiftOption{
    shift, u"±時:分[:秒]"_s,
    u"読んだ日時に足す時刻補正（±時:分[:秒] または ±日:時:分:秒。タイムスタンプの日時には足しません）"_s};
const Option recursiveOption{
    recursive,
    {},
    u"下のフォルダのファイルも続けて扱います（フォルダ自身のファイルが先、下のフォルダは名前順。隠しフォルダとフォルダへのシンボリックリンクには入りません）"_s};

} // namespace

// For commands whose table row holds both the start and the step option (expand, preview and run);
// for others the assertion in Arguments::value fails.
SequenceBoxes sequenceBoxes(const Arguments &arguments)
{
    SequenceBoxes boxes;
    // The box's own first value is passed as `unset`, so it survives when the option is missing.
    // The text is not checked here, and `--start=` empties the box.
    boxes.tno = arguments.value(start, boxes.tno);
    boxes.tnoz = arguments.value(step, boxes.tnoz);
    return boxes;
}

std::optional<ClockShift> clockShift(const Arguments &arguments)
{
    // Keeps two cases apart: no option gives a default ClockShift, while a text that does not
    // parse gives no value. Without this test a missing option would reach parse() as an empty
    // text.
    if (!arguments.isSet(shift))
        return ClockShift();
    return ClockShift::parse(arguments.value(shift));
}

QString clockShiftFault(const Arguments &arguments)
{
    // Meant for after clockShift() has returned no value: it builds the message from the same
    // text, the last one given.
    return ClockShift::invalidMessage(arguments.value(shift));
}

bool recursiveAsked(const Arguments &arguments)
{
    return arguments.isSet(recursive);
}

bool printUnread(const QList<FolderTree::Unread> &unread)
{
    // Goes through the whole list instead of stopping at the first folder, so that the user sees
    // each one. Folder and reason are filled in by one arg() call, so a folder name holding "%2"
    // is left intact.
    for (const FolderTree::Unread &folder : unread)
        printError(
            u"フォルダを読めません: %1 (%2)"_s.arg(folder.folder, failureReason(folder.failure)));
    return !unread.isEmpty();
}

// Returns a reference to one table that lasts until the program ends, which Arguments relies on,
// since it points back at the CommandLine inside its row.
const QList<Command> &commands()
{
    using Count = Operand::Count;
    // Built on the first call, by which time the option constants above must be initialised; a
    // call from another file's static initialiser could come too early. A row is the command line
    // (name, summary, operands, options), the function to run and whether it needs the application
    // object. An option lists name, value, description, words and required in that order, so a
    // switch has `{}` as its second item, and an option limited to words has `{}` there and its
    // words in fourth place. The order of the options is also their order in the usage and the
    // help.
    static const QList<Command> table{
        {{u"version"_s, u"プログラムのバージョンを表示します。"_s, {}, {}},
         runVersion,
         Application::NotNeeded},
        {{u"settings"_s,
          u"設定ファイルからメイン画面が読む項目を 1 行に 1 つ表示します（キー、タブ、項目の残り）。"_s,
          {{u"設定ファイル"_s}},
          {}},
         runSettings,
         Application::Needed},
        {{u"expand"_s,
          u"名前フォーマットを 1 つ展開した結果と、タブ、タイムスタンプ記号を表示します。"_s,
          {{u"名前フォーマット"_s}},
          {
              {u"--date"_s, u"\"YYYY:MM:DD HH:MM:SS\""_s,
               u"日付の部分（既定はメイン画面の起動時と同じ 1999:01:01 01:01:01）"_s},
              {u"--curname"_s, u"名前"_s, u"元のファイル名"_s},
              {u"--dirmode"_s, {}, u"拡張子を付けずに展開します（フォルダ名フォーマット）"_s},
              {u"--destdir"_s, u"フォルダ"_s,
               u"通し番号を数える保存先フォルダ（既定は作業フォルダ）"_s},
              startOption,
              stepOption,
              {u"--sample"_s, {}, u"設定画面のテスト表示にします"_s},
          }},
         runExpand,
         Application::Needed},
        {{u"date"_s,
          u"ファイルごとに、読んだ日付の種類、読み取り状態、日付文字列を表示します。フォルダは、ファイル一覧に並ぶそのフォルダのファイルを名前順に表します。"_s,
          {{u"ファイルまたはフォルダ"_s, Count::Many}},
          {shiftOption}},
         runDate,
         Application::NotNeeded},
        {{u"list"_s,
          u"フォルダのうちパターンに合うファイルを、メイン画面と同じ順に 1 行に 1 つ表示します（名前、タブ、並べ替えのキー。日付のないファイルは ZZZ）。"_s,
          {{u"フォルダ"_s}, {u"パターン"_s}, {textsOf(sortOrderWords).join(u'|')}},
          {shiftOption, recursiveOption}},
         runList,
         Application::NotNeeded},
        {{u"preview"_s,
          u"そのファイルのプレビューが示す 3 つの文字列（元の名前、日付の出所、新しいパス）を 1 行に 1 つ表示します。"_s,
          {{u"フォルダ"_s},
           {u"ファイル名"_s},
           {u"名前フォーマット"_s},
           {u"フォルダ名フォーマット"_s, Count::Optional}},
          {fallback, startOption, stepOption, shiftOption, recursiveOption, patternOption,
           separateOption}},
         runPreview,
         Application::Needed},
        {{u"run"_s,
          u"フォルダのパターンに合うすべてのファイルを変換します。結果の行は標準出力に、メッセージボックスは標準エラー出力に出し、オプションのとおりに答えます。"_s,
          {},
          {
              {u"--dir"_s, u"フォルダ"_s, u"変換するファイルのフォルダ（必須）"_s, {}, true},
              patternOption,
              {u"--order"_s, {}, u"変換する順（一覧の並べ方）"_s, textsOf(sortOrderWords)},
              recursiveOption,
              {u"--format"_s,
               u"名前フォーマット"_s,
               u"ファイル名変換フォーマット（必須）"_s,
               {},
               true},
              {u"--folder-format"_s, u"フォルダ名フォーマット"_s,
               u"保存先フォルダのフォーマット（ないときは元のフォルダに置きます）"_s},
              {u"--move"_s, {}, u"コピーせずに名前変更・移動します"_s},
              {u"--case"_s,
               {},
               u"新しい名前を小文字または大文字にします"_s,
               textsOf(letterCaseWords)},
              {u"--pmp-cut"_s, {}, u"PMP ファイルを JPEG ファイルに切り出します"_s},
              {u"--set-time"_s, {}, u"新しいファイルのタイムスタンプを読んだ日時にします"_s},
              separateOption,
              {u"--skip-identical"_s,
               {},
               u"保存先フォルダに同じ内容のファイルが（名前を問わず）あるファイルは、コピーも移動もせずに飛ばします（Skip(同一)。移動でも元ファイルは残します）"_s},
              {u"--verify"_s,
               {},
               u"書き込んだファイルをディスクから読み直して元のファイルと比べます（移動の元ファイルは一致を確かめてから削除します）"_s},
              fallback,
              startOption,
              stepOption,
              shiftOption,
              {u"--on-clash"_s,
               {},
               u"同名のファイルがあるとき、飛ばす（既定）か止めます"_s,
               textsOf(answerWords)},
              {u"--on-error"_s,
               {},
               u"日付を読めない、または変換できないファイルを飛ばす（既定）か止めます"_s,
               textsOf(answerWords)},
              {u"--report"_s, u"ファイル"_s,
               u"結果の行をファイルにも書きます（結果パネルの出力と同じ）"_s},
              {u"--journal"_s, u"ファイル"_s,
               u"元に戻すための変換の記録をこのファイルに書きます（既定はデータフォルダの Pilo/runs/）"_s},
              {u"--dry-run"_s,
               {},
               u"何も変更せずに、変換したときと同じ結果の行を出します（--report の結果ファイルだけは書きます。変換の記録は作りません）"_s},
          }},
         runRun,
         Application::Needed},
        {{u"undo"_s,
          u"変換の記録のとおりに、その変換のファイルを元に戻します（名前変更・移動は元の場所へ、コピーは削除）。変換の後に変わったファイルには触れずに、そう表示します。記録を指定しないときは最後の変換です。"_s,
          {{u"記録ファイル"_s, Count::Optional}},
          {}},
         runUndo,
         Application::Needed},
    };
    return table;
}

} // namespace pilo::cli
