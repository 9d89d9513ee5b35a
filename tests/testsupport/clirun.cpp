/*
 * Starts the built program as a child process, waits for it and returns its exit code and output,
 * optionally in another folder, environment or open-file limit.
 */
#include "clirun.h"

#include <QProcess>

#include <sys/resource.h>

namespace pilo::test {

CliRun runCli(const QStringList &arguments, const QString &workingFolder)
{
    return runCli(arguments, workingFolder, QProcessEnvironment::systemEnvironment());
}

CliRun runCli(const QStringList &arguments, const QString &workingFolder,
              const QProcessEnvironment &environment, OpenFiles openFiles)
{
    // When this object is destroyed, QProcess kills a child that is still running, so a hung run
    // ends with this call.
    QProcess process;
    process.setProcessEnvironment(environment);
    if (openFiles.hard > 0)
        limitOpenFiles(process, openFiles);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(cliProgram(), arguments);
    CliRun run;
    // A program that never started also ends here, with both outputs left empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void limitOpenFiles(QProcess &process, OpenFiles openFiles)
{
    // In the child between fork and exec, where only async-signal-safe calls may be made.
    process.setChildProcessModifier([openFiles] {
        // Captured by value, as the modifier runs at the later start().
        const rlimit limit{rlim_t(openFiles.soft), rlim_t(openFiles.hard)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
}

QString cliProgram()
{
    return QStringLiteral(PILO_CLI);
}

} // namespace pilo::test
