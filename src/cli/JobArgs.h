#pragma once

#include "cli/Args.h"
#include "core/Records.h"

// The options that describe a job, shared by the commands that run or check
// one. Also returns them so that commands can accept them by name.
QStringList jobOptionNames();
// --list, --column, --template, --subject, --attach..., --folder, --filter,
// --cc, --bcc, --reply-to; paths made absolute (but for attachments with
// macros), attachments in the order the main window gives.
TEmailerSetup jobFromArgs(const Args &a);
// The --unsubscribe values (given once or twice), each a mailto: or https:// address.
QStringList unsubscribeArgs(const Args &a);
