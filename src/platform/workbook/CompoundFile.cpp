/*
 * Reads one named stream out of a compound file and builds a new file around one stream. Reader's
 * constructor checks the header and loads the sector table (FAT) and the directory, which the
 * later steps rely on. find then walks the directory and fetches the matching stream from mini
 * sectors, as a view of one unbroken run, or by copying a sector chain. Damage met on the way is
 * thrown as Damaged. The writer works out its sector counts first, then fills a zeroed buffer in
 * the order header, data, directory, FAT and DIFAT.
 */
#include "platform/workbook/CompoundFile.h"

#include "platform/workbook/XmlText.h"

#include <cstdint>
#include <cstring>
#include <vector>

using workbookxml::Damaged;

namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
// Same value as kFree but used in another place: it marks an absent link between directory
// entries, not an unused FAT slot.
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
const unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Goes through unsigned char because a plain char may be signed, and a byte such as 0xE0 would
// then set the high bits too. Low byte first: 01 02 gives 0x0201.
std::uint16_t u16(const char *p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
std::uint32_t u32(const char *p) { return u16(p) | static_cast<std::uint32_t>(u16(p + 2)) << 16; }

void put16(std::string &s, std::size_t at, std::uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string &s, std::size_t at, std::uint32_t v)
{
    put16(s, at, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, at + 2, static_cast<std::uint16_t>(v >> 16));
}

class Reader
{
public:
    explicit Reader(std::string_view file)
    {
        // The size test comes first so that the signature and the header fields below, which lie
        // within 512 bytes, can be read.
        if (file.size() < 512 || std::memcmp(file.data(), kSignature, 8) != 0)
            throw Damaged("it is not an Excel 97-2003 workbook (no compound file header)");
        const unsigned shift = u16(file.data() + 0x1E);
        if (shift != 9 && shift != 12)
            throw Damaged("its compound file has a bad sector size");
        m_sectorSize = std::size_t(1) << shift;
        // A short last sector is kept: padded with zeros (in a copy), every
        // sector is whole.
        if (file.size() % m_sectorSize != 0) {
            m_padded.assign(file);
            // With 512-byte sectors a file of 1000 bytes has 488 in its last sector and grows to
            // 1000 + 512 - 488 = 1024.
            m_padded.resize(file.size() + m_sectorSize - file.size() % m_sectorSize, '\0');
            file = m_padded;
        }
        m_data = file.data();
        m_size = file.size();
        if (m_size < 2 * m_sectorSize)
            throw Damaged("its compound file is cut short");
        // Sector ids start after the header, so a 1536-byte file with 512-byte sectors has 1536 /
        // 512 - 1 = 2 of them, ids 0 and 1.
        m_sectorCount = m_size / m_sectorSize - 1; // the header takes the room of sector -1
        m_miniCutoff = u32(m_data + 0x38);
        if (u16(m_data + 0x20) != 6)
            throw Damaged("its compound file has a bad mini sector size");

        // FAT sectors: 109 in the header, more in the DIFAT chain.
        const std::uint32_t fatCount = u32(m_data + 0x2C);
        // Bounds the list built below by the real size of the file, whatever the header claims.
        if (fatCount > m_sectorCount)
            throw Damaged("its compound file lists more FAT sectors than it has");
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(m_data + 0x4C + 4 * i));
        std::uint32_t difat = u32(m_data + 0x44);
        std::size_t steps = 0;
        while (fatSectors.size() < fatCount && difat != kEnd && difat != kFree) {
            // More steps than there are sectors means that one was visited twice.
            if (++steps > m_sectorCount)
                throw Damaged("its compound file has a sector loop");
            const char *s = sector(difat);
            // The last slot of a DIFAT sector links to the next one, so 512 bytes hold 128 - 1 =
            // 127 FAT sector ids.
            const std::size_t per = m_sectorSize / 4 - 1;
            for (std::size_t i = 0; i < per && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(u32(s + 4 * i));
            difat = u32(s + 4 * per);
        }
        if (fatSectors.size() < fatCount)
            throw Damaged("its compound file lacks FAT sectors");
        m_fat.reserve(fatSectors.size() * (m_sectorSize / 4));
        for (const std::uint32_t fs : fatSectors) {
            const char *s = sector(fs);
            for (std::size_t i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(s + 4 * i));
        }
        m_directory = chain(u32(m_data + 0x30), 0);
        // Entry 0, the root, must exist: find and miniStream read it without a further check.
        if (m_directory.size() < 128)
            throw Damaged("its compound file has no directory");
    }

    // Compares the root's direct children, following their sibling links but not the children of
    // nested storages. When nothing matches, storage and out are left untouched.
    bool find(std::u16string_view name, std::string &storage, std::string_view &out)
    {
        const std::size_t entries = m_directory.size() / 128;
        // Walk the root's children (a binary tree), bounded in case it loops.
        std::vector<std::uint32_t> stack{entry(0, 0x4C)};
        std::vector<bool> seen(entries, false);
        while (!stack.empty()) {
            const std::uint32_t id = stack.back();
            stack.pop_back();
            if (id == kNoStream)
                continue;
            // A tree reaches each entry once, so a second visit is damage. The range test also
            // keeps the reads of this entry inside m_directory.
            if (id >= entries || seen[id])
                throw Damaged("its compound file directory is damaged");
            seen[id] = true;
            stack.push_back(entry(id, 0x44));
            stack.push_back(entry(id, 0x48));
            const char *e = m_directory.data() + 128 * id;
            if (static_cast<unsigned char>(e[0x42]) != 2)
                continue;
            // The stored length is in bytes and counts the closing zero: a four-letter name has
            // 10, and (10 - 2) / 2 = 4.
            const std::size_t nameBytes = u16(e + 0x40);
            if (nameBytes < 2 || nameBytes > 64 || (nameBytes - 2) / 2 != name.size())
                continue;
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                // Folds just a to z, on both sides; other letters must match exactly.
                char16_t a = static_cast<char16_t>(u16(e + 2 * i)), b = name[i];
                if (a >= 'a' && a <= 'z')
                    a = static_cast<char16_t>(a - 32);
                if (b >= 'a' && b <= 'z')
                    b = static_cast<char16_t>(b - 32);
                same = a == b;
            }
            if (!same)
                continue;
            std::uint64_t size = u32(e + 0x78);
            // The upper half of the size counts only in files with 4096-byte sectors; otherwise it
            // is ignored.
            if (m_sectorSize == 4096)
                size |= static_cast<std::uint64_t>(u32(e + 0x7C)) << 32;
            // Refused before the size is used to reserve memory or narrowed to size_t.
            if (size > m_size)
                throw Damaged("a stream of its compound file is larger than the file");
            const std::uint32_t start = u32(e + 0x74);
            // The size alone decides where the start id points: below the cutoff it numbers
            // 64-byte mini sectors, from the cutoff on regular sectors.
            if (size < m_miniCutoff) {
                storage = miniStream(start, static_cast<std::size_t>(size));
            } else if (const char *run = contiguous(start, static_cast<std::size_t>(size))) {
                // Written in one piece, as most files are: no copy needed.
                out = std::string_view(run, static_cast<std::size_t>(size));
                return true;
            } else {
                storage = chain(start, static_cast<std::size_t>(size));
            }
            if (storage.size() < size)
                throw Damaged("a stream of its compound file is cut short");
            // Chains come in whole sectors, so the copy may run past the stream's end and is cut
            // to the exact size here.
            storage.resize(static_cast<std::size_t>(size));
            out = storage;
            return true;
        }
        return false;
    }

private:
    std::uint32_t entry(std::size_t id, std::size_t offset) const { return u32(m_directory.data() + 128 * id + offset); }

    const char *sector(std::uint32_t id) const
    {
        if (id >= m_sectorCount)
            throw Damaged("its compound file refers to a sector past its end");
        return m_data + m_sectorSize * (static_cast<std::size_t>(id) + 1);
    }

    // The start of the stream when its `want` bytes lie in consecutive sectors
    // of the caller's bytes, else null.
    const char *contiguous(std::uint32_t start, std::size_t want) const
    {
        // A padded file lives in m_padded, which dies with the Reader, while the view returned by
        // find must outlive it. Such files therefore take the copying path.
        if (!m_padded.empty() || want == 0)
            return nullptr;
        const std::size_t sectors = (want + m_sectorSize - 1) / m_sectorSize;
        // Written as a subtraction so that a large start cannot overflow the sum. Once it passes,
        // the whole run lies within the file.
        if (start >= m_sectorCount || sectors > m_sectorCount - start)
            return nullptr;
        if (start + sectors > m_fat.size())
            return nullptr;
        // Each sector but the last must link to its neighbour. For 5000 bytes from sector 3,
        // sectors is 10, and the links of sectors 3 to 11 must read 4 to 12.
        for (std::size_t i = 0; i + 1 < sectors; ++i)
            if (m_fat[start + i] != start + i + 1)
                return nullptr;
        return sector(start);
    }

    // A regular sector chain; `want` (when not 0) stops it early.
    std::string chain(std::uint32_t start, std::size_t want) const
    {
        std::string out;
        out.reserve(want ? want + m_sectorSize : m_sectorSize);
        std::vector<bool> seen(m_sectorCount, false);
        for (std::uint32_t s = start; s != kEnd; ) {
            // The id has to be good both as an index into m_fat and as a sector of the file,
            // because the two can differ in length.
            if (s >= m_fat.size() || s >= m_sectorCount)
                throw Damaged("its compound file has a broken sector chain");
            if (seen[s])
                throw Damaged("its compound file has a sector loop");
            seen[s] = true;
            out.append(sector(s), m_sectorSize);
            if (want && out.size() >= want)
                break;
            s = m_fat[s];
        }
        return out;
    }

    // The mini FAT and the mini stream, whose start stands in the root entry, are loaded on first
    // use, so files whose wanted stream is large skip that work. The result may be short or
    // overlong, as with chain.
    std::string miniStream(std::uint32_t start, std::size_t size)
    {
        if (!m_miniLoaded) {
            m_miniLoaded = true;
            m_miniFat = chain(u32(m_data + 0x3C), 0);
            const char *root = m_directory.data();
            m_miniData = chain(u32(root + 0x74), 0);
        }
        std::string out;
        const std::size_t entries = m_miniFat.size() / 4;
        std::vector<bool> seen(entries, false);
        for (std::uint32_t s = start; s != kEnd && out.size() < size;) {
            if (s >= entries)
                throw Damaged("its compound file has a broken mini sector chain");
            if (seen[s])
                throw Damaged("its compound file has a sector loop");
            seen[s] = true;
            // Widened before multiplying, so that a large id cannot wrap around in 32 bits. Mini
            // sector 3 covers bytes 192 to 255 of m_miniData.
            if (std::size_t(s) * 64 + 64 > m_miniData.size())
                throw Damaged("its compound file refers to a mini sector past its end");
            out.append(m_miniData, std::size_t(s) * 64, 64);
            s = u32(m_miniFat.data() + 4 * s);
        }
        return out;
    }

    std::string m_padded;
    // Points into the caller's bytes or into m_padded, so a Reader must stay where it was built.
    const char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_sectorSize = 512;
    std::size_t m_sectorCount = 0;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_fat;
    std::string m_directory;
    bool m_miniLoaded = false;
    std::string m_miniFat;
    std::string m_miniData;
};

} // namespace

// The Reader is gone on return, so stream rests on file or storage alone; keep both alive and
// unchanged while it is in use.
bool readCompoundStream(std::string_view file, std::u16string_view name, std::string &storage,
                        std::string_view &stream)
{
    Reader reader(file);
    return reader.find(name, storage, stream);
}

// The directory records the padded length, so a 100-byte stream reads back as 4096 bytes with
// zeros at its end.
QByteArray writeCompoundFile(std::u16string_view name, std::string_view streamIn)
{
    constexpr std::size_t S = 512;
    std::string stream(streamIn);
    // Streams under 4096 bytes would belong in the mini stream; padding the
    // stream keeps the file to regular sectors, as other writers do.
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    const std::size_t dataSectors = (stream.size() + S - 1) / S;
    std::size_t fatSectors = 1, difatSectors = 0;
    // The FAT also has slots for its own and the DIFAT sectors, so adding some can call for more.
    // The needs never shrink as the total grows, so the counts climb until they settle. With 1000
    // data sectors the total of 1002 needs 8 FAT sectors, and the new total of 1009 still needs 8.
    for (;;) {
        const std::size_t total = dataSectors + 1 + fatSectors + difatSectors;
        const std::size_t needFat = (total + 127) / 128;
        // The header lists 109 FAT sectors and each DIFAT sector 127 more: 110 to 236 need one,
        // 237 need two.
        const std::size_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const std::uint32_t dirSector = static_cast<std::uint32_t>(dataSectors);
    const std::uint32_t firstFat = dirSector + 1;
    const std::uint32_t firstDifat = firstFat + static_cast<std::uint32_t>(fatSectors);
    const std::size_t totalSectors = dataSectors + 1 + fatSectors + difatSectors;

    // One sector more for the header. Fields not written below stay zero, which also ends the
    // entry names. The smallest file has 8 data sectors, a directory and a FAT: 11 * 512 = 5632
    // bytes.
    std::string out(S * (totalSectors + 1), '\0');
    // Header.
    std::memcpy(out.data(), kSignature, 8);
    put16(out, 0x18, 0x003E);
    put16(out, 0x1A, 3);
    put16(out, 0x1C, 0xFFFE);
    // Sizes are stored as shifts: 1 << 9 is 512 and must agree with S, and 1 << 6 is 64.
    put16(out, 0x1E, 9);
    put16(out, 0x20, 6);
    put32(out, 0x2C, static_cast<std::uint32_t>(fatSectors));
    put32(out, 0x30, dirSector);
    put32(out, 0x38, 4096);
    put32(out, 0x3C, kEnd);
    put32(out, 0x40, 0);
    put32(out, 0x44, difatSectors ? firstDifat : kEnd);
    put32(out, 0x48, static_cast<std::uint32_t>(difatSectors));
    for (std::size_t i = 0; i < 109; ++i)
        put32(out, 0x4C + 4 * i, i < fatSectors ? firstFat + static_cast<std::uint32_t>(i) : kFree);
    auto at = [&](std::size_t sectorId) { return S * (sectorId + 1); };
    // Stream data.
    std::memcpy(out.data() + at(0), stream.data(), stream.size());
    // Directory: the root and the one stream.
    auto dirEntry = [&](std::size_t index, std::u16string_view entryName, unsigned type, std::uint32_t child,
                        std::uint32_t start, std::uint32_t size) {
        const std::size_t base = at(dirSector) + 128 * index;
        // The name field ends at 0x40, which leaves room for 31 units and the closing zero.
        for (std::size_t i = 0; i < entryName.size(); ++i)
            put16(out, base + 2 * i, entryName[i]);
        put16(out, base + 0x40, static_cast<std::uint16_t>(2 * (entryName.size() + 1)));
        out[base + 0x42] = static_cast<char>(type);
        out[base + 0x43] = 1; // black
        put32(out, base + 0x44, kNoStream);
        put32(out, base + 0x48, kNoStream);
        put32(out, base + 0x4C, child);
        put32(out, base + 0x74, start);
        put32(out, base + 0x78, size);
    };
    // The root's child is entry 1, the stream. Its own start is kEnd because there is no mini
    // stream.
    dirEntry(0, u"Root Entry", 5, 1, kEnd, 0);
    dirEntry(1, name, 2, kNoStream, 0, static_cast<std::uint32_t>(stream.size()));
    // The directory sector holds 512 / 128 = 4 entries. The two spare ones need explicit empty
    // links, since a zero would name the root.
    for (std::size_t i = 2; i < 4; ++i) {
        const std::size_t base = at(dirSector) + 128 * i;
        put32(out, base + 0x44, kNoStream);
        put32(out, base + 0x48, kNoStream);
        put32(out, base + 0x4C, kNoStream);
    }
    // FAT.
    std::vector<std::uint32_t> fat(fatSectors * 128, kFree);
    // Data sectors follow one another, so eight of them link as 1, 2 and so on up to 7, then kEnd.
    // This is the layout that contiguous can return without a copy.
    for (std::size_t i = 0; i < dataSectors; ++i)
        fat[i] = i + 1 < dataSectors ? static_cast<std::uint32_t>(i + 1) : kEnd;
    fat[dirSector] = kEnd;
    for (std::size_t i = 0; i < fatSectors; ++i)
        fat[firstFat + i] = kFatSector;
    for (std::size_t i = 0; i < difatSectors; ++i)
        fat[firstDifat + i] = kDifatSector;
    // The FAT sectors are consecutive, so the table is written as one run across them.
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(out, at(firstFat) + 4 * i, fat[i]);
    // DIFAT sectors for FAT sectors past the header's 109.
    for (std::size_t d = 0; d < difatSectors; ++d) {
        const std::size_t base = at(firstDifat + d);
        for (std::size_t i = 0; i < 127; ++i) {
            // The first DIFAT sector takes up FAT sectors 109 to 235, the second starts at 236.
            const std::size_t fi = 109 + d * 127 + i;
            put32(out, base + 4 * i, fi < fatSectors ? firstFat + static_cast<std::uint32_t>(fi) : kFree);
        }
        put32(out, base + 508, d + 1 < difatSectors ? firstDifat + static_cast<std::uint32_t>(d + 1) : kEnd);
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}
