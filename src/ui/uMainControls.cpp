/*
 * Small widgets for choosing a job's files: a path field with a browse button, a text that works
 * as a link, and a list of attachments. The path field and the list show the home folder in short
 * form but hand out the full path, so callers read TPathEdit::text() and TFileList::Paths() rather
 * than what is on screen. Mouse and keyboard both end in a signal, and the owner decides what
 * happens next. The list checks its entries against the disk when files are added and again on
 * each timer tick.
 */
#include "ui/uMainControls.h"

#include "core/MessageAssembly.h"
#include "util/HomePath.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimer>
#include <QToolButton>

TPathEdit::TPathEdit(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("btnBrowse"));
    m_browse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_browse->setToolTip(tr("Browse"));
    // Keyboard users reach it with Tab, right after the field.
    m_browse->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_browse);
    connect(m_browse, &QToolButton::clicked, this, &TPathEdit::browseClicked);
    // Focus given to the whole widget lands in the text field, so callers need not reach for
    // edit().
    setFocusProxy(m_edit);
}

// The QWidget function is not virtual, so this one hides it: called through a QWidget pointer, the
// field and button would keep their old names.
void TPathEdit::setAccessibleName(const QString &name)
{
    QWidget::setAccessibleName(name);
    m_edit->setAccessibleName(name);
    m_browse->setAccessibleName(tr("Browse: %1").arg(name));
}

// A path in the home folder shows as "~/..." and may be typed so.
QString TPathEdit::text() const { return HomeExpandedPath(m_edit->text()); }
void TPathEdit::setText(const QString &text) { m_edit->setText(HomeAbbreviatedPath(text)); }

TLinkLabel::TLinkLabel(const QString &text, QWidget *parent, const QColor &colour) : QLabel(text, parent)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, colour);
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
}

void TLinkLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TLinkLabel::paintEvent(QPaintEvent *event)
{
    // The label is painted first so that the focus frame lies on top of it.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TFileList::TFileList(QWidget *parent) : QListWidget(parent), m_checkTimer(new QTimer(this))
{
    setViewMode(QListView::ListMode);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::NoContextMenu);
    setUniformItemSizes(true);
    m_checkTimer->setInterval(3000);
    connect(m_checkTimer, &QTimer::timeout, this, &TFileList::CheckFiles);
    m_checkTimer->start();
}

// Paths are compared as exact strings. The local list grows along with the widget, so repeats
// within one call are caught too: a, b, a added to an empty list gives two entries.
void TFileList::AddFiles(const QStringList &paths)
{
    static QFileIconProvider icons;
    QStringList present = Paths();
    for (const QString &path : paths) {
        if (path.isEmpty() || present.contains(path))
            continue;
        present.append(path);
        QIcon icon = icons.icon(QFileInfo(path));
        if (icon.isNull()) // a file that has gone still lines up with the others
            icon = icons.icon(QFileIconProvider::File);
        // A personal attachment shows its whole pattern: its folder may differ per contact.
        const QString shown = IsPersonalAttachment(path) ? HomeAbbreviatedPath(path) : QFileInfo(path).fileName();
        auto *item = new QListWidgetItem(icon, shown, this);
        // The full path is kept here because the visible text may be the bare file name, which two
        // folders can share.
        item->setData(Qt::UserRole, path);
        item->setToolTip(HomeAbbreviatedPath(path));
    }
    CheckFiles();
}

int TFileList::RowHeight()
{
    if (count() > 0)
        return sizeHintForRow(0);
    // Measured on an entry like the real ones, which the style may pad.
    static QFileIconProvider icons;
    addItem(new QListWidgetItem(icons.icon(QFileIconProvider::File), QStringLiteral("Xy.pdf")));
    const int height = sizeHintForRow(0);
    // takeItem hands the entry over to the caller, so it must be deleted here; the list is empty
    // again afterwards.
    delete takeItem(0);
    return height;
}

// Removing an entry shifts the rows below it, so the loop ends after one. With rows 1 and 3
// selected, the first call takes row 1 and the other entry moves up to row 2 for the next call.
bool TFileList::RemoveFirstSelected()
{
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            delete takeItem(i);
            return true;
        }
    }
    return false;
}

QStringList TFileList::Paths() const
{
    QStringList paths;
    for (int i = 0; i < count(); ++i)
        paths.append(item(i)->data(Qt::UserRole).toString());
    return paths;
}

void TFileList::CheckFiles()
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *it = item(i);
        const QString path = it->data(Qt::UserRole).toString();
        const bool personal = IsPersonalAttachment(path);
        // A personal attachment is a pattern, not one file, so it counts as present without a look
        // at the disk. A folder counts as missing.
        const bool exists = personal || QFileInfo(path).isFile();
        // Starting from the list's own font and colour each time clears the mark once a file is
        // back.
        QFont f = font();
        f.setStrikeOut(!exists);
        it->setFont(f);
        it->setForeground(exists ? palette().color(QPalette::Text) : QColor(160, 0, 0));
        const QString shown = HomeAbbreviatedPath(path);
        it->setToolTip(personal ? shown + tr(" (a file per contact)") : exists ? shown : shown + tr(" (file not found)"));
    }
}
