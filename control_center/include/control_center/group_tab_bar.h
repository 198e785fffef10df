#pragma once

#include <QTabBar>

namespace datelark {

// The group tabs of a page: one tab per group, its tag (tab data) the group's position in the
// group list. The events page's strip takes dropped event rows; the drop point goes to the window,
// which finds the tab under it.
class GroupTabBar final : public QTabBar {
    Q_OBJECT
public:
    // A tab with this tag lists events whose group no longer exists; it is no group.
    static constexpr int kNoGroupTag = -1;

    explicit GroupTabBar(QWidget* parent = nullptr);

    void setAcceptsEventRows(bool on) { setAcceptDrops(on); }
    // The tag of tab i (its group's position), kNoGroupTag for the "Без группы" tab, -2 for none.
    int tag(int i) const;
    void setTag(int i, int tag) { setTabData(i, tag); }

signals:
    void eventRowsDropped(const QPoint& position);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace datelark
