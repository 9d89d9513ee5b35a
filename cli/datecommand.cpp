#include "commands.h"
#include "output.h"

#include "datereadahead.h"
#include "failuretext.h"
#include "folderfiles.h"
#include "platformterms.h"

#include <algorithm>
#include <iterator>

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

// True when `file` names a file of the current folder as it stands.
bool isPlainName(const QString &file)
{
    return !file.isEmpty() && !file.contains(pathSeparator) && file != u"." && file != u"..";
}

// One line: datesrc, readerr, the quoted date text and the file as the user named it, `prefix`
// (its folder, when the user named the folder) and `name`.
void printDate(QString &line, FileDate date, const ClockShift &shift, const QString &prefix,
               const QString &name)
{
    // The date as the naming takes it: with the clock shift added.
    shift.applyTo(date);
    // One text reused for every line.
    line.resize(0);
    appendNumber(line, qint16(date.source));
    line.append(u'\t');
    appendNumber(line, qint16(date.status));
    line.append(u'\t');
    appendQuotedStamp(line, date.stamp);
    line.append(u'\t').append(prefix).append(name);
    printLine(line);
}

} // namespace

int runDate(CliPlatform &platform, const Arguments &given)
{
    const QStringList &arguments = given.operands();
    if (arguments.isEmpty())
        return given.refuse({});
    const std::optional<ClockShift> shift = clockShift(given);
    if (!shift)
        return given.refuse(clockShiftFault(given));
    const QString currentFolder = platform.system.currentFolder();
    // Each file as its folder and its name there; the root has no name.
    QList<DateReadAhead::File> named;
    named.reserve(arguments.size());
    for (const QString &file : arguments) {
        if (isPlainName(file)) {
            named.append({currentFolder, file});
            continue;
        }
        const QString path = absolutePath(currentFolder, file);
        named.append({folderOf(path), nameOf(path)});
    }
    QList<DateReadAhead::File> toRead;
    toRead.reserve(named.size());
    std::copy_if(named.cbegin(), named.cend(), std::back_inserter(toRead),
                 [](const DateReadAhead::File &f) { return !f.name.isEmpty(); });
    // The shell hands over the files of a folder together: each is read through its folder held
    // open, by its name alone, and ahead of its line where the files are many.
    DateReadAhead dates(platform.files, toRead);
    QString line;
    int status = 0;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &file = arguments[i];
        const auto &[folder, name] = named[i];
        // A folder tells itself only when read as a file (the root has no name to read): each
        // file named on the command line still costs its open, read and close alone.
        FileDate date;
        if (name.isEmpty())
            date.failure = Failure{FailureKind::IsAFolder, folder, {}, {}};
        else
            date = dates.next();
        if (date.failure && date.failure->kind == FailureKind::IsAFolder) {
            // Every file of the folder that the file list shows, in its name order; the threads
            // that read them start while the folder is listed.
            const QString path = name.isEmpty() ? folder : joinPath(folder, name);
            DateReadAhead inFolder(platform.files, path, DateReadAhead::namesToCome);
            FolderFiles files;
            if (const Result<void> listed = files.setFolder(platform.files, path); !listed) {
                printError(
                    u"フォルダを読めません: %1 (%2)"_s.arg(file, failureReason(listed.failure())));
                status = 1;
                continue;
            }
            inFolder.setNames(files.names());
            // The files as the user would name them, in the folder as the user named it.
            const QString prefix = file.endsWith(pathSeparator) ? file : file + pathSeparator;
            for (const QString &entry : files.names()) {
                const FileDate inside = inFolder.next();
                if (inside.failure) {
                    printError(QString::fromUtf16(FailedAction::readFile) + u": "_s + prefix
                               + entry);
                    status = 1;
                }
                printDate(line, inside, *shift, prefix, entry);
            }
            // After the last folder's lines the process ends at once, its names and dates and
            // the threads that read them left to the system.
            if (i + 1 == arguments.size())
                endProcess(status);
            continue;
        }
        // One open and one read per file: the date read itself tells a file that cannot be read
        // (one that is not there among them). Its line is still printed, as the naming reads
        // it, so that the lines keep the order of the files named.
        if (date.failure) {
            printError(QString::fromUtf16(FailedAction::readFile) + u": "_s + file);
            status = 1;
        }
        printDate(line, date, *shift, {}, file);
    }
    endProcess(status);
}

} // namespace pilo::cli
