#pragma once

#include "ui/UiUtil.h"

#include <QStringList>

// Records what the windows would show in a message box or open in the shell,
// for the life of the object. File and print dialogs are cancelled unless a test
// scripts them with UiHooks; every hook is reset at the end.
struct UiHookGuard {
    QStringList messages; // every box, as "title: text"
    QStringList notes;    // the text of each plain box
    QStringList errors;   // the text of each error box
    QStringList opened;

    UiHookGuard()
    {
        UiHooks::setMessageHook([this](QWidget *, UiHooks::MessageKind kind, const QString &title,
                                       const QString &text) {
            messages << title + QStringLiteral(": ") + text;
            (kind == UiHooks::MessageKind::Error ? errors : notes) << text;
        });
        UiHooks::setShellOpenHook([this](const QString &target) {
            opened << target;
            return true;
        });
        UiHooks::setOpenFilesHook([](QWidget *, const QString &, const QString &, bool) { return QStringList(); });
        UiHooks::setFolderHook([](QWidget *, const QString &) { return QString(); });
        UiHooks::setSaveFileHook([](QWidget *, const QString &, const QString &, const QString &, const QString &) {
            return QString();
        });
        UiHooks::setPrintHook([](QWidget *, QPrinter &) { return false; });
    }
    ~UiHookGuard()
    {
        UiHooks::setMessageHook({});
        UiHooks::setShellOpenHook({});
        UiHooks::setOpenFilesHook({});
        UiHooks::setFolderHook({});
        UiHooks::setSaveFileHook({});
        UiHooks::setPrintHook({});
    }
    UiHookGuard(const UiHookGuard &) = delete;
    UiHookGuard &operator=(const UiHookGuard &) = delete;
};
