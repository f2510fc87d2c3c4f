#include "ui/UiUtil.h"

#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

TEST(SetControlsEnabled, ReachesEveryControlOfAPanelAndColoursItsEdits)
{
    QWidget panel;
    auto *edit = new QLineEdit(&panel);
    auto *check = new QCheckBox(&panel);
    auto *inner = new QWidget(&panel);
    auto *innerEdit = new QLineEdit(inner);
    auto *spin = new QSpinBox(&panel);
    const QColor window = QApplication::palette(edit).color(QPalette::Active, QPalette::Base);
    const QColor silver(192, 192, 192);

    SetControlsEnabled(&panel, false);
    // Each control is disabled itself, not only through its parent.
    for (QWidget *w : std::initializer_list<QWidget *>{&panel, edit, check, inner, innerEdit, spin})
        EXPECT_TRUE(w->testAttribute(Qt::WA_Disabled)) << w->metaObject()->className();
    EXPECT_EQ(edit->palette().color(QPalette::Base), silver);
    EXPECT_EQ(innerEdit->palette().color(QPalette::Base), silver);
    // A spin box is one control: its own edit keeps its colour.
    EXPECT_NE(spin->findChild<QLineEdit *>()->palette().color(QPalette::Base), silver);

    SetControlsEnabled(&panel, true);
    for (QWidget *w : std::initializer_list<QWidget *>{&panel, edit, check, inner, innerEdit, spin})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_EQ(edit->palette().color(QPalette::Base), window);
    EXPECT_EQ(innerEdit->palette().color(QPalette::Base), window);

    SetControlsEnabled(nullptr, false); // nothing to do, and no crash
}

TEST(ShellOpen, HandsTheTargetToTheShell)
{
    UiHookGuard hooks;
    ShellOpen(QStringLiteral("https://www.example.com/page.html"));
    ShowErrorMessage(nullptr, QStringLiteral("Something failed."));
    EXPECT_EQ(hooks.opened, QStringList{"https://www.example.com/page.html"});
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: Something failed."});
}
