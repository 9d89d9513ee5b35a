#include "output.h"

#include <QStringEncoder>

#include <cstdio>

namespace pilo::cli {

namespace {

void writeLine(std::FILE *stream, const QString &line)
{
    // One buffer for every line: printing tens of thousands of lines takes no memory block each.
    static QByteArray bytes;
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    bytes.resize(utf8.requiredSpace(line.size()) + 1);
    char *end = utf8.appendToBuffer(bytes.data(), line);
    *end++ = '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(end - bytes.constData()), stream);
}

} // namespace

void printLine(const QString &line)
{
    writeLine(stdout, line);
}

void printError(const QString &line)
{
    writeLine(stderr, line);
}

} // namespace pilo::cli
