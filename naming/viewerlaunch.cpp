/*
 * Turns a double click on a listed entry into a started program. launchViewer expands the viewer
 * template through fnkime into `newname`, and splitCommandWords cuts that text into words. The
 * first word is the program, the rest are its arguments, and the entry's full path is put last. A
 * problem found on the way ends in a message box and a return, so nothing is started from a
 * half-read command.
 */
#include "viewerlaunch.h"

#include "dialogs.h"
#include "nameformat.h"
#include "platformterms.h"
#include "system.h"

namespace pilo {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

void showCannotStart(Dialogs &dialogs, const QString &command, const QString &reason)
{
    dialogs.message(u"ビューアを起動できませんでした: %1\n(%2)"_s.arg(command, reason), u"Pilo"_s);
}

} // namespace

std::optional<QStringList> splitCommandWords(const QString &line)
{
    enum class Quote { None, Single, Double };
    QStringList words;
    QString word;
    bool inWord = false; // a quoted empty text is a word too
    Quote quote = Quote::None;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quote == Quote::Single) {
            if (c == u'\'')
                quote = Quote::None;
            else
                word += c;
            continue;
        }
        if (quote == Quote::Double) {
            if (c == u'"') {
                quote = Quote::None;
            } else if (c == u'\\' && i + 1 < line.size()
                       && QStringView(u"$`\"\\\n").contains(line[i + 1])) {
                if (line[++i] != u'\n') // a backslash and a line end join two lines
                    word += line[i];
            } else {
                // A backslash before any other character lands here and stays: "a\b" in double
                // quotes keeps its backslash.
                word += c;
            }
            continue;
        }
        if (isBlank(c)) {
            // Tested by the flag and not by the word's length: `a "" b` gives three words, and a
            // run of blanks gives none.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == u'\'') {
            quote = Quote::Single;
            inWord = true;
        } else if (c == u'"') {
            quote = Quote::Double;
            inWord = true;
        } else if (c == u'\\') {
            if (++i == line.size())
                return std::nullopt;
            if (line[i] != u'\n') {
                word += line[i];
                inWord = true;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote != Quote::None)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

void launchViewer(MainState &ms, FileSystem &fs, System &system, Dialogs &dialogs,
                  const QString &dir1Path, const std::optional<QString> &currentEntry,
                  const SequenceBoxes &boxes)
{
    if (ms.viewer == u"TEST"_s) {
        dialogs.message(u"初期設定ができてません"_s, u"Pilo"_s);
        return;
    }
    if (!currentEntry)
        return;
    ms.curdir = folderWithoutSeparator(dir1Path);
    // Set just for the expansion; toushino looks at the other extensions of a shot only while this
    // is 0.
    ms.dirmode = 1;
    fnkime(ms, fs, ms.viewer, boxes);
    ms.dirmode = 0;

    const QString &command = ms.newname;
    std::optional<QStringList> words = splitCommandWords(command);
    if (!words) {
        showCannotStart(dialogs, command, u"引用符か \\ が閉じていません"_s);
        return;
    }
    if (words->isEmpty()) {
        showCannotStart(dialogs, command, u"起動するプログラムがありません"_s);
        return;
    }
    const QString program = words->takeFirst();
    // Appended after the split, so blanks or quotes in the path cannot cut it into several
    // arguments.
    words->append(joinPath(ms.curdir, *currentEntry));
    if (const Result<void> started = system.startDetached(program, *words); !started)
        showCannotStart(dialogs, command, started.failure().reason);
}

} // namespace pilo
