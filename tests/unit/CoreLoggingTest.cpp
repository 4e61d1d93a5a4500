/*
 * Checks the logging core: named loggers found ignoring case, each entry routed to the appenders
 * whose level it reaches, AppendLogLine writing time-stamped CRLF lines and raising EInOutError
 * when the file cannot be created or written, and the in-memory log that is cut once its cap is
 * passed or kept whole when the cap is 0. The loggers are process-wide, so each test that adds an
 * appender removes it again before the appender goes out of scope.
 */
#include "core/UException.h"
#include "core/UFileLogAppender.h"
#include "core/ULog.h"
#include "core/ULogUtil.h"
#include "core/UMemoryLogAppender.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Collects what reaches it, for routing checks.
class TListAppender : public TLogAppender {
public:
    void Append(const QString& text) override { Texts.append(text); }
    QStringList Texts;
};

QString ReadAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}
} // namespace

TEST(Logging, LevelsRouteToAppendersWhoseLevelTheyReach) {
    TLogger* logger = TLog::GetLogger(QStringLiteral("routing-test"));
    // Names are looked up ignoring case, so both calls yield the same logger object.
    EXPECT_EQ(logger, TLog::GetLogger(QStringLiteral("ROUTING-TEST")));
    TListAppender info, error;
    info.SetInfoLevel();
    error.SetErrorLevel();
    logger->AddAppender(&info);
    logger->AddAppender(&error);
    logger->Debug(QStringLiteral("d"));
    logger->Log(llWarn, QStringLiteral("w"));
    logger->Error(QStringLiteral("e"));
    logger->Log(llFatal, QStringLiteral("f"));
    // Level 9 is no known level: it is tagged [debug] and still reaches the error appender.
    logger->Log(9, QStringLiteral("odd"));
    // Removed before the checks, since the logger is shared and would otherwise keep pointers to
    // these stack objects.
    logger->RemoveAppender(&info);
    logger->RemoveAppender(&error);
    EXPECT_EQ(info.Texts, (QStringList{"[warn]\tw", "[error]\te", "[fatal]\tf", "[debug]\todd"}));
    EXPECT_EQ(error.Texts, (QStringList{"[error]\te", "[fatal]\tf", "[debug]\todd"}));
}

TEST(Logging, AppendLogLineWritesTimeStampedCrLfLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.log"));
    AppendLogLine(path, QStringLiteral("[info]\thello"));
    AppendLogLine(path, QStringLiteral("second ü"));
    // An empty path writes nothing and does not throw.
    AppendLogLine(QString(), QStringLiteral("goes nowhere"));
    const QString text = ReadAll(path);
    // Only the first line's stamp is checked digit by digit; milliseconds follow the seconds after
    // a colon, and each line ends with CRLF.
    static const QRegularExpression line(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] \\[info\\]\thello\r\n"
                       "\\[[^\\]]+\\] second ü\r\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << qPrintable(text);
}

TEST(Logging, AppendLogLineToMissingFolderRaisesInOutError) {
    QTemporaryDir dir;
    EXPECT_THROW(AppendLogLine(dir.filePath(QStringLiteral("no/such/a.log")), QStringLiteral("x")),
                 EInOutError);
}

TEST(Logging, AppendLogLineOnAFullDiskRaisesInOutError) {
    // The write only fills a buffer; the full disk shows when it is handed to the system.
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full on this system: the full-disk case was not tried";
    }
    EXPECT_THROW(AppendLogLine(QStringLiteral("/dev/full"), QStringLiteral("x")), EInOutError);
}

TEST(Logging, FileAppenderWithEmptyNameWritesNothing) {
    TFileLogAppender appender{QString()};
    EXPECT_NO_THROW(appender.Append(QStringLiteral("x")));
}

TEST(Logging, MemoryLogIsCutAtTheThousandAndFirstAppend) {
    TMemoryLogAppender log(1000);
    const QString message(50, QLatin1Char('m'));
    for (int i = 0; i < 1000; ++i) {
        log.Append(message);
    }
    // the cap is only checked on the 1001st append, so the content is still whole
    EXPECT_EQ(log.LineCount(), 1000);
    // This 1001st append cuts the text to at most 1000 characters, marks the cut with a leading
    // run of dots and keeps the newest line.
    log.Append(QStringLiteral("last"));
    const QString text = log.GetText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("......"))) << qPrintable(text.left(40));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\tlast")));
    EXPECT_LE(text.size(), 1000);
    log.Clear();
    EXPECT_EQ(log.GetText(), QString());
}

TEST(Logging, UnlimitedMemoryLogKeepsEverything) {
    TMemoryLogAppender log(0);
    for (int i = 0; i < 1500; ++i) {
        log.Append(QStringLiteral("x"));
    }
    EXPECT_EQ(log.LineCount(), 1500);
}
