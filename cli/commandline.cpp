/*
 * Turns the arguments behind a command's name into an Arguments object, and the same table of
 * options and operands into the usage line and the help. CommandLine::read walks the arguments
 * from the left and returns at the first fault, leaving its text in the result; the command then
 * asks isSet and value, or prints the fault through refuse. An Arguments keeps a pointer to the
 * CommandLine that read it, so that line has to outlive it. Neither the number of operands nor a
 * missing required option is checked while reading.
 */
#include "commandline.h"

#include "output.h"

#include <algorithm>

namespace pilo::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString helpOption = u"--help"_s;

// The columns a terminal gives `text`: two for each wide (East Asian) character, one for others.
qsizetype displayWidth(const QString &text)
{
    qsizetype width = 0;
    for (const QChar c : text) {
        // Counts UTF-16 units, so a character outside the basic plane adds its two surrogates at
        // one column each, two in all. "--dir フォルダ" is 6 + 4 * 2 = 14 columns.
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF)
                          || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF)
                          || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
                          || (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

// "--dir フォルダ", "--order name|time|exif", "--move".
QString optionText(const Option &option)
{
    if (!option.words.isEmpty())
        return option.name + u' ' + option.words.join(u'|');
    return option.value.isEmpty() ? option.name : option.name + u' ' + option.value;
}

QString operandText(const Operand &operand)
{
    const QString named = u'<' + operand.name + u'>';
    switch (operand.count) {
    case Operand::Count::One:
        break;
    case Operand::Count::Optional:
        return u'[' + named + u']';
    case Operand::Count::Many:
        return named + u"..."_s;
    }
    return named;
}

// Whether `option` is one of the command's: a name spelled wrong would never be set.
[[maybe_unused]] bool isOptionOf(const CommandLine *line, const QString &option)
{
    return line
           && std::any_of(line->options.begin(), line->options.end(),
                          [&option](const Option &o) { return o.name == option; });
}

} // namespace

bool Arguments::isSet(const QString &option) const
{
    // Where assertions are compiled out, a name the command lacks simply reads as not given.
    Q_ASSERT(isOptionOf(m_line, option));
    return std::any_of(m_given.begin(), m_given.end(),
                       [&option](const auto &given) { return given.first == option; });
}

QString Arguments::value(const QString &option, const QString &unset) const
{
    Q_ASSERT(isOptionOf(m_line, option));
    // Searched from the back so that the last of a repeated option wins: `--start=1 --start=5`
    // gives "5". A switch that was given yields its empty text, not `unset`.
    const auto last = std::find_if(m_given.rbegin(), m_given.rend(),
                                   [&option](const auto &given) { return given.first == option; });
    return last == m_given.rend() ? unset : last->second;
}

int Arguments::refuse(const QString &fault) const
{
    if (!fault.isEmpty())
        printError(fault);
    printError(u"使い方: pilo-cli "_s + m_line->usage());
    return 2;
}

Arguments CommandLine::read(const QStringList &arguments) const
{
    Arguments read;
    read.m_line = this;
    if (options.isEmpty()) {
        // The whole list must be `--help` here; `--help x` is two operands.
        read.m_helpAsked = arguments == QStringList{helpOption};
        if (!read.m_helpAsked)
            read.m_operands = arguments;
        return read;
    }
    const bool takesOperands = !operands.isEmpty();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // The first "--" is dropped and a later one is an operand. For a command without operands
        // it goes on to the lookup below and is refused as unknown.
        if (takesOperands && !optionsEnded && argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !argument.startsWith(u"--"_s)) {
            if (!takesOperands) {
                read.m_fault = u"不明な引数です: %1"_s.arg(argument);
                return read;
            }
            read.m_operands << argument;
            continue;
        }
        // Without "=" the index is -1, and left(-1) gives the whole argument. The first "="
        // splits, so `--dir=a=b` has the value "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString given = argument.left(equals);
        // Tested before the lookup, because the help is not among a command's `options`.
        if (given == helpOption) {
            read.m_helpAsked = true;
            return read;
        }
        const auto option = std::find_if(options.begin(), options.end(),
                                         [&given](const Option &o) { return o.name == given; });
        if (option == options.end()) {
            read.m_fault = (takesOperands ? u"不明なオプションです: %1"_s : u"不明な引数です: %1"_s)
                               .arg(argument);
            return read;
        }
        if (option->value.isEmpty() && option->words.isEmpty()) {
            // Refuses `--move=` too, although nothing follows the "=".
            if (equals >= 0) {
                read.m_fault = u"オプション %1 は値を取りません"_s.arg(given);
                return read;
            }
            read.m_given.append({given, {}});
            continue;
        }
        QString value;
        if (equals >= 0) {
            // `--dir=` gives an empty value, which passes unless the option has `words`.
            value = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument whatever it looks like: a start of "-5" is a value.
            value = arguments[++i];
        } else {
            read.m_fault = u"オプション %1 には値が必要です"_s.arg(given);
            return read;
        }
        if (!option->words.isEmpty() && !option->words.contains(value)) {
            // One arg() call fills all three places, so a "%1" typed in the value stays as it is.
            read.m_fault = u"オプション %1 の値は %2 のどれかです: %3"_s.arg(
                given, option->words.join(u"、"_s), value);
            return read;
        }
        read.m_given.append({given, value});
    }
    return read;
}

QString CommandLine::usage() const
{
    QStringList parts{name};
    for (const Option &option : options)
        parts << (option.required ? optionText(option) : u'[' + optionText(option) + u']');
    for (const Operand &operand : operands)
        parts << operandText(operand);
    return parts.join(u' ');
}

QStringList CommandLine::help() const
{
    QStringList lines{u"使い方: pilo-cli "_s + usage(), summary};
    QList<std::pair<QString, QString>> rows;
    for (const Option &option : options)
        rows.append({optionText(option), option.description});
    rows.append({helpOption, u"この説明を表示します"_s});
    qsizetype column = 0;
    for (const auto &[text, description] : rows)
        column = std::max(column, displayWidth(text));
    for (const auto &[text, description] : rows) {
        // Two blanks behind the widest text: with a column of 14, "--help" (6 wide) gets 14 - 6 +
        // 2 = 10.
        const QString padding(column - displayWidth(text) + 2, u' ');
        lines << u"  "_s + text + padding + description;
    }
    return lines;
}

} // namespace pilo::cli
