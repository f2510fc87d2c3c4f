#pragma once

#include "ui/UiUtil.h"

#include <QStringList>

// Records what the windows would show in a message box or open in the shell,
// for the life of the object.
struct UiHookGuard {
    QStringList messages;
    QStringList opened;

    UiHookGuard()
    {
        UiHooks::setMessageHook([this](QWidget *, const QString &title, const QString &text) {
            messages << title + QStringLiteral(": ") + text;
        });
        UiHooks::setShellOpenHook([this](const QString &target) { opened << target; });
    }
    ~UiHookGuard()
    {
        UiHooks::setMessageHook({});
        UiHooks::setShellOpenHook({});
    }
};
