#pragma once

#include <optional>
#include <string>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace corpgather::cli {

// Parses a command's own words with its options and the options every command takes, before
// its word or after it: --home DIR (applied here) and -h/--help. Nothing when the command goes
// on; the exit code when it ends here, after printing `usage` or saying what is wrong.
std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QString& command,
                                    const QStringList& arguments, const std::string& usage);

// The option --home DIR, as every parser knows it.
const QCommandLineOption& HomeOption();

// A path from the command line as the bytes the system gave (a name in GBK stays GBK).
std::string PathArgument(const QString& value);

// A text from the command line in UTF-8, bytes that are no UTF-8 replaced by U+FFFD.
std::string TextArgument(const QString& value);

}  // namespace corpgather::cli
