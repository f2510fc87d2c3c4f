#pragma once

#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

class QLineEdit;
class QTimer;
class QToolButton;

// A path edit with a browse button. The window decides what browsing does.
class TPathEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TPathEdit(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *browseButton() const { return m_browse; }
    // What a screen reader says for the field and its browse button.
    void setAccessibleName(const QString &name);

signals:
    void browseClicked();

private:
    QLineEdit *m_edit;
    QToolButton *m_browse;
};

// An underlined text with a hand cursor that acts on click.
class TLinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLinkLabel(const QString &text, QWidget *parent = nullptr, const QColor &colour = QColor(0, 0, 192));

signals:
    void clicked();

protected:
    // Reached with Tab like a button, and pressed with Enter or Space.
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// Files with their type's icon, each path at most once. A timer marks the
// entries whose file has gone, so the user sees it before sending.
class TFileList : public QListWidget
{
    Q_OBJECT
public:
    explicit TFileList(QWidget *parent = nullptr);

    // Appends the paths not yet present, in the given order.
    void AddFiles(const QStringList &paths);
    // Removes the first selected entry in list order; false when none is selected.
    bool RemoveFirstSelected();
    QStringList Paths() const;
    // The height of one entry in the list's font, icon included.
    int RowHeight();
    // Marks missing files now instead of at the next tick.
    void CheckFiles();

private:
    QTimer *m_checkTimer;
};
