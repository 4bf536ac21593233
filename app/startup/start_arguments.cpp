/*
 * Reads the command line before any application object exists. A QCommandLineParser with
 * -h/--help, -v/--version and positional paths checks the words and handles help, version and
 * usage errors, each of which ends the program with an exit code. Otherwise argv is walked again
 * byte by byte to collect the paths, made absolute against the current folder, and std::nullopt
 * tells the caller to go on starting.
 */
#include "app/startup/start_arguments.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

#include "platform/absolute_path.h"

#ifndef QM_VERSION
// The version printed when the build defines none.
#define QM_VERSION "0"
#endif

namespace qm {
namespace {

// Writes the UTF-8 bytes as they are, with no newline added.
void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

}  // namespace

std::optional<int> ReadStartArguments(int argc, char* argv[], StartArguments& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Tarvo批量重命名软件 — a batch file renamer. The files given are added to the list as "
        "\"添加文件\" does, folders as \"添加文件夹\" does; when the program already runs in "
        "this session, they go to its window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("Files and folders to add."),
                                 QStringLiteral("[PATH...]"));
    // The parser sees text; the paths are taken from argv itself, so their bytes survive.
    // Every argument that is not one of the two options is a path, as the parser agrees.
    QStringList words;
    // argv[0] goes in too, since parse takes the first word as the program's name.
    for (int i = 0; i < argc; ++i) {
        words << QString::fromLocal8Bit(argv[i]);
    }
    if (!parser.parse(words)) {
        print(stderr, QStringLiteral("quillmark: %1 (see --help)\n").arg(parser.errorText()));
        // A usage error such as an unknown "--x" ends the start with exit code 2.
        return 2;
    }
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Without an application object the help names the program by this placeholder, so it is
        // replaced with the program's name.
        text.replace(QStringLiteral("<executable_name>"), QStringLiteral("quillmark"));
        print(stdout, text);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("quillmark " QM_VERSION "\n"));
        return 0;
    }
    const std::string cwd = CurrentFolder();
    bool optionsEnded = false;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Only the first "--" ends the options: in "quillmark -- -- -x", both the second "--" and
        // "-x" are paths.
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (optionsEnded || word.empty() || word == "-" || word.front() != '-') {
            // An empty word names no path and is dropped.
            if (!word.empty()) {
                arguments.paths.push_back(AbsolutePath(word, cwd));
            }
        }
    }
    return std::nullopt;
}

}  // namespace qm
