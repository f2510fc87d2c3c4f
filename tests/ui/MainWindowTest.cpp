/*
 * Shows the main window and checks its title and that the logo label holds a picture.
 */
#include "ui/uMain.h"

#include <gtest/gtest.h>

#include <QLabel>

TEST(TfmMain, ShowsTitleAndLogo)
{
    TfmMain window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tarvolo - Home Edition v1.0"));
    auto *logo = window.findChild<QLabel *>(QStringLiteral("imgLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->pixmap().isNull());
}
