#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <utility>

namespace pilo::cli {

// One option of a command: a switch, or an option whose value is the next argument or the text
// behind "=" (`--dir=DCIM`).
struct Option
{
    // With its two dashes: "--dir".
    QString name;
    // What its value stands for, as the usage shows it; empty for a switch and for an option
    // that takes one of `words`.
    QString value;
    // One line of the command's help.
    QString description;
    // The only values it takes, when it takes only some (`name|time|exif`).
    QStringList words = {};
    // Shown without brackets in the usage; the command tells the user when it is missing.
    bool required = false;
};

// An argument of a command that is no option, as the usage shows it.
struct Operand
{
    enum class Count { One, Optional, Many };

    QString name;
    Count count = Count::One;
};

// A word that an option takes and what it means to the command.
template<typename T>
struct Word
{
    QString text;
    T meaning;
};

// The texts of `words`, for the option's `words`.
template<typename T, std::size_t N>
QStringList textsOf(const Word<T> (&words)[N])
{
    QStringList texts;
    for (const Word<T> &w : words)
        texts << w.text;
    return texts;
}

struct CommandLine;

// The arguments of one command as its command line read them.
class Arguments
{
public:
    const QStringList &operands() const { return m_operands; }
    // Whether `option` (a switch or an option with a value) was given.
    bool isSet(const QString &option) const;
    // The value given last for `option`; `unset` when it was not given.
    QString value(const QString &option, const QString &unset = {}) const;
    // What the word given last for `option` means; `unset` when it was not given. The command
    // line let through only the option's words.
    template<typename T, std::size_t N>
    T meaning(const QString &option, const Word<T> (&words)[N], T unset) const
    {
        const QString given = value(option);
        for (const Word<T> &w : words) {
            if (w.text == given)
                return w.meaning;
        }
        return unset;
    }
    // The help was asked for (`--help`): nothing else was read.
    bool helpAsked() const { return m_helpAsked; }
    // What was wrong with the arguments, for the user; empty when nothing was.
    const QString &fault() const { return m_fault; }
    // Tells the user `fault` and then the command's usage on standard error; the exit code of a
    // wrong command line.
    int refuse(const QString &fault) const;

private:
    friend struct CommandLine;

    const CommandLine *m_line = nullptr;
    QStringList m_operands;
    // The options as given, in order: the name and the value (empty for a switch).
    QList<std::pair<QString, QString>> m_given;
    bool m_helpAsked = false;
    QString m_fault;
};

// The command line of one command: its operands and options. One table makes the reading of the
// arguments, the usage line and the help, so that they cannot tell different things.
struct CommandLine
{
    QString name;
    // What the command does, in one line of the help.
    QString summary;
    QList<Operand> operands;
    QList<Option> options;

    // Reads `arguments`, the arguments behind the command's name, and stops at the first fault,
    // as the user reads the line from the left. A command with operands and options takes an
    // argument beginning with "--" as an option, and every argument after "--" as an operand; one
    // with options alone takes every argument as an option, "--" too. A command without options
    // takes every argument as an operand as it is (a file named "--x" needs no escape). `--help`
    // asks for the help wherever an option may stand, and alone where none may.
    Arguments read(const QStringList &arguments) const;
    // "run --dir フォルダ [--pattern パターン] ...": the command's name, its options and operands.
    QString usage() const;
    // The usage, the summary and one line for each option with its description.
    QStringList help() const;
};

} // namespace pilo::cli
