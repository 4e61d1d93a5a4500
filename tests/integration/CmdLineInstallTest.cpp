// What a user of the installed program meets first: --help and --version answered without a display or
// a database, the manual page built from the same entries, and an installation into a staging folder
// with every file where the desktop and man(1) look for it.

#include "CmdLineFixture.h"
#include "app/UUsage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace {
// PENDRAKE_BINARY_DIR is the build folder, fixed at compile time; the man page and the cmake
// install are taken from there.
const QString BuildDir = QStringLiteral(PENDRAKE_BINARY_DIR);

// Runs any program outside the fixture, so no fake-client check is made. It waits up to 300 s,
// then kills the program and returns exitCode -1 with empty output. It adds no failure itself,
// leaving that to the caller's exit-code check. A crash also gives -1.
TRunResult RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    TRunResult result;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Width and height from a PNG file's header chunk; 0 x 0 when it is no PNG.
std::pair<int, int> PngSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type at
    // byte 12, which must be IHDR. Width and height follow as big-endian 32-bit values at bytes 16
    // and 20, so 24 bytes cover them.
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") {
        return {};
    }
    return {int(qFromBigEndian<quint32>(head.constData() + 16)),
            int(qFromBigEndian<quint32>(head.constData() + 20))};
}
} // namespace

TEST_F(CmdLineTest, HelpAndVersionAnswerWithoutDisplayOrDatabase) {
    // The output must be exactly three lines; the group captures the Oracle client text after its
    // label.
    const QRegularExpression version(QStringLiteral(
        "^Pendrake \\d+\\.\\d+\\.\\d+\nMariaDB client library: \\d+\\.\\d+\\.\\d+\nOracle client: (.*)\n$"));
    struct Case {
        QStringList args;
        bool help;
        QString oracleClient; // for --version
    };
    // Help takes precedence over logon parameters: with them it still prints only the usage and
    // touches no database. --version must name the fake client's version and the library found
    // through LD_LIBRARY_PATH.
    const Case cases[] = {
        {{"--help"}, true, {}},
        {{"-h"}, true, {}},
        {QStringList{"--help"} + LogonParams(), true, {}},
        {{"--version"}, false, "19.0 (" + FakeFolder() + "/libclntsh.so)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        if (c.help) {
            // The help must equal UsageText() exactly, the same entries the man page test looks
            // for.
            EXPECT_EQ(r.out, UsageText());
            for (const char* part : {"Parameters:", "Exit status:", "Environment:", "Files:",
                                     "PENDRAKE_MYSQL_PASSWORD", "oracle_password_file=FILE"}) {
                EXPECT_TRUE(r.out.contains(QString::fromLatin1(part))) << part;
            }
        } else {
            const QRegularExpressionMatch m = version.match(r.out);
            ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
            EXPECT_EQ(m.captured(1), c.oracleClient);
        }
    }
    // Neither asks anything of a database.
    EXPECT_EQ(FakeLog(), QStringList());

    // ExtraEnv is inserted last in Environment(), so this folder replaces the fake client's;
    // without a client library, --version still succeeds.
    ExtraEnv.insert("LD_LIBRARY_PATH", Path("nothing-here"));
    const TRunResult r = Run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.endsWith("\nOracle client: not found\n")) << r.out.toStdString();
}

TEST(ManPage, BuiltFromTheUsageEntriesAndRendersWithoutWarnings) {
    const QString page = BuildDir + QStringLiteral("/dist/pendrake.1");
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "build the manpage target first";
    // The .TH header marks the page as man source for section 1.
    EXPECT_TRUE(file.readAll().startsWith(".TH PENDRAKE 1 "));
    const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
    if (man.isEmpty()) {
        // The .TH check above still runs where man is missing; only the rendering checks are
        // skipped.
        GTEST_SKIP() << "man is not installed";
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MANWIDTH", "400"); // no line is broken, so every entry can be found whole
    // --warnings makes groff report problems on stderr, which must stay empty. -l reads the local
    // file, and -Z stops before the output device, so nothing is paged.
    const TRunResult checked = RunTool(man, {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page}, env);
    EXPECT_EQ(checked.exitCode, 0);
    EXPECT_EQ(checked.err, "");
    const TRunResult shown = RunTool(man, {"-E", "UTF-8", "-l", page}, env);
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    QString text = shown.out;
    // Bold is printed as a character, a backspace and the same character again; dropping every
    // character before a backspace leaves plain text.
    text.remove(QRegularExpression(QStringLiteral(".\b"))); // bold by overstriking
    for (const QString& line : UsageText().split('\n', Qt::SkipEmptyParts)) {
        // Only entry lines, indented by two spaces, are checked.
        if (!line.startsWith("  ")) {
            continue; // titles and synopsis
        }
        // Runs of two or more spaces separate an entry's columns, e.g. "  name=X    what it does"
        // gives "name=X" and "what it does". Each must appear whole in the rendered page, which
        // MANWIDTH 400 keeps from breaking.
        for (const QString& part :
             line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts)) {
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
        }
    }
}

TEST(Install, StagingFolderHoldsEveryFileInItsPlace) {
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty());
    QTemporaryDir stage;
    ASSERT_TRUE(stage.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR prefixes every installed path, so the /usr files land under the temporary stage.
    env.insert("DESTDIR", stage.path());
    const TRunResult installed = RunTool(cmake, {"--install", BuildDir, "--prefix", "/usr"}, env);
    ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();

    const QDir root(stage.path() + "/usr");
    EXPECT_TRUE(QFileInfo(root.filePath("bin/Pendrake")).isExecutable());
    // symLinkTarget gives an absolute path, so the lowercase command must link to the installed
    // Pendrake itself.
    EXPECT_EQ(QFileInfo(root.filePath("bin/pendrake")).symLinkTarget(), root.filePath("bin/Pendrake"));
    EXPECT_EQ(QFileInfo(root.filePath("share/man/man1/Pendrake.1.gz")).symLinkTarget(),
              root.filePath("share/man/man1/pendrake.1.gz"));
    QFile man(root.filePath("share/man/man1/pendrake.1.gz"));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    // 1f 8b are the two bytes every gzip stream starts with.
    EXPECT_TRUE(man.read(2) == "\x1f\x8b") << "the manual page is gzipped";

    QFile desktop(root.filePath("share/applications/pendrake.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    // The newline before each line makes it match a whole line, not the tail of another key.
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nExec=pendrake\n",
                             "\nIcon=pendrake\n", "\nCategories=Development;Database;\n"}) {
        EXPECT_TRUE(entry.contains(line)) << line;
    }
    EXPECT_TRUE(QFileInfo(root.filePath("share/icons/hicolor/scalable/apps/pendrake.svg")).isFile());
    // Each hicolor size folder must hold a PNG exactly that many pixels square; a 0 x 0 result
    // from PngSize shows a missing or non-PNG file.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString png =
            root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/pendrake.png").arg(size));
        EXPECT_EQ(PngSize(png), std::make_pair(size, size)) << png.toStdString();
    }
    for (const char* doc : {"copyright", "changelog.gz"}) {
        EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("share/doc/pendrake/") + doc)).isFile()) << doc;
    }

    // The installed program runs on its own.
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    // Without display variables, --version must still run from the installed link. Only its first
    // word is checked, as no fake client is put on LD_LIBRARY_PATH here.
    bare.remove("DISPLAY");
    bare.remove("WAYLAND_DISPLAY");
    const TRunResult version = RunTool(root.filePath("bin/pendrake"), {"--version"}, bare);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith("Pendrake ")) << version.out.toStdString();
}
