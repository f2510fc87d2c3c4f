#pragma once

#include "lists/FilterCondition.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// Fired when a row's field box changes; the sender is that box.
using TOnChangeEvent = std::function<void(QObject *sender)>;

class TSearchEditPanel;

// One builder row: join caption, field, operator, value and, for "between",
// an upper value.
class TEditPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 34;

    TEditPanel(TSearchEditPanel *owner, const TSearchOps &ops, const TOnChangeEvent &onChange);

    TPanelCondition PanelCondition() const { return FPanelCondition; }
    void SetPanelCondition(TPanelCondition join);
    // The row's clause in the condition text; empty when the value is blank.
    QString GetCondition() const;

    QLabel *lblPnlCondition = nullptr;
    QComboBox *cmbField = nullptr;
    QComboBox *cmbOperator = nullptr;
    QLineEdit *txtCriteriaA = nullptr;
    QLabel *lblAnd = nullptr;
    QLineEdit *txtCriteriaB = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void MyResize();
    void cmbOperatorOnChange();

    TPanelCondition FPanelCondition = pcNONE;
    TOnChangeEvent FOnChange;
};

// The filter builder: rows of column, operator and value whose lines
// (GetSelection) form the job's filter condition. It has no row until its
// field names are first set, and at most MaxEditPanels rows.
class TSearchEditPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchEditPanel(QWidget *owner);

    int MaxEditPanels() const { return FMaxEditPanels; }
    void SetMaxEditPanels(int value) { FMaxEditPanels = value; }

    const QStringList &Items() const { return FItems; }
    // Refills every row's field box (its choice is lost); the first
    // assignment creates the first row.
    void SetItems(const QStringList &items);

    const TSearchOps &SearchOps() const { return FSearchOps; }
    // Applies to rows created afterwards.
    void SetSearchOps(const TSearchOps &ops) { FSearchOps = ops; }

    // Handed to each row when it is created.
    void SetOnChange(const TOnChangeEvent &onChange) { FOnChange = onChange; }

    // Drawn while the builder has no row.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

    int EditPanels() const { return int(FEditPanels.size()); }
    int PanelHeight() const { return EditPanels() * TEditPanel::RowHeight; }
    TEditPanel *EditPanel(int index) const { return FEditPanels.value(index); }

    void AddEditPanel(TPanelCondition join);
    void RemoveEditPanel();
    // Back to one row with the first field and operator and no values.
    void Reset();

    // Fills lines with one condition line per row and returns the row
    // count; -1 without a list.
    int GetSelection(QStringList *lines) const;
    // Whether a row has a value to filter by but no column chosen.
    bool FieldMissing() const;
    // The lines of GetSelection, each followed by CR LF: the job's
    // ListDataFilterCondition.
    QString GetConditionText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ItemsChanged();
    void fitHeight();

    int FMaxEditPanels = 0;
    QStringList FItems;
    QList<TEditPanel *> FEditPanels;
    TSearchOps FSearchOps;
    TOnChangeEvent FOnChange;
    QString FCaption;
};
