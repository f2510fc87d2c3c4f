#include "platform/odt/OdtConverter.h"

#include "platform/wordproc/SymbolFonts.h"

namespace odt {

namespace {

constexpr int kMaxSpaces = 1000;

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Elements within a paragraph that show nothing: marks, change markers,
// comments and the tracked deletions they point at.
bool showsNothing(const char *n)
{
    static const char *const kSkipped[] = {
        "text:soft-page-break",   "text:bookmark",          "text:bookmark-start",   "text:bookmark-end",
        "text:reference-mark",    "text:reference-mark-start", "text:reference-mark-end", "text:change",
        "text:change-start",      "text:change-end",        "office:annotation",     "office:annotation-end",
        "text:alphabetical-index-mark", "text:alphabetical-index-mark-start", "text:alphabetical-index-mark-end",
        "text:toc-mark",          "text:toc-mark-start",    "text:toc-mark-end",     "text:user-index-mark",
        "text:user-index-mark-start", "text:user-index-mark-end", "text:bibliography-mark", "text:note-citation",
        "text:hidden-paragraph",  "text:tracked-changes",   "text:sequence-decls",   "text:variable-decls",
        "text:user-field-decls",  "office:forms",           "draw:control",          "text:ruby-text",
        "svg:title",              "svg:desc",               "office:event-listeners"};
    for (const char *s : kSkipped) {
        if (!std::strcmp(n, s))
            return true;
    }
    return false;
}

} // namespace

void Converter::addExactText(const Inline &in, const QString &text, Pieces &pieces)
{
    if (in.format.hidden || text.isEmpty())
        return;
    // Text in a font of pictures becomes the characters it looks like,
    // shown in the paragraph's own font.
    TextFormat look = in.format;
    const wordproc::SymbolFont symbolFont = wordproc::symbolFontByName(look.font);
    QString shown = wordproc::symbolFontText(symbolFont, text);
    if (symbolFont != wordproc::SymbolFont::None)
        look.font = m_styles.body().font;
    if (look.caps)
        shown = shown.toUpper();
    wordproc::addText(pieces, look, in.link, shown);
}

// Blanks of the XML text collapse to one space, also across spans, and
// vanish at the start of a paragraph, as word processors read this format.
void Converter::addCollapsedText(const Inline &in, const QString &text, Pieces &pieces)
{
    if (in.format.hidden)
        return;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (isBlank(c)) {
            if (!m_lastWasSpace)
                out += u' ';
            m_lastWasSpace = true;
        } else {
            out += c;
            m_lastWasSpace = false;
        }
    }
    addExactText(in, out, pieces);
}

void Converter::collectInline(xml_node parent, const Inline &in, Pieces &pieces, int depth)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    for (xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            addCollapsedText(in, QString::fromUtf8(c.value()), pieces);
            continue;
        }
        if (c.type() != pugi::node_element)
            continue;
        const char *n = c.name();
        if (showsNothing(n))
            continue;
        if (!std::strcmp(n, "text:span")) {
            Inline inner = in;
            inner.format = m_styles.text(in.format, attr(c, "text:style-name"));
            collectInline(c, inner, pieces, depth + 1);
        } else if (!std::strcmp(n, "text:a")) {
            Inline inner = in;
            inner.link = attr(c, "xlink:href");
            inner.format = m_styles.text(in.format, attr(c, "text:style-name"));
            collectInline(c, inner, pieces, depth + 1);
        } else if (!std::strcmp(n, "text:s")) {
            const int count = qBound(1, c.attribute("text:c").as_int(1), kMaxSpaces);
            addExactText(in, QString(count, u' '), pieces);
            m_lastWasSpace = true;
        } else if (!std::strcmp(n, "text:tab")) {
            if (!in.format.hidden)
                wordproc::addMarkup(pieces, in.link, wordproc::tabMarkup());
            m_lastWasSpace = false;
        } else if (!std::strcmp(n, "text:line-break")) {
            if (!in.format.hidden)
                wordproc::addMarkup(pieces, in.link, QStringLiteral("<br>"));
            m_lastWasSpace = true;
        } else if (!std::strcmp(n, "text:note")) {
            if (!in.format.hidden)
                addNote(c, in, pieces);
        } else if (!std::strcmp(n, "text:hidden-text")) {
            if (!std::strcmp(c.attribute("text:is-hidden").value(), "false"))
                collectInline(c, in, pieces, depth + 1);
        } else if (!std::strcmp(n, "text:ruby")) {
            collectInline(c.child("text:ruby-base"), in, pieces, depth + 1);
        } else if (!std::strcmp(n, "draw:frame")) {
            if (!in.format.hidden)
                convertFrame(c, in.link, pieces, depth + 1);
        } else if (!std::strcmp(n, "draw:a")) {
            if (in.format.hidden)
                continue;
            for (xml_node f : c.children("draw:frame"))
                convertFrame(f, attr(c, "xlink:href"), pieces, depth + 1);
        } else if (!std::strncmp(n, "draw:", 5)) {
            // A drawing shape's own text follows the paragraph, as a text box's does.
            if (!in.format.hidden && (c.child("text:p") || c.child("text:list")))
                convertTextBox(c, depth + 1);
        } else {
            // Fields and other marked text show the text they hold.
            collectInline(c, in, pieces, depth + 1);
        }
    }
}

void Converter::addNote(xml_node note, const Inline &in, Pieces &pieces)
{
    if (m_currentNote >= 0)
        return; // a note inside a note has nowhere to go
    const wordproc::NoteKind kind = !std::strcmp(note.attribute("text:note-class").value(), "endnote")
                                        ? wordproc::NoteKind::Endnote
                                        : wordproc::NoteKind::Footnote;
    // A note with a mark of its own says so in text:label.
    const QString custom = attr(note.child("text:note-citation"), "text:label");
    const int index = m_notes.add(kind, custom);
    if (index < 0)
        return;
    m_noteBodies.emplace_back(index, note.child("text:note-body"));
    Inline mark = in;
    mark.format.vertAlign = 1;
    addExactText(mark, m_notes.mark(index), pieces);
    m_lastWasSpace = false;
}

// ----- pictures and text boxes -----

QByteArray Converter::pictureBytes(xml_node image, QString &name)
{
    if (const xml_node binary = image.child("office:binary-data")) {
        // A flat document holds its pictures as Base64 text.
        const char *text = binary.text().get();
        if (std::strlen(text) > Package::kMaxPicture / 3 * 4 + 1024)
            return QByteArray();
        name = QString();
        return QByteArray::fromBase64(QByteArray(text));
    }
    QString href = attr(image, "xlink:href");
    if (href.startsWith(QLatin1String("./")))
        href.remove(0, 2);
    // Linked pictures stay outside the message.
    if (href.isEmpty() || href.contains(QLatin1String("://")) || href.startsWith(u'/') || href.contains(QLatin1String("..")))
        return QByteArray();
    name = href;
    return m_package.read(href, Package::kMaxPicture);
}

void Converter::convertFrame(xml_node frame, const QString &link, Pieces &pieces, int depth)
{
    if (depth > kMaxNesting)
        throw TooDeep();
    if (const xml_node box = frame.child("draw:text-box")) {
        convertTextBox(box, depth + 1);
        return;
    }
    // A frame may hold one picture in several forms (an SVG and its PNG, an
    // object and its replacement): the first that mail readers show is taken.
    QByteArray bytes;
    QString name;
    for (xml_node image : frame.children("draw:image")) {
        QString candidateName;
        QByteArray candidate = pictureBytes(image, candidateName);
        if (candidate.isEmpty())
            continue;
        const bool vector = candidateName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                            || candidateName.endsWith(QLatin1String(".svm"), Qt::CaseInsensitive)
                            || candidate.startsWith("<") || candidate.startsWith("VCLMTF");
        if (bytes.isEmpty() || !vector) {
            bytes = std::move(candidate);
            name = candidateName;
        }
        if (!vector)
            break;
    }
    // StarView metafiles (object replacements) are read by nothing else.
    if (bytes.isEmpty() || bytes.startsWith("VCLMTF"))
        return;
    const int width = pixels(frame, "svg:width").value_or(0);
    const int height = pixels(frame, "svg:height").value_or(0);
    QString alt = QString::fromUtf8(frame.child("svg:title").text().get());
    if (alt.isEmpty())
        alt = QString::fromUtf8(frame.child("svg:desc").text().get());
    wordproc::addMarkup(pieces, link,
                        wordproc::pictureElement(std::move(bytes), name, qBound(0, width, 100000),
                                                 qBound(0, height, 100000), alt.left(1000), m_prepareImage));
    m_lastWasSpace = false;
}

void Converter::convertTextBox(xml_node box, int depth)
{
    // Converted into a buffer of its own: the box's paragraphs come after the
    // paragraph that anchors it, since paragraphs cannot nest in HTML.
    QString saved = std::move(m_out);
    m_out.clear();
    const bool lastWasSpace = m_lastWasSpace;
    convertBlocks(box, depth + 1);
    m_deferred += m_out;
    m_out = std::move(saved);
    m_lastWasSpace = lastWasSpace;
}

} // namespace odt
