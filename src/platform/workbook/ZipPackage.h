#pragma once

// Reading and writing ZIP packages of XML parts (XLSX and ODS): bounded
// streamed inflation, a pull tokenizer for large parts, and rebuilding a
// package with some parts replaced while the rest are copied as stored.

#include "platform/workbook/CellTable.h"
#include "platform/workbook/ReadAhead.h"
#include "platform/workbook/XmlText.h"

#include <QByteArray>

#include <zip.h>
#include <zlib.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace workbookzip {

using workbookxml::Damaged;

// Bounds on what one part may inflate to (parts are streamed, so these bound
// time rather than memory) and on what a sheet may hold.
constexpr std::uint64_t kMaxSmallPart = 64ull << 20;
constexpr std::uint64_t kMaxSheet = 2ull << 30;
// Cells the table may hold, gaps included, so that a few cells placed far
// apart cannot make the table take gigabytes.
constexpr std::uint64_t kMaxCells = 64ull << 20;
constexpr std::uint32_t kMaxRow = 1048576;
constexpr std::uint32_t kMaxColumn = 16384;
constexpr std::size_t kChunk = 256 * 1024;
// Parts this large are inflated on a second thread while they are parsed:
// inflating takes about a quarter of reading a sheet.
constexpr std::uint64_t kReadAheadBytes = 4u << 20;

inline bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

inline std::string_view localName(std::string_view qualified)
{
    for (std::size_t i = 0; i < qualified.size(); ++i)
        if (qualified[i] == ':')
            return qualified.substr(i + 1);
    return qualified;
}

// A name test the compiler turns into a few compares: names in a sheet are
// tested millions of times.
template <std::size_t N>
inline bool isName(std::string_view name, const char (&want)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), want, N - 1) == 0;
}

// ---------------------------------------------------------------- package

class Package
{
public:
    explicit Package(const QByteArray &bytes)
    {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t *src = zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &err);
        if (src)
            m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!m_zip) {
            const std::string reason = zip_error_strerror(&err);
            if (src)
                zip_source_free(src);
            zip_error_fini(&err);
            throw Damaged("it is not a readable ZIP package (" + reason + ")");
        }
        zip_error_fini(&err);
    }
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    std::optional<zip_uint64_t> locate(const std::string &name) const
    {
        zip_int64_t i = zip_name_locate(m_zip, name.c_str(), 0);
        if (i < 0)
            i = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE); // part names ignore case
        if (i < 0)
            return std::nullopt;
        return static_cast<zip_uint64_t>(i);
    }

    zip_t *zip() const { return m_zip; }

private:
    zip_t *m_zip = nullptr;
};

// One part, inflated in pieces, never past its declared size or a cap.
// Deflated and stored parts are inflated here straight into the caller's
// buffer, which saves libzip's copies between its layers; the CRC is checked
// at the end as libzip would.
class PartReader : public ByteSource
{
public:
    PartReader(const Package &pkg, const std::string &name, std::uint64_t cap) : m_name(name)
    {
        const auto index = pkg.locate(name);
        if (!index)
            throw Damaged("the part \"" + name + "\" is missing");
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(pkg.zip(), *index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw Damaged("the part \"" + name + "\" cannot be read");
        if (st.size > cap)
            throw Damaged("the part \"" + name + "\" is larger than " + std::to_string(cap >> 20) + " MB");
        m_limit = st.size;
        const bool plain = (st.valid & ZIP_STAT_COMP_METHOD) && (st.valid & ZIP_STAT_CRC)
                           && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE
                           && (st.comp_method == ZIP_CM_DEFLATE || st.comp_method == ZIP_CM_STORE);
        if (plain) {
            m_raw = true;
            m_deflated = st.comp_method == ZIP_CM_DEFLATE;
            m_crc = st.crc;
        }
        m_file = zip_fopen_index(pkg.zip(), *index, m_raw ? ZIP_FL_COMPRESSED : 0);
        if (!m_file)
            throw Damaged("the part \"" + name + "\" cannot be read (" + zip_strerror(pkg.zip()) + ")");
        if (m_deflated && inflateInit2(&m_z, -MAX_WBITS) != Z_OK) {
            zip_fclose(m_file);
            throw Damaged("the part \"" + name + "\" cannot be inflated");
        }
        m_zOpen = m_deflated;
    }
    ~PartReader() override
    {
        if (m_zOpen)
            inflateEnd(&m_z);
        if (m_file)
            zip_fclose(m_file);
    }
    PartReader(const PartReader &) = delete;
    PartReader &operator=(const PartReader &) = delete;

    std::size_t read(char *buf, std::size_t n) override
    {
        std::size_t got;
        if (!m_raw)
            got = readThroughLibzip(buf, n);
        else if (!m_deflated)
            got = readRaw(buf, n);
        else
            got = inflateSome(buf, n);
        m_total += got;
        if (m_total > m_limit)
            throw Damaged("the part \"" + m_name + "\" inflates to more than its declared size");
        if (m_raw) {
            m_running = crc32_z(m_running, reinterpret_cast<const Bytef *>(buf), got);
            if (got == 0 && (m_running != m_crc || m_total != m_limit))
                throw Damaged("the part \"" + m_name + "\" is damaged (its checksum does not match)");
        }
        return got;
    }

    std::uint64_t declaredSize() const { return m_limit; }

private:
    std::size_t readThroughLibzip(char *buf, std::size_t n)
    {
        const zip_int64_t r = zip_fread(m_file, buf, n);
        if (r < 0)
            throw Damaged("the part \"" + m_name + "\" is damaged (" + zip_file_strerror(m_file) + ")");
        return static_cast<std::size_t>(r);
    }

    std::size_t readRaw(char *buf, std::size_t n) { return readThroughLibzip(buf, n); }

    std::size_t inflateSome(char *buf, std::size_t n)
    {
        if (m_ended)
            return 0;
        m_z.next_out = reinterpret_cast<Bytef *>(buf);
        m_z.avail_out = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        while (m_z.avail_out > 0) {
            if (m_z.avail_in == 0) {
                if (m_in.empty())
                    m_in.resize(256 * 1024);
                const std::size_t r = readThroughLibzip(m_in.data(), m_in.size());
                if (r == 0) {
                    if (m_z.avail_out == n)
                        throw Damaged("the part \"" + m_name + "\" is cut short");
                    break;
                }
                m_z.next_in = reinterpret_cast<Bytef *>(m_in.data());
                m_z.avail_in = static_cast<uInt>(r);
            }
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw Damaged("the part \"" + m_name + "\" is damaged (bad compressed data)");
        }
        return n - m_z.avail_out;
    }

    std::string m_name;
    zip_file_t *m_file = nullptr;
    std::uint64_t m_limit = 0;
    std::uint64_t m_total = 0;
    bool m_raw = false;
    bool m_deflated = false;
    bool m_zOpen = false;
    bool m_ended = false;
    std::uint32_t m_crc = 0;
    uLong m_running = crc32_z(0, nullptr, 0);
    z_stream m_z{};
    std::string m_in;
};

inline std::string readWholePart(const Package &pkg, const std::string &name, std::uint64_t cap)
{
    PartReader in(pkg, name, cap);
    std::string data;
    data.resize(static_cast<std::size_t>(in.declaredSize()));
    std::size_t got = 0;
    while (got < data.size()) {
        const std::size_t r = in.read(data.data() + got, data.size() - got);
        if (r == 0)
            break;
        got += r;
    }
    data.resize(got);
    char past;
    in.read(&past, 1); // only a read at the end checks the checksum
    return data;
}

// ------------------------------------------------------- streamed XML tokens

// A pull tokenizer over a part: start tags, end tags and raw text pieces.
// Text is handed out undecoded (entities intact) and may come in several
// pieces; a tag always comes whole.
class XmlTokens
{
public:
    enum class Type { Start, End, Text, Eof };
    struct Token {
        Type type = Type::Eof;
        std::string_view name;  // local name
        std::string_view attrs; // raw attribute text of a start tag
        bool selfClosing = false;
        std::string_view text;
    };

    explicit XmlTokens(ByteSource &in) : m_in(in) { m_buf.resize(kChunk * 2); }

    // Bytes of the part the tokens so far came from.
    std::uint64_t offset() const { return m_passed + m_pos; }

    // Inlined into the parsers' loops: most tokens of a large part take
    // the short road.
    [[gnu::always_inline]] bool next(Token &t)
    {
        // The tags that fill a sheet or a string table, in the plain form
        // spreadsheet programs write, are told by their first bytes; anything
        // else takes the general road below, with the same result.
        if (m_end - m_pos >= 8 && m_buf[m_pos] == '<') {
            const char *p = m_buf.data() + m_pos + 1;
            if (p[0] == '/') {
                std::size_t n = 0;
                if (p[2] == '>' && (p[1] == 'c' || p[1] == 'v' || p[1] == 't'))
                    n = 1;
                else if ((p[1] == 'i' && p[2] == 's' && p[3] == '>') || (p[1] == 's' && p[2] == 'i' && p[3] == '>'))
                    n = 2;
                else if (p[1] == 'r' && p[2] == 'o' && p[3] == 'w' && p[4] == '>')
                    n = 3;
                if (n) {
                    t.type = Type::End;
                    t.name = std::string_view(p + 1, n);
                    m_pos += n + 3;
                    return true;
                }
            } else {
                std::size_t n = 0;
                if (p[1] == '>' && (p[0] == 'v' || p[0] == 't'))
                    n = 1;
                else if (p[2] == '>' && ((p[0] == 'i' && p[1] == 's') || (p[0] == 's' && p[1] == 'i')))
                    n = 2;
                if (n) {
                    t.type = Type::Start;
                    t.name = std::string_view(p, n);
                    t.attrs = std::string_view();
                    t.selfClosing = false;
                    m_pos += n + 2;
                    return true;
                }
                if ((p[0] == 'c' && p[1] == ' ') || (p[0] == 'r' && p[1] == 'o' && p[2] == 'w' && p[3] == ' ')) {
                    const std::size_t close = tagEnd();
                    if (close != std::string_view::npos) {
                        const std::size_t nameLen = p[0] == 'c' ? 1 : 3;
                        const char *attrs = p + nameLen;
                        const char *last = m_buf.data() + close; // the '>'
                        t.selfClosing = last[-1] == '/';
                        t.type = Type::Start;
                        t.name = std::string_view(p, nameLen);
                        t.attrs = std::string_view(attrs, static_cast<std::size_t>(last - attrs) - (t.selfClosing ? 1 : 0));
                        m_pos = close + 1;
                        return true;
                    }
                }
            }
        }
        return nextGeneral(t);
    }

    [[gnu::noinline]] bool nextGeneral(Token &t)
    {
        for (;;) {
            if (m_pos == m_end && !fill())
                return (t.type = Type::Eof), false;
            const char *base = m_buf.data();
            if (base[m_pos] != '<') {
                const std::size_t stop = textEnd(base, m_pos, m_end);
                t.type = Type::Text;
                t.text = std::string_view(base + m_pos, stop - m_pos);
                m_pos = stop;
                return true;
            }
            std::size_t close;
            while ((close = tagEnd()) == std::string_view::npos) {
                if (!fill())
                    throw Damaged("the part ends inside a tag");
            }
            base = m_buf.data();
            const std::string_view tag(base + m_pos, close + 1 - m_pos);
            m_pos = close + 1;
            if (tag.size() >= 2 && (tag[1] == '?' || tag[1] == '!')) {
                if (tag.starts_with("<![CDATA[")) {
                    m_cdata.clear();
                    // Kept in escaped form, since text is decoded later.
                    for (const char c : tag.substr(9, tag.size() - 12)) {
                        if (c == '&')
                            m_cdata.append("&amp;");
                        else if (c == '<')
                            m_cdata.append("&lt;");
                        else
                            m_cdata.push_back(c);
                    }
                    t.type = Type::Text;
                    t.text = m_cdata;
                    return true;
                }
                if (tag.starts_with("<!DOCTYPE") || tag.starts_with("<!ENTITY"))
                    throw Damaged("a part holds a document type declaration");
                continue; // declaration, processing instruction or comment
            }
            if (tag[1] == '/') {
                t.type = Type::End;
                t.name = localName(trimName(tag.substr(2, tag.size() - 3)));
                return true;
            }
            std::string_view inner = tag.substr(1, tag.size() - 2);
            t.selfClosing = !inner.empty() && inner.back() == '/';
            if (t.selfClosing)
                inner.remove_suffix(1);
            std::size_t nameEnd = 0;
            while (nameEnd < inner.size() && !isSpace(inner[nameEnd]))
                ++nameEnd;
            t.type = Type::Start;
            t.name = localName(inner.substr(0, nameEnd));
            t.attrs = inner.substr(nameEnd);
            return true;
        }
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

private:
    static std::string_view trimName(std::string_view s)
    {
        while (!s.empty() && isSpace(s.back()))
            s.remove_suffix(1);
        return s;
    }

    // The first '<' at or after `from`, or `end`. Cell texts are short, so a
    // few bytes are looked at in place before the library search.
    static std::size_t textEnd(const char *base, std::size_t from, std::size_t end)
    {
        const std::size_t quick = std::min(end, from + 32);
        for (std::size_t i = from; i < quick; ++i)
            if (base[i] == '<')
                return i;
        if (quick == end)
            return end;
        const void *lt = std::memchr(base + quick, '<', end - quick);
        return lt ? static_cast<std::size_t>(static_cast<const char *>(lt) - base) : end;
    }

    // Index of the '>' that ends the tag at m_pos, or npos when the buffer
    // holds only part of it. A '>' inside a quoted attribute value does not
    // end the tag; comments and CDATA end at their own markers.
    std::size_t tagEnd() const
    {
        const char *base = m_buf.data();
        if (m_pos + 1 < m_end && base[m_pos + 1] == '!') {
            const std::string_view rest(base + m_pos, m_end - m_pos);
            if (rest.starts_with("<!--")) {
                const std::size_t e = rest.find("-->", 4);
                return e == std::string_view::npos ? e : m_pos + e + 2;
            }
            if (rest.starts_with("<![CDATA[")) {
                const std::size_t e = rest.find("]]>", 9);
                return e == std::string_view::npos ? e : m_pos + e + 2;
            }
            if (rest.size() < 9 && (std::string_view("<![CDATA[").starts_with(rest) || std::string_view("<!--").starts_with(rest)))
                return std::string_view::npos;
        }
        for (std::size_t i = m_pos + 1; i < m_end; ++i) {
            const char c = base[i];
            if (c == '>')
                return i;
            if (c == '"' || c == '\'') {
                // Attribute values are short: a byte loop beats a library call.
                ++i;
                while (i < m_end && base[i] != c)
                    ++i;
                if (i == m_end)
                    return std::string_view::npos;
            }
        }
        return std::string_view::npos;
    }

    // Keeps the unread bytes and reads more after them.
    bool fill()
    {
        if (m_eof)
            return false;
        if (m_pos > 0) {
            m_passed += m_pos;
            std::memmove(m_buf.data(), m_buf.data() + m_pos, m_end - m_pos);
            m_end -= m_pos;
            m_pos = 0;
        }
        if (m_buf.size() - m_end < kChunk) {
            if (m_buf.size() > CellTable::MaxCellBytes + kChunk * 4)
                throw Damaged("a part holds a tag longer than 32 MB");
            m_buf.resize(m_buf.size() * 2);
        }
        const std::size_t r = m_in.read(m_buf.data() + m_end, m_buf.size() - m_end);
        if (r == 0) {
            m_eof = true;
            return false;
        }
        m_end += r;
        return true;
    }

    ByteSource &m_in;
    LargeVector<char> m_buf; // grows without zeroing: every byte is read into first
    std::string m_cdata;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    std::uint64_t m_passed = 0; // bytes moved out of the buffer
    bool m_eof = false;
};

// Calls f(qualifiedName, rawValue) for every attribute of a start tag.
template <class F>
inline void forEachAttribute(std::string_view attrs, F &&f)
{
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && XmlTokens::isSpace(attrs[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !XmlTokens::isSpace(attrs[i]))
            ++i;
        const std::string_view name = attrs.substr(nameStart, i - nameStart);
        while (i < attrs.size() && (attrs[i] == '=' || XmlTokens::isSpace(attrs[i])))
            ++i;
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return;
        const char quote = attrs[i++];
        const std::size_t end = attrs.find(quote, i);
        if (end == std::string_view::npos)
            return;
        // A callback that returns false has found what it looked for.
        if constexpr (std::is_same_v<decltype(f(name, attrs.substr(i, end - i))), bool>) {
            if (!f(name, attrs.substr(i, end - i)))
                return;
        } else {
            f(name, attrs.substr(i, end - i));
        }
        i = end + 1;
    }
}

// The value of the attribute with the given local name, undecoded.
inline std::optional<std::string_view> attribute(std::string_view attrs, std::string_view name)
{
    std::optional<std::string_view> found;
    forEachAttribute(attrs, [&](std::string_view attrName, std::string_view value) {
        if (localName(attrName) != name)
            return true;
        found = value;
        return false;
    });
    return found;
}

inline std::optional<std::uint64_t> parseUnsigned(std::string_view s)
{
    while (!s.empty() && XmlTokens::isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && XmlTokens::isSpace(s.back()))
        s.remove_suffix(1);
    std::uint64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return v;
}

// Reads what a parser left of a part, so that its checksum is verified
// even when the parser stopped at its last element.
inline void drain(ByteSource &source)
{
    std::string rest(64 * 1024, '\0');
    while (source.read(rest.data(), rest.size()) > 0) {
    }
}

// Parses a part through `parse(ByteSource &)`, inflating it on a second
// thread when it is large.
template <class Parse>
void parsePart(PartReader &in, Parse &&parse)
{
    if (in.declaredSize() >= kReadAheadBytes) {
        ReadAhead ahead(in);
        parse(ahead);
        drain(ahead);
    } else {
        parse(in);
        drain(in);
    }
}

inline QByteArray buildArchive(const QByteArray *base, const std::function<void(zip_t *)> &change)
{
    zip_error_t err;
    zip_error_init(&err);
    // libzip takes the buffer over (it frees it when the archive is
    // written back into it), so it gets a copy of its own.
    void *copy = nullptr;
    if (base && !base->isEmpty()) {
        copy = std::malloc(static_cast<std::size_t>(base->size()));
        if (!copy)
            throw std::bad_alloc();
        std::memcpy(copy, base->constData(), static_cast<std::size_t>(base->size()));
    }
    zip_source_t *src = zip_source_buffer_create(copy, copy ? static_cast<zip_uint64_t>(base->size()) : 0, 1, &err);
    if (!src) {
        std::free(copy);
        throw Damaged(zip_error_strerror(&err));
    }
    zip_source_keep(src);
    zip_t *za = zip_open_from_source(src, base ? 0 : ZIP_TRUNCATE, &err);
    if (!za) {
        const std::string reason = zip_error_strerror(&err);
        zip_source_free(src);
        zip_source_free(src);
        throw Damaged("the package cannot be opened (" + reason + ")");
    }
    try {
        change(za);
    } catch (...) {
        zip_discard(za);
        zip_source_free(src);
        throw;
    }
    if (zip_close(za) != 0) {
        const std::string reason = zip_strerror(za);
        zip_discard(za);
        zip_source_free(src);
        throw Damaged("the package cannot be written (" + reason + ")");
    }
    QByteArray out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(src) == 0) {
        out.resize(static_cast<qsizetype>(st.size));
        const zip_int64_t r = zip_source_read(src, out.data(), st.size);
        zip_source_close(src);
        if (r != static_cast<zip_int64_t>(st.size))
            out.clear();
    }
    zip_source_free(src);
    if (out.isEmpty())
        throw Damaged("the package cannot be written");
    return out;
}

inline void addEntry(zip_t *za, const std::string &name, const std::string &data)
{
    zip_source_t *s = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!s || zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (s)
            zip_source_free(s);
        throw Damaged("the part \"" + name + "\" cannot be stored (" + zip_strerror(za) + ")");
    }
}

inline void replaceEntry(zip_t *za, const std::string &name, const std::string &data)
{
    const zip_int64_t index = zip_name_locate(za, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        throw Damaged("the part \"" + name + "\" is missing from the package");
    zip_source_t *s = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!s || zip_file_replace(za, static_cast<zip_uint64_t>(index), s, 0) < 0) {
        if (s)
            zip_source_free(s);
        throw Damaged("the part \"" + name + "\" cannot be stored (" + zip_strerror(za) + ")");
    }
}

} // namespace workbookzip
