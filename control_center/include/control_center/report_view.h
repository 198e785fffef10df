#pragma once

#include <QTreeView>

namespace datelark {

class ReportListModel;

// A report list of the main window: rows over a ReportListModel, several rows selectable, column
// headers that sort, and the keys of the events and groups pages: Insert adds, Space edits,
// Delete deletes, Ctrl+A selects every row.
class ReportView final : public QTreeView {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    ReportListModel* reportModel() const;
    // Positions of the selected rows, top to bottom.
    QList<int> selectedPositions() const;
    bool hasSelectedRow() const;
    // Makes the row at position the only selected and current one (none when out of range).
    void selectPosition(int position);
    // The SMS list keeps Space for its check boxes and has no Insert or Delete.
    void setEditingKeys(bool on) { m_editingKeys = on; }

signals:
    void insertPressed();
    void spacePressed();
    void deletePressed();
    // A row was clicked or the selection changed some other way.
    void selectionChangedByUser();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    bool m_editingKeys = true;
};

}  // namespace datelark
