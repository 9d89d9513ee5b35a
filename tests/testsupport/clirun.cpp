#include "clirun.h"

#include <QProcess>

namespace pilo::test {

CliRun runCli(const QStringList &arguments, const QString &workingFolder)
{
    return runCli(arguments, workingFolder, QProcessEnvironment::systemEnvironment());
}

CliRun runCli(const QStringList &arguments, const QString &workingFolder,
              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(cliProgram(), arguments);
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString cliProgram()
{
    return QStringLiteral(PILO_CLI);
}

} // namespace pilo::test
