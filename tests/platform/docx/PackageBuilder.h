#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Builds a small ZIP package in memory from (part name, bytes) pairs.
QByteArray buildZip(const QList<std::pair<QString, QByteArray>> &parts);

// A package with a document.xml whose body is `body` (WordprocessingML with
// the usual prefixes declared), plus any extra parts.
QByteArray buildDocx(const QByteArray &body, const QList<std::pair<QString, QByteArray>> &extraParts = {});
