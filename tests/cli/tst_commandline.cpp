/*
 * Runs the command-line program through runCli and compares its exit code, standard output and
 * standard error with what its help, version and unknown-command paths should give. The rows of
 * the _data functions feed the test of the same name, while the other tests start the program
 * directly. The list printed by --help is the reference: it is checked against commandNames, and
 * its usage lines are then held against the README and both manual pages. A new command or option
 * therefore has to reach all of these places together.
 */
#include "clirun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// What pilo-cli says of itself: the list of its commands, each command's help, its version and
// an unknown command.
class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpGoesToStandardOutput_data();
    void helpGoesToStandardOutput();
    void versionOptionPrintsTheVersion();
    void unknownCommandIsToldInOneLine_data();
    void unknownCommandIsToldInOneLine();
    void noArgumentsListTheCommandsAsAFault();
    void readmeAndManualPagesShowTheOptionsOfTheUsage();
};

namespace {

// Without "help", which the list of commands shows too: the list test adds it to a copy, and the
// documentation test asks for no README item for it.
const QStringList commandNames{u"version"_s, u"settings"_s, u"expand"_s, u"date"_s,
                               u"list"_s,    u"preview"_s,  u"run"_s,    u"undo"_s};

// The usage of each command as the list of commands shows it, by command name.
QMap<QString, QString> usages(const QStringList &lines)
{
    QMap<QString, QString> found;
    for (const QString &line : lines) {
        // The two leading spaces make empty sections 0 and 1, so in "  pilo-cli run --dir" section
        // 2 is the program and section 3 is "run". The prefix is 11 characters long, so the value
        // starts at the command's name.
        if (line.startsWith(u"  pilo-cli "_s))
            found.insert(line.section(u' ', 3, 3), line.mid(11));
    }
    return found;
}

// The option names ("--dir") in `text`.
QStringList optionNames(const QString &text)
{
    static const QRegularExpression option(u"--[a-z][a-z-]*"_s);
    QStringList names;
    for (const QRegularExpressionMatch &m : option.globalMatch(text))
        names << m.captured();
    // Sorted and free of repeats, so two texts compare equal when they name the same options,
    // whatever the order or number of mentions.
    names.removeDuplicates();
    names.sort();
    return names;
}

QString sourceText(const QString &path)
{
    QFile file(QStringLiteral(PILO_SOURCE_DIR) + u'/' + path);
    // A file that cannot be opened gives an empty string, which the caller has to check for.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void tst_CommandLine::helpGoesToStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The first line of the help; empty for the list of every command.
    QTest::addColumn<QString>("usage");

    QTest::newRow("--help lists every command") << QStringList{u"--help"_s} << QString();
    QTest::newRow("-h lists every command") << QStringList{u"-h"_s} << QString();
    QTest::newRow("help alone lists every command") << QStringList{u"help"_s} << QString();
    QTest::newRow("help run tells the options of run")
        << QStringList{u"help"_s, u"run"_s} << u"使い方: pilo-cli run --dir フォルダ "_s;
    // Help wins over the rest of the line: neither the folder "nowhere" nor the unknown --bogus
    // may turn this into an error.
    QTest::newRow("--help among the options of run tells them, and nothing is converted")
        << QStringList{u"run"_s, u"--dir"_s, u"nowhere"_s, u"--help"_s, u"--bogus"_s}
        << u"使い方: pilo-cli run --dir フォルダ "_s;
    // Behind "--" the word is plain text, so expand prints it back with a tab and 0 instead of its
    // help.
    QTest::newRow("--help behind the end of the options of expand is a format")
        << QStringList{u"expand"_s, u"--"_s, u"--help"_s} << u"--help\t0"_s;
    QTest::newRow("--help alone after date tells its usage, not the date of a file")
        << QStringList{u"date"_s, u"--help"_s} << u"使い方: pilo-cli date [--shift "_s;
    QTest::newRow("help version tells a command without arguments")
        << QStringList{u"help"_s, u"version"_s} << u"使い方: pilo-cli version"_s;
}

void tst_CommandLine::helpGoesToStandardOutput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.lines();
    QVERIFY(!lines.isEmpty());
    if (usage.isEmpty()) {
        QCOMPARE(lines.first(), u"使い方: pilo-cli <コマンド> [引数...]"_s);
        QStringList listed = commandNames;
        listed << u"help"_s;
        listed.sort();
        // QMap returns its keys in ascending order, hence the sorted copy; a missing command fails
        // here as well as an extra one.
        QCOMPARE(usages(lines).keys(), listed);
        return;
    }
    QVERIFY2(lines.first().startsWith(usage), qPrintable(lines.first()));
    // The expand row prints a result and no help, so the checks of option lines do not apply to
    // it.
    if (!usage.startsWith(u"使い方"_s))
        return;
    // Every option of the usage line has a line of its own, under the usage and the summary.
    for (const QString &option : optionNames(lines.first())) {
        // The space after the name keeps a longer option that begins with the same letters from
        // passing for this one.
        const bool described = std::any_of(lines.begin() + 2, lines.end(), [&](const QString &l) {
            return l.startsWith(u"  "_s + option + u' ');
        });
        QVERIFY2(described, qPrintable(option));
    }
    QVERIFY(lines.last().startsWith(u"  --help "_s));
}

void tst_CommandLine::versionOptionPrintsTheVersion()
{
    const CliRun option = runCli({u"--version"_s});
    QCOMPARE(option.exitCode, 0);
    // PILO_VERSION has to be a string literal, since it is joined to the line end at compile time.
    QCOMPARE(option.out, QByteArray(PILO_VERSION "\n"));
    QCOMPARE(option.err, QString());
    const CliRun command = runCli({u"version"_s});
    QCOMPARE(command.exitCode, 0);
    QCOMPARE(command.out, option.out);
}

void tst_CommandLine::unknownCommandIsToldInOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::newRow("a word that is no command")
        << QStringList{u"rename"_s, u"a.JPG"_s} << u"rename"_s;
    QTest::newRow("an option that is no command") << QStringList{u"--list"_s} << u"--list"_s;
    QTest::newRow("help of a command that does not exist")
        << QStringList{u"help"_s, u"rename"_s} << u"rename"_s;
}

void tst_CommandLine::unknownCommandIsToldInOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, name);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith(u"不明なコマンドです: "_s + name), qPrintable(run.err));
    // A single line end means that the list of commands does not follow the message.
    QCOMPARE(run.err.count(u'\n'), 1);
}

void tst_CommandLine::noArgumentsListTheCommandsAsAFault()
{
    const CliRun run = runCli({});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    // The same text as --help gives, but on standard error and with exit code 2, so a script that
    // forgot the command sees a failure.
    QCOMPARE(run.err, QString::fromUtf8(runCli({u"--help"_s}).out));
}

// Each command's item in the README shows the options of its usage line, and both manual pages
// describe every option.
void tst_CommandLine::readmeAndManualPagesShowTheOptionsOfTheUsage()
{
    const QMap<QString, QString> usage = usages(runCli({u"--help"_s}).lines());
    const QString readme = sourceText(u"README.md"_s);
    const QString manual = sourceText(u"packaging/man/pilo-cli.1"_s);
    const QString japanese = sourceText(u"packaging/man/ja/pilo-cli.1"_s);
    // An unreadable file stops the test here, before its empty text could be reported as missing
    // options.
    QVERIFY(!readme.isEmpty() && !manual.isEmpty() && !japanese.isEmpty());
    for (const QString &command : commandNames) {
        QVERIFY2(usage.contains(command), qPrintable(command));
        // The item's code span: "- `pilo-cli run ...`", perhaps over several lines.
        const QRegularExpression start(u"^- `pilo-cli "_s + command + u"[ `]"_s,
                                       QRegularExpression::MultilineOption);
        // The space or backtick after the name keeps a command from matching a longer one that
        // starts alike. The inner search for the end finds the backtick that opens the span, the
        // outer one the backtick that closes it.
        const qsizetype item = readme.indexOf(start);
        const qsizetype itemEnd = readme.indexOf(u'`', readme.indexOf(u'`', item) + 1);
        QVERIFY2(item >= 0 && itemEnd > item, qPrintable(command));
        const QStringList options = optionNames(usage[command]);
        // Equality works both ways: an option that the README shows but the usage lacks fails too.
        QCOMPARE(optionNames(readme.mid(item, itemEnd - item)), options);
        for (const QString &option : options) {
            // Manual page source writes a literal hyphen as "\-", so "--dir" is looked for as
            // "\-\-dir".
            const QString escaped = QString(option).replace(u"-"_s, u"\\-"_s);
            QVERIFY2(manual.contains(escaped), qPrintable(command + u' ' + option));
            QVERIFY2(japanese.contains(escaped), qPrintable(command + u' ' + option));
        }
    }
}

// Needs no display, as only a QCoreApplication is created. The moc output is included after it
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
