#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace datelark {

// One entry of the main window's navigation pane: a picture and a caption on a panel. A button,
// so that the keyboard, screen readers and the desktop's accessibility interface can press it.
// Its tag is the index of the page it shows. The current entry has a flat rounded blue frame and
// blue text; the others navy text and no frame; the mouse over an entry turns it blue.
class NavigationEntry final : public QAbstractButton {
    Q_OBJECT
public:
    NavigationEntry(const QString& caption, const QPixmap& picture, int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    bool isHot() const { return m_hot; }
    // The caption's colour as drawn now.
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    int m_tag = 0;
    bool m_current = false;
    bool m_hot = false;
};

}  // namespace datelark
