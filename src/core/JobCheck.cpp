/*
 * Examines a mailing job without sending anything and collects what it finds in one list of
 * problems. What is the same for all contacts (macros, pictures, shared attachments) is looked at
 * first, with row 0; then a loop over the filtered rows checks addresses, merged values and
 * personal attachments. The order matters: the macro pass tells the loop which columns to test,
 * and the loop picks the contact whose message is built to measure its size. The kKinds table
 * supplies names, titles, severity and the order of the final sort.
 */
#include "core/JobCheck.h"

#include "core/JobJournal.h"
#include "core/MergeMacros.h"
#include "core/MessageAssembly.h"
#include "core/TemplateConversion.h"
#include "lists/EmailAddr.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/html/HtmlTagScanner.h"
#include "platform/mime/HtmlMessageBuilder.h"
#include "platform/mime/MimeMessage.h"
#include "util/TempDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <map>

namespace {

// Progress and cancellation are looked at once per this many rows, so a cancel takes effect after
// 1024 further rows at the latest.
constexpr int kProgressEvery = 1024;

// Rows whose address an earlier row has, case folded. A million addresses
// kept as strings would take several times the list's own size, so only a
// hash and the row are kept, sorted once at the end; rows whose hashes meet
// are compared by their addresses, read again from the list.
class DuplicateFinder
{
public:
    explicit DuplicateFinder(std::size_t rows) { m_seen.reserve(rows); }
    // The fixed seed gives equal addresses equal hashes. The text is not kept, which is why report
    // needs addressOf to read it again.
    void add(const QString &folded, int row) { m_seen.push_back({qHash(folded, 0), row}); }

    // Appends one problem for every row whose address an earlier row has;
    // addressOf(row) gives the row's address as it was added, before folding.
    template <class AddressOf>
    void report(const AddressOf &addressOf, QList<JobProblem> &problems)
    {
        // Brings equal hashes together and, within them, puts the lower row first, so the row
        // named as "also in" is the earliest one with that address.
        std::sort(m_seen.begin(), m_seen.end(),
                  [](const Seen &a, const Seen &b) { return a.hash != b.hash ? a.hash < b.hash : a.row < b.row; });
        for (std::size_t i = 0; i < m_seen.size();) {
            std::size_t end = i + 1;
            while (end < m_seen.size() && m_seen[end].hash == m_seen[i].hash)
                ++end;
            // The first row of each address among these, in row order.
            std::vector<std::pair<QString, int>> first;
            // A hash that occurs once skips the loop, so addresses are read again only where a
            // duplicate is possible.
            for (std::size_t k = i; end - i > 1 && k < end; ++k) {
                const int row = m_seen[k].row;
                const QString address = addressOf(row);
                const QString folded = address.toCaseFolded();
                // Equal hashes do not prove equal addresses, so the folded texts decide. If the
                // rows with indices 2, 5 and 9 share an address, rows 6 and 10 are reported, both
                // pointing to row 3.
                const auto it = std::find_if(first.begin(), first.end(),
                                             [&folded](const auto &f) { return f.first == folded; });
                if (it != first.end())
                    problems.append({JobProblemKind::DuplicateAddress, row + 1,
                                     QCoreApplication::translate("JobCheck", "%1 (also in row %2)").arg(address).arg(it->second + 1)});
                else
                    first.emplace_back(folded, row);
            }
            i = end;
        }
        // Swapping with an empty vector gives the memory back, which clear() would not; the finder
        // is empty afterwards.
        std::vector<Seen>().swap(m_seen);
    }

private:
    struct Seen {
        std::size_t hash;
        int row;
    };
    std::vector<Seen> m_seen;
};

// One line of the table below. The name is the untranslated word for the CSV report, the title is
// translated when asked for, and the position in the table is the sort rank.
struct KindInfo {
    JobProblemKind kind;
    const char *name;
    const char *title;
    bool blocking;
};

// In the order the report lists them: blocking kinds first.
constexpr KindInfo kKinds[] = {
    {JobProblemKind::UnknownColumn, "unknown_column",
     QT_TRANSLATE_NOOP("JobCheck", "Macro of a column the list does not have"), true},
    {JobProblemKind::MacroSyntax, "macro_syntax",
     QT_TRANSLATE_NOOP("JobCheck", "Condition that does not read or pair up"), true},
    {JobProblemKind::MissingTextFile, "missing_text_file", QT_TRANSLATE_NOOP("JobCheck", "Text file missing"), true},
    {JobProblemKind::MissingAttachment, "missing_attachment",
     QT_TRANSLATE_NOOP("JobCheck", "Attachment missing or unreadable"), true},
    {JobProblemKind::MissingPicture, "missing_picture", QT_TRANSLATE_NOOP("JobCheck", "Picture missing or unreadable"),
     true},
    {JobProblemKind::TooLarge, "too_large", QT_TRANSLATE_NOOP("JobCheck", "Message too large"), true},
    {JobProblemKind::SuspiciousMacro, "suspicious_macro",
     QT_TRANSLATE_NOOP("JobCheck", "Text that looks like a mistyped macro"), false},
    {JobProblemKind::InvalidAddress, "invalid_address", QT_TRANSLATE_NOOP("JobCheck", "Invalid address"), false},
    {JobProblemKind::EmptyValue, "empty_value", QT_TRANSLATE_NOOP("JobCheck", "Empty value in a macro"), false},
    {JobProblemKind::DuplicateAddress, "duplicate_address",
     QT_TRANSLATE_NOOP("JobCheck", "Address that appears more than once"), false},
    {JobProblemKind::EmptySubject, "empty_subject", QT_TRANSLATE_NOOP("JobCheck", "Empty subject"), false},
    {JobProblemKind::RemotePicture, "remote_picture", QT_TRANSLATE_NOOP("JobCheck", "Picture on the web"), false},
};

const KindInfo &infoOf(JobProblemKind kind)
{
    for (const KindInfo &k : kKinds)
        if (k.kind == kind)
            return k;
    // A kind without a table entry would pass as the first one, a blocking unknown column, so a
    // new JobProblemKind needs its own line in kKinds.
    return kKinds[0];
}

int orderOf(JobProblemKind kind)
{
    // The distance from the start of the table is the rank: MissingAttachment, the fourth entry,
    // gives 3. This works because infoOf returns a reference into kKinds and not a copy.
    return static_cast<int>(&infoOf(kind) - kKinds);
}

// What the macros of the subject and the body need.
struct MacroUse {
    // Column index -> the macro as written, for the columns both texts use.
    std::map<int, QString> columns;
    // Column index -> how often the body names it (for the size estimate).
    std::map<int, int> bodyCount;
};

QString inWhere(bool subject)
{
    return subject ? QCoreApplication::translate("JobCheck", "the subject")
                   : QCoreApplication::translate("JobCheck", "the template");
}

// Adds job-wide problems for one text and gathers in use the columns it needs. It is called for
// the subject and then for the body with the same use and seen, so the results of both add up.
void checkMacros(const QString &text, bool subject, int width, const TEmailerSetup &job, MacroUse &use,
                 QSet<QString> &seen, QList<JobProblem> &problems)
{
    for (const MacroMatch &m : FindMacros(text)) {
        const QString token = text.mid(m.start, m.length);
        const MacroSpec spec = ReadMacro(token, !subject);
        // The place is part of the key: a faulty macro written three times in the body is reported
        // once, and once more if the subject has it too.
        const bool first = !seen.contains(token + u'|' + inWhere(subject));
        seen.insert(token + u'|' + inWhere(subject));
        switch (spec.kind) {
        case MacroSpec::Column:
        case MacroSpec::If:
            // Macro columns count from 1 and cell indices from 0. With a width of 3, columns 1 to
            // 3 become indices 0 to 2, and column 4 is reported as unknown.
            if (spec.column >= 1 && spec.column <= width) {
                const int col = static_cast<int>(spec.column - 1);
                // An empty cell is meant where a fallback stands for it or a condition tests it.
                if (spec.kind == MacroSpec::Column && !spec.fallback)
                    use.columns.emplace(col, token);
                // Counted at each occurrence, not just the first, and also with a fallback,
                // because the value is merged in each time and adds to the size.
                if (spec.kind == MacroSpec::Column && !subject)
                    ++use.bodyCount[col];
            } else if (first) {
                problems.append({JobProblemKind::UnknownColumn, 0,
                                 QCoreApplication::translate("JobCheck", "%1 in %2: the list has %3 columns")
                                     .arg(token, inWhere(subject))
                                     .arg(width)});
            }
            break;
        case MacroSpec::File: {
            if (!first)
                break;
            QString reason;
            // This branch leaves reason empty, so the macro is not reported a second time as a
            // missing file.
            if (subject) {
                problems.append(
                    {JobProblemKind::SuspiciousMacro, 0,
                     QCoreApplication::translate("JobCheck", "%1 in the subject: text files are not put into subjects")
                         .arg(token)});
            } else if (job.TextFileFolder.isEmpty()) {
                reason = QCoreApplication::translate("JobCheck", "no folder of text files is chosen");
            } else if (const QString path = MacroFilePath(job.TextFileFolder, spec.fileName); path.isEmpty()) {
                reason = QCoreApplication::translate("JobCheck", "only files inside the chosen folder are read");
            } else {
                // Opened only to learn whether it can be read; the QFile closes it at the end of
                // the block.
                QFile file;
                if (!QFileInfo::exists(path))
                    reason = QCoreApplication::translate("JobCheck", "there is no file \"%1\"")
                                 .arg(QDir::toNativeSeparators(path));
                else if (const QString why = openRegularFile(file, path); !why.isEmpty())
                    reason = QCoreApplication::translate("JobCheck", "\"%1\" cannot be read: %2")
                                 .arg(QDir::toNativeSeparators(path), why);
            }
            if (!reason.isEmpty())
                problems.append({JobProblemKind::MissingTextFile, 0,
                                 QCoreApplication::translate("JobCheck", "%1 in the template: %2").arg(token, reason)});
            break;
        }
        case MacroSpec::Other:
            if (first)
                problems.append(
                    {JobProblemKind::SuspiciousMacro, 0,
                     QCoreApplication::translate("JobCheck", "%1 in %2 is not a macro and is sent as written")
                         .arg(token, inWhere(subject))});
            break;
        default: // dates, and condition markers, judged with their partners below
            break;
        }
    }
    // Needs the whole text at once, since whether a condition marker has its partner cannot be
    // told from one macro.
    for (const ConditionProblem &p : FindConditionProblems(text, !subject))
        problems.append({JobProblemKind::MacroSyntax, 0,
                         QCoreApplication::translate("JobCheck", "%1 in %2: %3; it is sent as written")
                             .arg(p.marker, inWhere(subject), p.reason)});
}

// An address that starts with "//" takes its scheme from the page around it, so it counts as one
// on the web.
bool isRemote(const QString &src)
{
    return src.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || src.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || src.startsWith(QLatin1String("//"));
}

void checkPictures(const TEmailerSetup &job, const QString &html, QList<JobProblem> &problems)
{
    const QString ext = QFileInfo(job.EmailTemplateFile).suffix();
    const bool htmlTemplate = ext == QLatin1String("htm") || ext == QLatin1String("html");
    const QString folder = QFileInfo(job.EmailTemplateFile).absolutePath() + u'/';
    QSet<QString> seen;
    for (const HtmlTag &tag : scanHtmlTags(html)) {
        if (tag.name != QLatin1String("img"))
            continue;
        QString src = tag.attribute(QStringLiteral("src")).trimmed();
        if (src.isEmpty() || seen.contains(src))
            continue;
        seen.insert(src);
        // Stands before the test for HTML templates, so web pictures in converted documents are
        // reported as well.
        if (isRemote(src)) {
            problems.append(
                {JobProblemKind::RemotePicture, 0,
                 QCoreApplication::translate("JobCheck", "%1: many mail programs do not show pictures from the web")
                     .arg(src)});
            continue;
        }
        // Pictures of converted documents travel inside the template itself.
        if (!htmlTemplate || src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)
            || src.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive))
            continue;
        const qsizetype scheme = src.indexOf(QLatin1String("file://"));
        if (scheme >= 0)
            src.remove(scheme, 7);
        // Tries the template's folder first: "pics/a.png" in "/t/mail.html" is looked for as
        // "/t/pics/a.png". If that does not exist, the value is used as written, which covers
        // absolute paths.
        const QString path = QFileInfo::exists(folder + src) ? folder + src : src;
        QFile file;
        const QString reason = QFileInfo::exists(path) ? openRegularFile(file, path)
                                                       : QCoreApplication::translate("JobCheck", "it does not exist");
        if (!reason.isEmpty())
            problems.append({JobProblemKind::MissingPicture, 0,
                             QStringLiteral("%1: %2").arg(tag.attribute(QStringLiteral("src")), reason)});
    }
}

// Problems found here carry row 0, by which CheckJob later sees that no message can be built for
// measuring.
void checkAttachments(const TEmailerSetup &job, QList<JobProblem> &problems)
{
    for (const QString &path : job.EmailAttachments) {
        if (IsPersonalAttachment(path))
            continue; // checked per contact
        QFile file;
        const QString reason = QFileInfo::exists(path) ? openRegularFile(file, path)
                                                       : QCoreApplication::translate("JobCheck", "it does not exist");
        if (!reason.isEmpty())
            problems.append({JobProblemKind::MissingAttachment, 0,
                             QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason)});
    }
}

// The size of one contact's message as a send would build it.
qint64 messageSize(const TEmailerSetup &job, const QStringList &images, const QString &address,
                   const QStringList &rowValues, const QStringList &attachments)
{
    Mime::HtmlMessageBuilder builder;
    Mime::MimeMessage message;
    TEmailerSetup measured = job;
    // The sender may not be set yet; its length hardly counts.
    if (measured.SvrUserName.isEmpty())
        measured.SvrUserName = QStringLiteral("sender@example.com");
    SetupMessageBuilder(builder, images, measured.EmailAttachments);
    FillEmailMessage(message, builder, measured, images, address, rowValues, attachments);
    // Counts the finished message as bytes, so headers and the encoding of the attachments are
    // included.
    return message.toBytes().size();
}

} // namespace

QString jobProblemKindName(JobProblemKind kind)
{
    return QLatin1String(infoOf(kind).name);
}

QString jobProblemKindTitle(JobProblemKind kind) { return QCoreApplication::translate("JobCheck", infoOf(kind).title); }

bool isBlockingProblem(JobProblemKind kind)
{
    return infoOf(kind).blocking;
}

bool JobCheckReport::blocking() const
{
    return std::any_of(problems.cbegin(), problems.cend(), [](const JobProblem &p) { return isBlockingProblem(p.kind); });
}

int JobCheckReport::count(JobProblemKind kind) const
{
    return static_cast<int>(
        std::count_if(problems.cbegin(), problems.cend(), [kind](const JobProblem &p) { return p.kind == kind; }));
}

// Errors thrown while the list, the filter or the template is read are not turned into problems;
// they leave this function as exceptions, and the caller gets no report.
JobCheckReport CheckJob(const TEmailerSetup &job, const JobCheckOptions &options)
{
    JobCheckReport report;
    QList<JobProblem> &problems = report.problems;
    // A null cancel pointer means the check cannot be cancelled.
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };

    const TListTable table = LoadListTable(job.ListDataFile);
    const int rowCount = GetRowCount(table);
    std::optional<TListFilter> filter;
    if (!job.ListDataFilterCondition.isEmpty())
        filter = ParseListFilter(job.ListDataFilterCondition);
    QList<int> rows; // the contacts a send would mail, as indices into the list
    std::size_t width = 0;
    for (int r = 0; r < rowCount; ++r) {
        // FCol counts from 1 and GetCellText from 0. ExistingMessageFiles applies the filter the
        // same way, so both pick the same contacts.
        if (filter && !ListFilterMatches(*filter, TrimCellText(GetCellText(table, r, filter->FCol - 1))))
            continue;
        rows.append(r);
        // The widest of the chosen rows counts. If these have 3 cells and a row the filter drops
        // has 5, a macro for column 4 is still reported.
        width = std::max(width, table.cells.cellCount(static_cast<std::size_t>(r)));
    }
    report.contacts = static_cast<int>(rows.size());

    QStringList images;
    QString html;
    {
        // Held for the conversion alone and taken again for the size measurement, so the long loop
        // over the rows runs without the lock.
        const auto workingFiles = LockWorkingFiles();
        html = ConvertTemplateToHtml(job.EmailTemplateFile, images);
    }

    // Macros are judged once per job; the columns they use, per contact.
    MacroUse use;
    QSet<QString> seen;
    // Without contacts the width is 0 and every column macro would look unknown; INT_MAX keeps
    // that false alarm out.
    const int columns = rows.isEmpty() ? INT_MAX : static_cast<int>(width);
    // The subject goes first, so for a column used in both texts the subject's spelling of the
    // macro is the one shown for empty values.
    checkMacros(job.EmailSubject, true, columns, job, use, seen, problems);
    checkMacros(html, false, columns, job, use, seen, problems);
    checkPictures(job, html, problems);
    checkAttachments(job, problems);

    // An empty subject is one problem of the job; one made of macros alone may
    // come out empty for some contacts.
    if (job.EmailSubject.trimmed().isEmpty())
        problems.append(
            {JobProblemKind::EmptySubject, 0, QCoreApplication::translate("JobCheck", "the subject is empty")});
    // A subject with text but no macros cannot become empty, so the loop is spared a merge per
    // contact.
    const bool subjectMayEmpty = !job.EmailSubject.trimmed().isEmpty() && !FindMacros(job.EmailSubject).isEmpty();

    const QString listFolder = QFileInfo(job.ListDataFile).absolutePath();
    const auto addressOf = [&](int r) { return TrimCellText(GetCellText(table, r, job.ListDataFile_EmailColIndex)); };
    DuplicateFinder duplicates(static_cast<std::size_t>(rows.size()));
    qint64 largestGrowth = -1;
    int largestRow = -1;
    // A cancel ends the loop early, but the steps after it still run on what was gathered, so the
    // report then covers only part of the rows.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i % kProgressEvery == 0) {
            if (cancelled())
                break;
            if (options.progress)
                options.progress(static_cast<int>(i), static_cast<int>(rows.size()));
        }
        const int r = rows[i];
        // The row in the list itself, from 1, not counted after the filter: if the filter keeps
        // indices 4 and 9, the report says 5 and 10.
        const int shown = r + 1;
        const QString address = addressOf(r);
        const bool valid = IsValidEmailAddr(address);
        if (!valid) {
            problems.append(
                {JobProblemKind::InvalidAddress, shown,
                 address.isEmpty() ? QCoreApplication::translate("JobCheck", "the address is empty") : address});
        } else {
            // Invalid addresses stay out, so several empty cells are not reported as duplicates of
            // one another.
            duplicates.add(address.toCaseFolded(), r);
        }
        qint64 growth = 0;
        for (const auto &[col, token] : use.columns) {
            const QString value = TrimCellText(GetCellText(table, r, col));
            if (value.isEmpty())
                problems.append(
                    {JobProblemKind::EmptyValue, shown,
                     QCoreApplication::translate("JobCheck", "%1 is empty (%2)").arg(ListColumnName(col), token)});
            // An estimate in characters that serves only to compare contacts: a column named twice
            // in the body with a 10-character value adds 20.
            if (const auto count = use.bodyCount.find(col); count != use.bodyCount.end())
                growth += static_cast<qint64>(count->second) * value.size();
        }
        const QStringList rowValues = GetRowValues(table, r);
        // The merged copies are not used; the call is made for the error it throws, which becomes
        // a problem of this row instead of ending the check.
        try {
            MergeContactCopies(job, rowValues);
        } catch (const TarvoloError &e) {
            problems.append({JobProblemKind::InvalidAddress, shown, e.message()});
        }
        // The largest message is the one with the most merged text and the
        // largest personal attachments; a contact missing one gets none.
        QString attachmentProblem;
        const QStringList attachments = ContactAttachments(job, rowValues, listFolder, attachmentProblem);
        // The sum below follows Base64, which turns 3 bytes into 4: a file of 3000 bytes adds
        // 4000.
        if (!attachmentProblem.isEmpty())
            problems.append({JobProblemKind::MissingAttachment, shown, attachmentProblem});
        else
            for (const QString &path : attachments)
                growth += QFileInfo(path).size() / 3 * 4;
        if (subjectMayEmpty && MergeMacros(job.EmailSubject, GetRowValues(table, r), QString()).trimmed().isEmpty())
            problems.append({JobProblemKind::EmptySubject, shown,
                             QCoreApplication::translate("JobCheck", "the subject merges to nothing")});
        // Only a contact with a valid address gets a message at all.
        if (growth > largestGrowth && valid && attachmentProblem.isEmpty()) {
            largestGrowth = growth;
            largestRow = r;
        }
    }
    // Reads addresses from the table again, so the table has to be unchanged since the loop.
    duplicates.report(addressOf, problems);
    // The loop reports at multiples of 1024 only. With 2000 contacts it gives 0 and 1024, and this
    // call adds the closing 2000.
    if (options.progress && !cancelled())
        options.progress(static_cast<int>(rows.size()), static_cast<int>(rows.size()));

    // Only the contact with the most merged text is built: its message is the
    // largest but for the few bytes of the address.
    const bool partsReadable = std::none_of(problems.cbegin(), problems.cend(), [](const JobProblem &p) {
                                   // Row 0 marks an attachment shared by all messages, without
                                   // which none can be built. A personal one missing for some
                                   // contact does not count, as that contact was not chosen.
                                   return p.kind == JobProblemKind::MissingAttachment && p.row == 0;
                               })
                               && report.count(JobProblemKind::MissingTextFile) == 0;
    // largestRow is still -1 if no contact qualified; there is then no message to measure.
    if (largestRow >= 0 && partsReadable && !cancelled()) {
        const auto workingFiles = LockWorkingFiles();
        QString largestProblem;
        const qint64 size =
            messageSize(job, images, TrimCellText(GetCellText(table, largestRow, job.ListDataFile_EmailColIndex)),
                        GetRowValues(table, largestRow),
                        ContactAttachments(job, GetRowValues(table, largestRow), listFolder, largestProblem));
        // A limit of 0 or less means the server's limit is not known, and the message text then
        // speaks of the usual limit instead.
        const bool known = job.SvrSizeLimit > 0;
        const qint64 limit = known ? job.SvrSizeLimit : kCommonMessageSizeLimit;
        // A message of exactly the limit passes.
        if (size > limit)
            problems.append({JobProblemKind::TooLarge, largestRow + 1,
                             QCoreApplication::translate("JobCheck", "the message has %1 bytes; %2 is %3")
                                 .arg(size)
                                 .arg(known ? QCoreApplication::translate("JobCheck", "the server's limit")
                                            : QCoreApplication::translate("JobCheck", "the usual limit"))
                                 .arg(limit)});
    }

    // Sorts by the table's order, which puts blocking kinds first, then by row, with job-wide
    // problems (row 0) ahead. Being stable, it keeps problems of the same kind and row in the
    // order they were found.
    std::stable_sort(problems.begin(), problems.end(), [](const JobProblem &a, const JobProblem &b) {
        return orderOf(a.kind) != orderOf(b.kind) ? orderOf(a.kind) < orderOf(b.kind) : a.row < b.row;
    });
    return report;
}

QByteArray JobCheckReportCsv(const JobCheckReport &report)
{
    // Quoted as the job journal is, so both open alike in a spreadsheet.
    QByteArray out = CsvRecordLine({QStringLiteral("kind"), QStringLiteral("row"), QStringLiteral("detail")});
    // A job-wide problem gets an empty row cell rather than a 0, which could be taken for a row of
    // the list.
    for (const JobProblem &p : report.problems)
        out += CsvRecordLine({jobProblemKindName(p.kind), p.row > 0 ? QString::number(p.row) : QString(), p.detail});
    return out;
}
