#include "output.h"

#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define PILO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PILO_LEAK_CHECK 1
#endif
#endif
#ifdef PILO_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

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

void endProcess(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef PILO_LEAK_CHECK
    // The leak check that the end of the process makes, which _Exit skips: what the command
    // still holds is reached from its frames and counts as no leak.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace pilo::cli
