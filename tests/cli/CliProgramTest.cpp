#include "support/TestSupport.h"

#include <gtest/gtest.h>

// What both programs answer without doing any work: help and version texts
// on stdout with status 0, mistakes on stderr with status 1.
TEST(CliProgram, HelpVersionAndMistakes)
{
    const struct {
        QStringList args;
        int status;
        const char *out; // expected on stdout (empty: stdout stays empty)
        const char *err; // expected on stderr
    } cases[] = {
        {{"--version"}, 0, "tarvolo-cli 1.0, ", ""},
        {{"--help"}, 0, "tarvolo-cli build-message --list FILE", ""},
        {{"help"}, 0, "tarvolo-cli send --list FILE", ""},
        {{"help", "send"}, 0, "usage: tarvolo-cli send --list FILE", ""},
        {{"validate", "--help"}, 0, "Tests the addresses of one column", ""},
        {{"help", "nothing"}, 1, "", "Unknown command \"nothing\""},
        {{"nothing"}, 1, "", "Unknown command \"nothing\""},
        {{}, 1, "", "usage: tarvolo-cli COMMAND"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProcessResult r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.status);
        if (*c.out)
            EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        else
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

TEST(CliProgram, TheWindowedProgramAnswersWithoutADisplay)
{
    // No display at all, not even the offscreen one: --help and --version
    // must not need one.
    const QStringList noDisplay{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("DISPLAY=")};
    const ProcessResult version = runProcess(guiPath(), {QStringLiteral("--version")}, {}, 30000, noDisplay);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.startsWith("tarvolo 1.0, ")) << version.out.toStdString();
    const ProcessResult help = runProcess(guiPath(), {QStringLiteral("--help")}, {}, 30000, noDisplay);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains("[FILE]")) << help.out.toStdString();
}
