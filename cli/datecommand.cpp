#include "commands.h"
#include "output.h"

#include "failuretext.h"
#include "filedate.h"
#include "mainstate.h"
#include "platformterms.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Appends a number in decimal; those of one digit (the codes of the date source) without a text
// of their own.
void appendNumber(QString &line, qint16 number)
{
    if (number >= 0 && number <= 9)
        line.append(QChar(u'0' + number));
    else
        line.append(QString::number(number));
}

// Appends the date text in quotes, with every control character written as \xNN, so that one
// file is one line.
void appendQuotedStamp(QString &line, const QString &dtstamp)
{
    line.append(u'"');
    const auto control = [](QChar c) {
        return c.unicode() < 32;
    };
    if (std::none_of(dtstamp.begin(), dtstamp.end(), control)) {
        line.append(dtstamp).append(u'"');
        return;
    }
    for (const QChar c : dtstamp) {
        if (control(c))
            line.append(u"\\x"_s
                        + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper());
        else
            line.append(c);
    }
    line.append(u'"');
}

// Reads the dates of files through the folder of the last one, held open while the next files
// lie in it too (the shell hands over the files of a folder together), so that each file costs
// the lookup of its own name and not of its whole path.
class FolderDates
{
public:
    explicit FolderDates(FileSystem &fs)
        : m_fs(fs)
    {}

    Result<void> read(MainState &ms, const QString &folder, const QString &name)
    {
        if (!m_folder || (!folder.isSharedWith(m_path) && folder != m_path)) {
            m_folder.reset();
            m_path = folder;
            m_folder.emplace(m_fs.openFolder(folder));
        }
        // Where the folder cannot be held, the file's own path gives the system's own answer.
        if (!*m_folder)
            return readFileDate(ms, m_fs, joinPath(folder, name));
        return readFileDate(ms, *m_folder->value(), name);
    }

private:
    FileSystem &m_fs;
    QString m_path;
    std::optional<Result<std::unique_ptr<FolderHandle>>> m_folder;
};

// True when `file` names a file of the current folder as it stands.
bool isPlainName(const QString &file)
{
    return !file.isEmpty() && !file.contains(pathSeparator) && file != u"." && file != u"..";
}

} // namespace

int runDate(CliPlatform &platform, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        printError(u"使い方: pilo-cli date <ファイル>..."_s);
        return 2;
    }
    MainState ms;
    const QString currentFolder = platform.system.currentFolder();
    QString line;
    FolderDates dates(platform.files);
    for (const QString &file : arguments) {
        Result<void> read;
        if (isPlainName(file)) {
            read = dates.read(ms, currentFolder, file);
        } else {
            const QString path = absolutePath(currentFolder, file);
            const qsizetype slash = path.lastIndexOf(pathSeparator);
            read = dates.read(ms, slash == 0 ? QString(pathSeparator) : path.left(slash),
                              path.mid(slash + 1));
        }
        // One open and one read per file: the date read itself tells a file that cannot be read.
        if (!read)
            printError(QString::fromUtf16(FailedAction::readFile) + u": "_s + file);
        // One text reused for every line.
        line.resize(0);
        appendNumber(line, ms.datesrc);
        line.append(u'\t');
        appendNumber(line, ms.readerr);
        line.append(u'\t');
        appendQuotedStamp(line, ms.dtstamp);
        line.append(u'\t').append(file);
        printLine(line);
    }
    return 0;
}

} // namespace pilo::cli
