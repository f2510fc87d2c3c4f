/*
 * Lets the user build a search filter as a stack of rows, each made of a column, an operator and
 * one or two values. SetItems passes in the column names; ItemsChanged refills the rows there are
 * and asks for a first one if there is none. GetSelection turns each row into its join prefix plus
 * a clause, and GetConditionText joins those lines into one condition. A column picked by the user
 * is reported through FOnChange.
 */
#include "ui/uSearchEditPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

const char *const kNoDatasource = QT_TRANSLATE_NOOP("TSearchEditPanel", "No datasource assigned");
constexpr int kGap = 4;

} // namespace

TEditPanel::TEditPanel(TSearchEditPanel *owner, const TSearchOps &ops, const TOnChangeEvent &onChange)
    : QWidget(owner), FOnChange(onChange)
{
    setObjectName(QStringLiteral("EditPanel"));

    lblPnlCondition = new QLabel(QStringLiteral("      "), this);
    lblPnlCondition->setObjectName(QStringLiteral("lblPnlCondition"));
    QFont small = lblPnlCondition->font();
    small.setPointSize(8);
    lblPnlCondition->setFont(small);

    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbField->setAccessibleName(tr("Filter column"));
    cmbField->setEditable(false);
    cmbField->resize(180, cmbField->sizeHint().height());

    cmbOperator = new QComboBox(this);
    cmbOperator->setObjectName(QStringLiteral("cmbOperator"));
    cmbOperator->setAccessibleName(tr("Filter condition"));
    // The condition keeps the operator's English name; the box shows it translated.
    for (const QString &name : SearchOpNames(ops))
        cmbOperator->addItem(tr(name.toUtf8().constData()), name);
    cmbOperator->setCurrentIndex(cmbOperator->count() > 0 ? 0 : -1);
    cmbOperator->resize(95, cmbOperator->sizeHint().height());

    txtCriteriaA = new QLineEdit(this);
    txtCriteriaA->setObjectName(QStringLiteral("txtCriteriaA"));
    txtCriteriaA->setAccessibleName(tr("Filter value"));
    txtCriteriaA->resize(160, txtCriteriaA->sizeHint().height());

    lblAnd = new QLabel(tr("and"), this);
    lblAnd->setObjectName(QStringLiteral("lblAnd"));
    lblAnd->setAlignment(Qt::AlignCenter);
    lblAnd->setEnabled(false);

    txtCriteriaB = new QLineEdit(this);
    txtCriteriaB->setObjectName(QStringLiteral("txtCriteriaB"));
    txtCriteriaB->setAccessibleName(tr("Upper filter value"));
    txtCriteriaB->resize(160, txtCriteriaB->sizeHint().height());

    setTabOrder(cmbField, cmbOperator);
    setTabOrder(cmbOperator, txtCriteriaA);
    setTabOrder(txtCriteriaA, txtCriteriaB);

    // currentIndexChanged also fires when code changes the index, hence the signal blockers
    // wherever the panel fills this box.
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this] {
        if (FOnChange)
            FOnChange(cmbField);
    });
    connect(cmbOperator, &QComboBox::currentIndexChanged, this, &TEditPanel::cmbOperatorOnChange);
    // The operators were added before the connection above, so the first state of the second value
    // box has to be set by hand.
    cmbOperatorOnChange();

    resize(owner->width(), RowHeight);
    MyResize();
}

void TEditPanel::SetPanelCondition(TPanelCondition join)
{
    switch (join) {
    case pcNONE:
    case pcAND:
    case pcOR:
    case pcANDNOT:
        FPanelCondition = join;
        lblPnlCondition->setText(tr(PanelConditionCaption(join).toUtf8().constData()));
        lblPnlCondition->adjustSize();
        break;
    }
}

// The second value is handed over whatever the operator is, even while its box is off. With no
// operator chosen the name is an empty string.
QString TEditPanel::GetCondition() const
{
    return FilterClauseText(cmbField->currentText(), cmbOperator->currentData().toString(), txtCriteriaA->text(),
                            txtCriteriaB->text());
}

void TEditPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    MyResize();
}

// For a width of 700, a label 30 wide, an operator hint of 110 and "and" at its minimum of 27: x
// starts at 2 + 30 + 4 = 36, opWidth is max(140, 110) = 140, so w = (700 - 36 - 140 - 27 - 16) / 3
// = 160 and the last box ends at 699. In a very narrow row w stops at 40 and the boxes run past
// the right edge.
void TEditPanel::MyResize()
{
    lblPnlCondition->move(2, 8);
    lblPnlCondition->adjustSize();
    int x = lblPnlCondition->geometry().right() + 1 + kGap;
    // The operator box is never narrower than its longest operator, nor
    // "and" than itself; the three other boxes share what is left.
    const int andWidth = std::max(27, lblAnd->sizeHint().width());
    const int opWidth = std::max(width() / 5, cmbOperator->sizeHint().width());
    const int w = std::max(40, (width() - x - opWidth - andWidth - 4 * kGap) / 3);
    cmbField->setGeometry(x, 3, w, cmbField->height());
    x += w + kGap;
    cmbOperator->setGeometry(x, 3, opWidth, cmbOperator->height());
    x += opWidth + kGap;
    txtCriteriaA->setGeometry(x, 3, w, txtCriteriaA->height());
    x += w + kGap;
    lblAnd->setGeometry(x, 4, andWidth, txtCriteriaA->height() - 2);
    x += andWidth + kGap;
    txtCriteriaB->setGeometry(x, 3, w, txtCriteriaB->height());
}

void TEditPanel::cmbOperatorOnChange()
{
    const bool between = cmbOperator->currentData().toString() == QLatin1String("between");
    txtCriteriaB->setEnabled(between);
    lblAnd->setEnabled(between);
    // The box shows plainly that it takes no value while it is off.
    QPalette pal = txtCriteriaB->palette();
    const QPalette app = palette();
    // The colours come from the row's palette, as the box's own Base may have been overwritten by
    // an earlier call. All three groups are set because a disabled box is drawn with the Disabled
    // one.
    const QColor base = between ? app.color(QPalette::Active, QPalette::Base)
                                : app.color(QPalette::Active, QPalette::Button);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::Base, base);
    txtCriteriaB->setPalette(pal);
}

TSearchEditPanel::TSearchEditPanel(QWidget *owner) : QWidget(owner), FCaption(tr(kNoDatasource))
{
    setObjectName(QStringLiteral("SearchEditPanel"));
    setAutoFillBackground(false);
}

void TSearchEditPanel::SetItems(const QStringList &items)
{
    FItems = items;
    ItemsChanged();
}

void TSearchEditPanel::ItemsChanged()
{
    for (TEditPanel *row : std::as_const(FEditPanels)) {
        const QSignalBlocker quiet(row->cmbField);
        row->cmbField->clear();
        row->cmbField->addItems(FItems);
        row->cmbField->setCurrentIndex(-1);
    }
    if (FEditPanels.isEmpty())
        AddEditPanel(pcNONE);
    SetCaption(FEditPanels.isEmpty() ? tr(kNoDatasource) : QString());
}

void TSearchEditPanel::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TSearchEditPanel::AddEditPanel(TPanelCondition join)
{
    if (EditPanels() >= FMaxEditPanels)
        return;
    auto *row = new TEditPanel(this, FSearchOps, FOnChange);
    {
        // Adding items to an empty box selects the first one and signals it; the blocker hides
        // that, and -1 leaves the column for the user to choose.
        const QSignalBlocker quiet(row->cmbField);
        row->cmbField->addItems(FItems);
        row->cmbField->setCurrentIndex(-1);
    }
    row->SetPanelCondition(join);
    FEditPanels.append(row);
    row->setGeometry(0, (EditPanels() - 1) * TEditPanel::RowHeight, width(), TEditPanel::RowHeight);
    row->show();
    fitHeight();
}

// Deletes the last row at once, so it must not run from a signal of that row's own widgets. The
// first row stays.
void TSearchEditPanel::RemoveEditPanel()
{
    if (EditPanels() <= 1)
        return;
    delete FEditPanels.takeLast();
    fitHeight();
}

void TSearchEditPanel::Reset()
{
    if (FEditPanels.isEmpty())
        return;
    while (EditPanels() > 1)
        RemoveEditPanel();
    TEditPanel *row = FEditPanels.first();
    {
        // OnChange reports what the user picks, not what the program sets.
        const QSignalBlocker quiet(row->cmbField);
        row->cmbField->setCurrentIndex(row->cmbField->count() > 0 ? 0 : -1);
    }
    // Signals stay on here so that cmbOperatorOnChange brings the second value box in line.
    row->cmbOperator->setCurrentIndex(row->cmbOperator->count() > 0 ? 0 : -1);
    row->txtCriteriaA->clear();
    row->txtCriteriaB->clear();
}

int TSearchEditPanel::GetSelection(QStringList *lines) const
{
    if (!lines)
        return -1;
    lines->clear();
    for (const TEditPanel *row : FEditPanels)
        lines->append(PanelConditionPrefix(row->PanelCondition()) + row->GetCondition());
    return EditPanels();
}

// True when a row has a value but no column. A first value of blanks only counts as empty, and the
// second value is not looked at.
bool TSearchEditPanel::FieldMissing() const
{
    for (const TEditPanel *row : FEditPanels)
        if (row->cmbField->currentIndex() < 0 && !row->txtCriteriaA->text().trimmed().isEmpty())
            return true;
    return false;
}

QString TSearchEditPanel::GetConditionText() const
{
    QStringList lines;
    GetSelection(&lines);
    return JoinConditionLines(lines);
}

// Going from three rows to two lowers the minimum but leaves the current height; only a layout or
// a later resize shrinks it.
void TSearchEditPanel::fitHeight()
{
    // Room for every row; a layout that holds the builder may give it more.
    setMinimumHeight(PanelHeight());
    if (height() < PanelHeight())
        resize(width(), PanelHeight());
    updateGeometry();
}

void TSearchEditPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (TEditPanel *row : std::as_const(FEditPanels))
        row->resize(width(), TEditPanel::RowHeight);
}

// The caption stands in for the rows and is drawn only while there are none.
void TSearchEditPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (FCaption.isEmpty() || !FEditPanels.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, FCaption);
}
