#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pilo::test {

// What one run of the built pilo-cli gave. `exitCode` stays -1 when it did not end normally.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;

    // Standard output as UTF-8 text cut into lines, without empty ones.
    QStringList lines() const { return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts); }
};

// Runs pilo-cli with `arguments`, in `workingFolder` when one is given. Tests that call it are
// added with the CLI option of pilo_add_test, which builds pilo-cli first.
CliRun runCli(const QStringList &arguments, const QString &workingFolder = {});
// A limit of open files for pilo-cli: a run's groups of copies are sized by the hard limit, to
// which it raises the soft one. None where `hard` is 0.
struct OpenFiles
{
    int soft = 0;
    int hard = 0;
};

// The same with `environment` in place of this process's, and the limit `openFiles`.
CliRun runCli(const QStringList &arguments, const QString &workingFolder,
              const QProcessEnvironment &environment, OpenFiles openFiles = {});

// Starts `process` with the limit `openFiles`.
void limitOpenFiles(QProcess &process, OpenFiles openFiles);

// The path of the built pilo-cli, for a test that starts and stops the process itself.
QString cliProgram();

} // namespace pilo::test
