/*
 * Finds the corpus folders through environment variables; a path counts only when it holds a
 * ground.csv file, so a wrong one reads as missing.
 */
#include "corpus.h"

#include <QDir>
#include <QFileInfo>

namespace pilo::test {

QString corpusDir()
{
    const QString dir = qEnvironmentVariable("PILO_CORPUS");
    if (dir.isEmpty() || !QFileInfo(dir + QStringLiteral("/ground.csv")).isFile())
        return {};
    return QDir(dir).absolutePath();
}

QString formatsCorpusDir()
{
    const QString dir = qEnvironmentVariable("PILO_FORMATS");
    if (dir.isEmpty() || !QFileInfo(dir + QStringLiteral("/ground.csv")).isFile())
        return {};
    return QDir(dir).absolutePath();
}

bool corpusMayBeSkipped()
{
    // Just the exact text "true" counts as CI.
    return qEnvironmentVariable("CI") != QStringLiteral("true");
}

} // namespace pilo::test
