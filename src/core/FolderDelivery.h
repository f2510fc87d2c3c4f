#pragma once

#include "core/MessageDelivery.h"

#include <QStringList>

// Folder mode: each contact's message as "ROW-ADDRESS.eml" in the job's
// folder, written through a temporary file and renamed, so that a file
// either holds a whole message or is not there.

// The file name of a contact's message (row as shown, from 1): every
// character that some file system refuses, or that would show as something
// else, becomes "_"; the address part is cut so the name stays within the
// limits of common file systems. The row keeps the names of two contacts
// apart, even with the same address or addresses that differ in case only.
QString MessageFileName(int row, const QString &address);

class TFolderDeliverer : public TMessageDeliverer
{
public:
    // Throws TarvoloError when the folder is not given or cannot be made.
    explicit TFolderDeliverer(const TEmailerSetup &job);

    QString deliver(int row, const QString &address, const QByteArray &messageBytes) override;
    JournalOutcome outcome() const override { return JournalOutcome::Written; }
    QString earlierRunDetail() const override { return QStringLiteral("Written by an earlier run."); }

private:
    QString m_folder;
    bool m_overwrite = false;
};

// The files of a folder-mode job that are already in its folder: the
// contacts it would write now, leaving out those a resumed run passes over.
// Reads the list (filtered) and the journal as the send does; throws
// TarvoloError as they do.
QStringList ExistingMessageFiles(const TEmailerSetup &job);

// The question (window) or refusal (command line) about them.
QString ExistingMessageFilesText(const QStringList &files, const QString &folder);
