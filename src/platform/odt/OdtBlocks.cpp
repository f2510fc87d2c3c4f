/*
 * Walks block elements and appends their HTML to m_out. convertBlocks() hands paragraphs, lists,
 * tables and frames on; convertList() sends its items back to it with a ListPlace, which tells
 * convertParagraph() the level, the shared counter and whether the item has its label yet.
 * convertParagraph() gathers note mark, label and inline text as pieces for writeParagraph(). Text
 * boxes met on the way wait in m_deferred until the surrounding block is written. convertNotes()
 * borrows m_out for the same walk over m_noteBodies, so the text that refers to the notes has to
 * be converted first.
 */
#include "platform/odt/OdtConverter.h"

#include "platform/wordproc/SymbolFonts.h"

namespace odt {

namespace {

// Hidden unless the document says it shows (text:is-hidden="false").
bool hiddenByField(xml_node field)
{
    return std::strcmp(field.attribute("text:is-hidden").value(), "false") != 0;
}

// A field met directly among the children settles the answer, shown or hidden; one inside a span
// counts only if it hides, and otherwise the search goes on.
bool hasHiddenParagraphField(xml_node p, int depth)
{
    // Answers "not hidden" instead of throwing, since collectInline() walks the same spans
    // afterwards and throws TooDeep itself.
    if (depth > kMaxNesting)
        return false;
    for (xml_node c = p.first_child(); c; c = c.next_sibling()) {
        if (named(c, "text:hidden-paragraph"))
            return hiddenByField(c);
        if (named(c, "text:span") && hasHiddenParagraphField(c, depth + 1))
            return true;
    }
    return false;
}

} // namespace

void Converter::convertBlocks(xml_node parent, int depth, ListPlace *list)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        const char *n = c.name();
        if (!std::strcmp(n, "text:p") || !std::strcmp(n, "text:h")) {
            convertParagraph(c, depth, list);
        } else if (!std::strcmp(n, "text:list")) {
            convertList(c, depth + 1, list);
        } else if (!std::strcmp(n, "table:table")) {
            convertTable(c, depth + 1);
        } else if (!std::strcmp(n, "text:section")) {
            if (std::strcmp(c.attribute("text:display").value(), "none") != 0
                && !(!std::strcmp(c.attribute("text:display").value(), "condition") && hiddenByField(c)))
                convertBlocks(c, depth + 1, list);
        } else if (!std::strcmp(n, "text:index-body") || !std::strcmp(n, "text:index-title")
                   || !std::strcmp(n, "text:table-of-content") || !std::strcmp(n, "text:alphabetical-index")
                   || !std::strcmp(n, "text:illustration-index") || !std::strcmp(n, "text:table-index")
                   || !std::strcmp(n, "text:object-index") || !std::strcmp(n, "text:user-index")
                   || !std::strcmp(n, "text:bibliography") || !std::strcmp(n, "text:numbered-paragraph")) {
            // Indexes show their last generated text.
            if (!std::strcmp(n, "text:index-body") || !std::strcmp(n, "text:index-title")
                || !std::strcmp(n, "text:numbered-paragraph"))
                convertBlocks(c, depth + 1, list);
            else
                convertBlocks(c.child("text:index-body"), depth + 1, list);
        } else if (!std::strcmp(n, "draw:frame") || !std::strcmp(n, "draw:a")) {
            // A picture anchored to the page stands on its own line.
            Pieces own;
            if (!std::strcmp(n, "draw:frame"))
                convertFrame(c, QString(), own, depth + 1);
            else
                for (xml_node f : c.children("draw:frame"))
                    convertFrame(f, attr(c, "xlink:href"), own, depth + 1);
            // A text box leaves `own` empty and puts its output in m_deferred, so a frame that
            // holds only text writes no empty paragraph and is still flushed below.
            if (!own.empty())
                writeParagraph(QStringLiteral("p"), ParaFormat(), own);
            m_out += m_deferred;
            m_deferred.clear();
        }
        // Tracked changes, declarations, forms, annotations and page breaks
        // carry nothing to show.
    }
}

// The pointer leads into the cache and holds only until the next call, which may clear or grow the
// table; convertList() copies the levels before it goes on.
const ListLevels *Converter::listLevels(const QString &styleName)
{
    auto it = m_listLevels.find(styleName);
    if (it == m_listLevels.end()) {
        if (m_listLevels.size() > 10000)
            m_listLevels.clear(); // the lists in use hold their own pointers
        it = m_listLevels.insert(styleName, readListLevels(m_styles.listStyle(styleName), m_styles));
    }
    return &*it;
}

void Converter::convertList(xml_node list, int depth, const ListPlace *outer)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    ListPlace place;
    QString style = attr(list, "text:style-name");
    if (outer) {
        // A list inside an item is that list's next level.
        place.counter = outer->counter;
        // Lists nested past the tenth level stay at index 9, a valid index into ListLevels, and
        // count on in the same numbering.
        place.level = qMin(outer->level + 1, kListLevels - 1);
        place.levels = style.isEmpty() ? outer->levels : listLevels(style);
    } else {
        place.levels = listLevels(style);
        const QString continues = attr(list, "text:continue-list");
        // A known text:continue-list id wins; otherwise continue-numbering picks up the last
        // outermost list of the same style. Sharing that list's counter is what makes a list after
        // item 3 go on with 4.
        if (!continues.isEmpty() && m_listsById.contains(continues))
            place.counter = m_listsById.value(continues);
        else if (!std::strcmp(list.attribute("text:continue-numbering").value(), "true")
                 && m_lastListOfStyle.contains(style))
            place.counter = m_lastListOfStyle.value(style);
        else
            place.counter = std::make_shared<ListCounter>();
        if (m_listsById.size() < 100000) {
            if (const QString id = attr(list, "xml:id"); !id.isEmpty())
                m_listsById.insert(id, place.counter);
            m_lastListOfStyle.insert(style, place.counter);
        }
    }
    // Keep the levels alive while the list is converted: the cache may drop them.
    const ListLevels levels = *place.levels;
    place.levels = &levels;
    for (xml_node item = list.first_child(); item; item = item.next_sibling()) {
        const bool header = named(item, "text:list-header");
        if (!header && !named(item, "text:list-item"))
            continue;
        // Each item gets a fresh copy, so `labelled` and `startValue` do not carry over to the
        // next item, while the counter behind the pointer stays shared.
        ListPlace itemPlace = place;
        itemPlace.header = header;
        if (pugi::xml_attribute s = item.attribute("text:start-value"))
            itemPlace.startValue = s.as_int(1);
        convertBlocks(item, depth + 1, &itemPlace);
    }
}

QString Converter::headingLabel(xml_node h, int level)
{
    // A list header returns before the counter is touched: it takes no number, and a restart flag
    // on it has no effect. Otherwise the restart precedes next(), and a start value overrides the
    // level's own start.
    if (!std::strcmp(h.attribute("text:is-list-header").value(), "true"))
        return QString();
    if (!std::strcmp(h.attribute("text:restart-numbering").value(), "true"))
        m_outlineCounter.restart();
    std::optional<int> start;
    if (pugi::xml_attribute s = h.attribute("text:start-value"))
        start = s.as_int(1);
    return m_outlineCounter.next(m_outlineLevels, level - 1, start);
}

void Converter::convertParagraph(xml_node p, int depth, ListPlace *list)
{
    // The early return below comes before the label and the note mark are used, so a hidden
    // paragraph takes no number and leaves both to the next visible one.
    const ParagraphStyle style = m_styles.paragraph(attr(p, "text:style-name"));
    // Hidden paragraphs take no line at all.
    if (style.text.hidden || hasHiddenParagraphField(p, 0))
        return;
    ParaFormat pf = style.para;
    const bool heading = named(p, "text:h");
    int outline = 0;
    if (heading) {
        outline = p.attribute("text:outline-level") ? p.attribute("text:outline-level").as_int(1) : pf.outlineLevel;
        outline = qBound(1, outline, kListLevels);
    }

    Pieces pieces;
    if (!m_noteMark.isEmpty()) {
        TextFormat mark = style.text;
        mark.vertAlign = 1;
        wordproc::addText(pieces, mark, QString(), m_noteMark);
        m_noteMark.clear();
    }

    // The label: the list item's first paragraph, or a numbered heading.
    QString label;
    // A label is set only where `level` is set too, which lets the label code below use the
    // pointer untested. A heading inside a list takes the list's numbering and leaves the outline
    // counter alone.
    const ListLevel *level = nullptr;
    if (list && !list->labelled) {
        list->labelled = true;
        level = &(*list->levels)[size_t(list->level)];
        if (!list->header)
            label = list->counter->next(*list->levels, list->level, list->startValue);
    } else if (list) {
        level = &(*list->levels)[size_t(list->level)]; // later paragraphs of an item line up with its text
    } else if (heading) {
        level = &m_outlineLevels[size_t(outline - 1)];
        label = headingLabel(p, outline);
    }
    if (level) {
        if (level->marginLeft)
            pf.marginLeft = level->marginLeft;
        // With a margin of 48 and an indent of -24, the label starts at 24 and the text at 48. A
        // list paragraph without a label gets indent 0, so its first line starts at 48 as well; an
        // unlabelled heading keeps the level's indent.
        if (level->textIndent)
            pf.textIndent = label.isEmpty() && list ? std::optional<int>(0) : level->textIndent;
    }
    if (!label.isEmpty()) {
        TextFormat look = m_styles.text(style.text, level->textStyle);
        look.underline = false;
        // Bullets were already turned into ordinary characters by symbolFontText(), and a symbol
        // font would draw them as other pictures.
        if (wordproc::symbolFontByName(look.font) != wordproc::SymbolFont::None)
            look.font = style.text.font;
        const int hanging = pf.textIndent && *pf.textIndent < 0 ? -*pf.textIndent : 0;
        wordproc::addListLabel(pieces, look, label, level->follow, hanging);
    }

    m_lastWasSpace = true; // blanks at the start of a paragraph do not show
    collectInline(p, Inline{style.text, QString()}, pieces, depth + 1);

    // HTML headings end at h6, so outline levels 7 to 10 become plain paragraphs that keep their
    // label.
    const QString tag = heading && outline <= 6 ? QStringLiteral("h%1").arg(outline) : QStringLiteral("p");
    writeParagraph(tag, pf, pieces);
    if (!m_deferred.isEmpty()) {
        // text boxes met inside the paragraph follow it
        QString deferred = std::move(m_deferred);
        m_deferred.clear();
        m_out += deferred;
    }
}

void Converter::writeParagraph(const QString &tag, const ParaFormat &pf, const Pieces &pieces)
{
    wordproc::ParagraphLayout layout;
    layout.align = pf.align;
    layout.spaceBefore = qMax(0, pf.marginTop.value_or(0));
    layout.spaceAfter = qMax(0, pf.marginBottom.value_or(0));
    layout.indentStart = pf.marginLeft.value_or(0);
    layout.indentEnd = pf.marginRight.value_or(0);
    layout.firstLine = pf.textIndent.value_or(0);
    layout.lineHeight = pf.lineHeight;
    layout.background = pf.background;
    layout.pageBreakBefore = pf.pageBreakBefore;
    layout.rightToLeft = pf.rightToLeft;
    wordproc::writeParagraph(m_out, tag, layout, pieces, m_styles.body());
}

void Converter::convertNotes()
{
    QString saved = std::move(m_out);
    // While m_currentNote is set, addNote() returns at once, so m_noteBodies does not grow under
    // this loop and its iterators stay valid.
    for (const auto &[index, body] : m_noteBodies) {
        m_out.clear();
        m_currentNote = index;
        m_noteMark = m_notes.mark(index);
        convertBlocks(body, 1);
        // A mark still here was taken by no paragraph, as with an empty body, so it gets a line of
        // its own in front.
        if (!m_noteMark.isEmpty()) {
            m_out.prepend(QStringLiteral("<p><sup>") + wordproc::escapeHtml(m_noteMark) + QStringLiteral("</sup></p>\n"));
            m_noteMark.clear();
        }
        m_notes.setBody(index, m_out);
    }
    m_currentNote = -1;
    m_out = std::move(saved);
}

} // namespace odt
