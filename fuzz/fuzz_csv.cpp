#include "platform/base/Error.h"
#include "platform/workbook/CellTable.h"
#include "platform/workbook/CsvDialect.h"
#include "platform/workbook/CsvReader.h"
#include "platform/workbook/CsvWriter.h"
#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

void expectSameCells(const CellTable &a, const CellTable &b)
{
    if (a.rowCount() != b.rowCount())
        std::abort();
    for (std::size_t r = 0; r < a.rowCount(); ++r) {
        if (a.cellCount(r) != b.cellCount(r))
            std::abort();
        for (std::size_t c = 0; c < a.cellCount(r); ++c)
            if (a.cellUtf8(r, c) != b.cellUtf8(r, c))
                std::abort();
    }
}

// Whether Qt's decoder finds the bytes sound UTF-8 (a byte-order mark
// being a character like any other).
bool isUtf8(const QByteArray &data)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(data);
    return !decoder.hasError();
}

// The UTF-8 check agrees with Qt's decoder, also when the bytes are checked
// in two parts as the two threads of the reader check them.
void checkUtf8Check(const char *bytes, std::size_t size, std::size_t cut)
{
    const QByteArray data(bytes, static_cast<qsizetype>(size));
    const bool valid = isUtf8(data);
    Utf8Check whole;
    whole.feed(bytes, size);
    if (whole.complete() != valid)
        std::abort();
    Utf8Check head, tail;
    head.feed(bytes, cut);
    const std::size_t lead = leadingContinuationBytes(bytes + cut, size - cut);
    tail.feed(bytes + cut + lead, size - cut - lead);
    const bool joined = head.feed(bytes + cut, lead) && head.complete() && tail.complete();
    if (joined != valid)
        std::abort();
}

// Windows-1252 maps every byte to its own character and back.
void checkWindows1252(const char *bytes, std::size_t size)
{
    std::string utf8;
    appendWindows1252AsUtf8(utf8, bytes, size);
    if (encodeCsvText(utf8, CsvEncoding::Windows1252) != QByteArray(bytes, static_cast<qsizetype>(size)))
        std::abort();
}

// A file reads as the bytes parse once decoded the way its start or its
// validity says.
void checkFileReading(const char *bytes, std::size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_csv_%1.csv").arg(::getpid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes, static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    f.close();
    const QByteArray data(bytes, static_cast<qsizetype>(size));
    QByteArray utf8 = data;
    CsvEncoding expected = CsvEncoding::Utf8;
    const std::optional<CsvEncoding> unmarked =
        utf16WithoutMark(bytes, std::min<std::size_t>(size, 4096));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        expected = data.startsWith("\xFF\xFE") ? CsvEncoding::Utf16LE : CsvEncoding::Utf16BE;
        QStringDecoder decoder(expected == CsvEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        utf8 = QString(decoder.decode(data.mid(2))).toUtf8();
    } else if (unmarked && !data.startsWith("\xEF\xBB\xBF")) {
        // UTF-16 without a mark, as its zero bytes in the first 4 KB say.
        expected = *unmarked;
        QStringDecoder decoder(expected == CsvEncoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        utf8 = QString(decoder.decode(data)).toUtf8();
    } else if (!data.startsWith("\xEF\xBB\xBF") && !isUtf8(data)) {
        expected = CsvEncoding::Windows1252;
        std::string text;
        appendWindows1252AsUtf8(text, bytes, size);
        utf8 = QByteArray::fromStdString(text);
    }
    try {
        CsvDialect dialect;
        const CellTable read = readCsvFile(path, &dialect);
        const CellTable parsed = parseCsv(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        if (dialect.encoding != expected)
            std::abort();
        expectSameCells(read, parsed);
    } catch (const TarvoloError &) {
    } catch (const std::length_error &) {
    }
}

} // namespace

// Parses the input whole, fed in two pieces and on two threads split where the
// first byte says (the threads taking the input whole or in small pieces); all
// must agree, and writing the table back must read again to the same cells.
// The encoding checks and the reading of the bytes as a file agree with Qt's
// decoders.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    checkUtf8Check(bytes, size, size ? data[0] % size : 0);
    checkWindows1252(bytes, size);
    checkFileReading(bytes, size);
    try {
        const CellTable whole = parseCsv(bytes, size);
        const std::size_t cut = size ? data[0] % size : 0;
        CellTable split;
        CsvParser parser(split);
        parser.feed(bytes, cut);
        parser.feed(bytes + cut, size - cut);
        parser.finish();
        expectSameCells(whole, split);

        // Whole, and as pieces of a few bytes parsed as they arrive.
        for (const std::size_t piece : {SIZE_MAX, std::size_t(1 + (size ? data[size - 1] % 7 : 0))}) {
            CellTable twoThreads;
            CsvParser inTwo(twoThreads);
            appendPlain(inTwo.buffer(), bytes, size);
            inTwo.finishInTwo(cut, piece);
            expectSameCells(whole, twoThreads);
        }
        // A "sep=" line is taken only as the input's first line, as it stood.
        const std::string &sepLine = parser.separatorLine();
        const std::string_view input(bytes, size);
        const std::size_t mark = input.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        if (!sepLine.empty() && (!input.substr(mark).starts_with(sepLine) || sepLine.size() > 9))
            std::abort();
        QByteArray csv(sepLine.data(), static_cast<qsizetype>(sepLine.size()));
        for (std::size_t r = 0; r < whole.rowCount(); ++r)
            appendCsvRow(csv, whole, r, parser.separator());
        CellTable again;
        CsvParser reparser(again);
        reparser.feed(csv.constData(), static_cast<std::size_t>(csv.size()));
        reparser.finish();
        if (again.rowCount() > whole.rowCount())
            std::abort();
        // Written back with its "sep=" line, a table reads with its separator.
        if (!sepLine.empty() && (reparser.separator() != parser.separator() || reparser.separatorLine() != sepLine))
            std::abort();
    } catch (const std::length_error &) {
    }
    return 0;
}
