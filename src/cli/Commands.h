#pragma once

#include <QStringList>

// One function per subcommand; args excludes the program and subcommand
// names. Returns the exit status. Errors are thrown as TarvoloError (or
// UsageError) and printed by main.
int cmdReadList(const QStringList &args);
int cmdColumns(const QStringList &args);
int cmdMerge(const QStringList &args);
int cmdFilter(const QStringList &args);
int cmdValidate(const QStringList &args);
int cmdBuildMessage(const QStringList &args);
int cmdConvert(const QStringList &args);
int cmdSend(const QStringList &args);
int cmdCheck(const QStringList &args);
int cmdTestConnection(const QStringList &args);
int cmdOAuthSignIn(const QStringList &args);
