/*
 * Checks that paths inside the home folder shorten to a tilde form and that this form expands back
 * to the same path. The expected texts depend on HOME, which HomeGuard replaces for the length of
 * a test and puts back when it goes out of scope.
 */
#include "util/HomePath.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Sets HOME for one test.
class HomeGuard
{
public:
    explicit HomeGuard(const QByteArray &home) : m_old(qgetenv("HOME")) { qputenv("HOME", home); }
    ~HomeGuard() { qputenv("HOME", m_old); }

private:
    QByteArray m_old;
};

} // namespace

TEST(HomePath, PathsInTheHomeFolderAreShownWithATildeAndReadBack)
{
    HomeGuard home("/home/anna");
    struct Case {
        const char *path, *shown;
    };
    // The match must end at a separator: /home/annabel begins with the text /home/anna but lies
    // outside it.
    for (const Case &c : {Case{"/home/anna/Documents/customers.csv", "~/Documents/customers.csv"},
                          Case{"/home/anna", "~"},
                          Case{"/home/annabel/list.csv", "/home/annabel/list.csv"},
                          Case{"/srv/home/anna/list.csv", "/srv/home/anna/list.csv"},
                          Case{"relative/list.csv", "relative/list.csv"},
                          Case{"", ""}}) {
        EXPECT_EQ(HomeAbbreviatedPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
        // What is shown reads back as the path.
        EXPECT_EQ(HomeExpandedPath(QString::fromUtf8(c.shown)), QString::fromUtf8(c.path)) << c.shown;
    }
    // Only "~" alone or before a separator is the home folder.
    for (const char *kept : {"~anna/list.csv", "a/~/list.csv", "~list.csv"})
        EXPECT_EQ(HomeExpandedPath(QString::fromUtf8(kept)), QString::fromUtf8(kept)) << kept;
}

TEST(HomePath, ARootHomeAbbreviatesNothing)
{
    // Each absolute path lies under a home of /, so a plain prefix match would shorten this one
    // too.
    HomeGuard home("/");
    EXPECT_EQ(HomeAbbreviatedPath(QStringLiteral("/etc/list.csv")), QStringLiteral("/etc/list.csv"));
}
