/*
 * Runs pilo-cli settings in a fresh folder that holds one known settings file and compares exit
 * code, output and errors with a table row. Each row supplies only the arguments, so the three
 * cases differ in whether that file, a missing one or none is named.
 */
#include "clirun.h"
#include "testfiles.h"

#include "textcodec.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pilo;
using namespace pilo::test;
using namespace Qt::Literals::StringLiterals;

// pilo-cli settings: the items the main window takes from a settings file.
class tst_SettingsCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsMainItems_data();
    void printsMainItems();
};

void tst_SettingsCommand::printsMainItems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("error");
    // The [ line, Z2 and j* of the file written by the test must not show up here. The literal is
    // split before the 2, since a hex escape would take that digit in.
    QTest::newRow("the items the main reader acts on, key and rest in UTF-8")
        << QStringList{u"Pilo.v1d"_s} << 0
        << QByteArray("D\t/home/taro\nF\t@\xE5\xB9\xB4"
                      "2\nC\t2\nZ1\t\nE\t\n")
        << QString();
    QTest::newRow("a file that cannot be read exits 2 with the reason")
        << QStringList{u"missing.v1d"_s} << 2 << QByteArray() << u"ファイルを読み込めません: "_s;
    QTest::newRow("no file named exits 2 with the usage")
        << QStringList() << 2 << QByteArray() << u"使い方: pilo-cli settings"_s;
}

void tst_SettingsCommand::printsMainItems()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QString, error);
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"Pilo.v1d"_s),
               TextCodec::encodeFile(u"[Pilo Ver.1 Data]\r\nD/home/taro\r\nF@年2\r\nC2\r\n"
                                     "Z2\r\nZ1\r\nj*\r\nE\r\n"_s)
                   .value());
    const CliRun run = runCli(QStringList{u"settings"_s} + arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // A row without an error text demands silence; otherwise only the beginning of the message is
    // compared.
    if (error.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.startsWith(error), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(tst_SettingsCommand)
#include "tst_settingscommand.moc"
