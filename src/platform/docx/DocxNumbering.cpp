/*
 * Builds list instances from the numbering part and counts paragraphs through them. Loading first
 * collects the abstract definitions, then gives each w:num a copy of its definition's nine levels
 * with the overrides laid on top; counting then moves the counters on and composes the label. The
 * counters belong to the definition, not the instance, so paragraphs have to be counted once each
 * and in document order.
 */
#include "platform/docx/DocxNumbering.h"

#include "platform/docx/DocxXml.h"
#include "platform/wordproc/SymbolFonts.h"

#include <cstring>

namespace docx {

namespace {

using pugi::xml_node;

// Limits the definitions and, separately, the instances that are kept; entries past the limit are
// ignored without an error.
constexpr int kMaxInstances = 32768;
constexpr int kMaxLabelChars = 256;

// A missing element gives false, because the node itself is tested. An element without w:val reads
// as an empty string and so counts as on.
bool onOff(xml_node n)
{
    const char *v = n.attribute("w:val").value();
    return n && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0 && std::strcmp(v, "off") != 0;
}

// A bullet drawn with a symbol font is a private-use code or a byte of that
// font; the label carries the character it looks like.
QString bulletText(const QString &text, xml_node rPr)
{
    const xml_node fonts = rPr.child("w:rFonts");
    QString font = QString::fromUtf8(fonts.attribute("w:ascii").value());
    if (font.isEmpty())
        font = QString::fromUtf8(fonts.attribute("w:hAnsi").value());
    return wordproc::symbolFontText(wordproc::symbolFontByName(font), text);
}

} // namespace

// Only elements that are present change the level. That lets the same function fill a fresh level
// from its definition and lay an override over a copied one.
void Numbering::readLevel(xml_node lvl, Level &level)
{
    // Kept far below the int limit, since next adds one for each counted paragraph.
    if (auto s = intAttribute(lvl.child("w:start")))
        level.start = qBound(0, *s, 1000000);
    if (xml_node f = lvl.child("w:numFmt"))
        level.format = wordproc::numberFormatByName(QString::fromUtf8(f.attribute("w:val").value()));
    if (xml_node t = lvl.child("w:lvlText"))
        level.text = QString::fromUtf8(t.attribute("w:val").value()).left(kMaxLabelChars);
    // When the element is absent the level keeps -1, which next tells apart from an explicit 0.
    if (auto r = intAttribute(lvl.child("w:lvlRestart")))
        level.restartAfter = qBound(0, *r, 9);
    if (xml_node l = lvl.child("w:isLgl"))
        level.legal = onOff(l);
    if (xml_node s = lvl.child("w:suff")) {
        const char *v = s.attribute("w:val").value();
        level.suffix = !std::strcmp(v, "space")     ? LabelSuffix::Space
                       : !std::strcmp(v, "nothing") ? LabelSuffix::Nothing
                                                    : LabelSuffix::Tab;
    }
    if (xml_node p = lvl.child("w:pPr"))
        level.pPr = p;
    if (xml_node r = lvl.child("w:rPr"))
        level.rPr = r;
}

void Numbering::load(const pugi::xml_document &doc)
{
    const xml_node numbering = doc.child("w:numbering");
    QHash<int, Levels> definitions;
    // A definition that only points at a list style (w:numStyleLink) takes
    // the levels, and the counters, of the one that defines that style.
    QHash<QString, int> byStyle;
    QHash<int, QString> linked;
    for (xml_node a : numbering.children("w:abstractNum")) {
        const std::optional<int> id = intAttribute(a, "w:abstractNumId");
        // The first definition with an id wins. A skipped one also leaves no trace in the style
        // tables below.
        if (!id || *id < 0 || definitions.contains(*id) || definitions.size() >= kMaxInstances)
            continue;
        Levels levels;
        for (xml_node l : a.children("w:lvl")) {
            const int i = intAttribute(l, "w:ilvl").value_or(-1);
            if (i >= 0 && i <= 8)
                readLevel(l, levels[size_t(i)]);
        }
        definitions.insert(*id, levels);
        if (const QString style = QString::fromUtf8(a.child("w:styleLink").attribute("w:val").value()); !style.isEmpty())
            byStyle.insert(style, *id);
        if (const QString style = QString::fromUtf8(a.child("w:numStyleLink").attribute("w:val").value()); !style.isEmpty())
            linked.insert(*id, style);
    }
    // Runs after all definitions are read, since a style link may lead to a definition that stands
    // further down.
    for (xml_node n : numbering.children("w:num")) {
        const std::optional<int> id = intAttribute(n, "w:numId");
        std::optional<int> abstractId = intAttribute(n.child("w:abstractNumId"));
        // One step only: if definition 3 links to a style that definition 7 defines, the instance
        // takes the levels and counters of 7. When no definition defines the style, the id stays
        // 3.
        if (abstractId && linked.contains(*abstractId))
            abstractId = byStyle.value(linked.value(*abstractId), *abstractId);
        if (!id || *id <= 0 || !abstractId || !definitions.contains(*abstractId) || m_instances.contains(*id)
            || m_instances.size() >= kMaxInstances)
            continue;
        Instance instance;
        // A copy, so the overrides below change this instance alone.
        instance.levels = definitions.value(*abstractId);
        // Instances of one definition are one list: they continue one set of
        // counters, and an instance that overrides a level's start restarts
        // that level of the shared counters where it begins, as Word and
        // LibreOffice number them.
        instance.counterKey = *abstractId;
        for (xml_node o : n.children("w:lvlOverride")) {
            const int i = intAttribute(o, "w:ilvl").value_or(-1);
            if (i < 0 || i > 8)
                continue;
            // The replacement level is laid on first and w:startOverride after it, so the latter
            // decides the start when both are given.
            if (xml_node l = o.child("w:lvl")) {
                readLevel(l, instance.levels[size_t(i)]);
                instance.restarts[size_t(i)] = instance.restarts[size_t(i)] || l.child("w:start");
            }
            if (auto s = intAttribute(o.child("w:startOverride"))) {
                instance.levels[size_t(i)].start = qBound(0, *s, 1000000);
                instance.restarts[size_t(i)] = true;
            }
        }
        m_instances.insert(*id, instance);
    }
}

pugi::xml_node Numbering::levelParagraphProperties(int numId, int level) const
{
    const auto it = m_instances.constFind(numId);
    if (it == m_instances.constEnd() || level < 0 || level > 8)
        return {};
    return it->levels[size_t(level)].pPr;
}

std::optional<ListLabel> Numbering::next(int numId, int level)
{
    const auto it = m_instances.find(numId);
    if (it == m_instances.end())
        return std::nullopt;
    // Out-of-range levels are moved to the nearest valid one, because the value indexes arrays of
    // nine.
    level = qBound(0, level, 8);
    const Levels &levels = it->levels;
    Counters &counters = m_counters[it->counterKey];
    if (!it->used) {
        // A restarted level starts again at the instance's start, and with it
        // the levels below it.
        it->used = true;
        // Finding the shallowest restarted level is enough, as everything below it is cleared too.
        // With restarts at levels 1 and 3, levels 1 to 8 are cleared and level 0 counts on.
        for (size_t i = 0; i < 9; ++i) {
            if (it->restarts[i]) {
                for (size_t deeper = i; deeper < 9; ++deeper)
                    counters.started[deeper] = false;
                break;
            }
        }
    }
    const size_t at = size_t(level);
    // A level that has not started takes its start value, otherwise it goes up by one: a start of
    // 5 gives 5, 6, 7.
    counters.value[at] = counters.started[at] ? counters.value[at] + 1 : levels[at].start;
    counters.started[at] = true;
    for (int deeper = level + 1; deeper < 9; ++deeper) {
        // The default -1 lets each shallower paragraph restart the deeper level, while 0 makes the
        // second test false for all levels. With 1, a paragraph at level 0 restarts level 2 but
        // one at level 1 leaves it counting.
        const int after = levels[size_t(deeper)].restartAfter;
        if (after < 0 || level < after)
            counters.started[size_t(deeper)] = false;
    }
    ListLabel out;
    out.text = label(levels, counters, level);
    out.suffix = levels[at].suffix;
    out.paragraphProperties = levels[at].pPr;
    out.runProperties = levels[at].rPr;
    return out;
}

QString Numbering::label(const Levels &levels, const Counters &counters, int level) const
{
    const Level &own = levels[size_t(level)];
    if (own.format == wordproc::NumberFormat::Bullet)
        return bulletText(own.text, own.rPr);
    QString out;
    const QString &text = own.text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "%1" to "%9" stand for levels 0 to 8. With level 0 at 3 and level 1 at 2, both decimal,
        // "%1.%2)" becomes "3.2)"; a percent sign before anything else is copied as it is.
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            const size_t ref = size_t(text[++i].unicode() - u'1');
            // A level not counted yet shows the number it would start at.
            const int value = counters.started[ref] ? counters.value[ref] : levels[ref].start;
            const wordproc::NumberFormat format =
                own.legal && levels[ref].format != wordproc::NumberFormat::None ? wordproc::NumberFormat::Decimal
                                                                                : levels[ref].format;
            out += wordproc::formatNumber(format, value);
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace docx
