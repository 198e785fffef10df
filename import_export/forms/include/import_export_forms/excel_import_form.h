#pragma once

#include "import_export/excel_doc.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QSpinBox;
class QTabBar;
class QTableWidget;

namespace datelark {
class ImportExportHost;
namespace look {
class FlatButton;
class FooterStrip;
class GroupBox;
class SideStrip;
class Panel;
}  // namespace look
}  // namespace datelark

// The preview of the workbook being imported and the list of its non-empty columns, kept for the
// tab control's handler and the reading (one import dialog at a time).
extern std::unique_ptr<TExcelDoc> ExcelDoc;
extern QStringList NEColumns;

// "Импорт данных из Excel": the first rows and columns of each worksheet, the choice of the date,
// event, e-mail and phone columns, the rows to skip and the group that receives the events.
class TExcelImportForm final : public QDialog {
    Q_OBJECT
public:
    explicit TExcelImportForm(datelark::ImportExportHost& host, QWidget* parent = nullptr);
    ~TExcelImportForm() override;

    datelark::look::SideStrip* LeftStrip = nullptr;
    datelark::look::Panel* HintPanel = nullptr;
    QLabel* HintLabel = nullptr;
    datelark::look::GroupBox* RzGroupBox1 = nullptr;  // " Фрагмент импортируемого файла: "
    QTabBar* RzTabControl1 = nullptr;
    QTableWidget* RzListView1 = nullptr;
    datelark::look::GroupBox* RzGroupBox2 = nullptr;  // " Выбор столбцов для импортирования: "
    QComboBox* RzComboBox1 = nullptr;  // date
    QComboBox* RzComboBox3 = nullptr;  // event
    QComboBox* RzComboBox2 = nullptr;  // e-mail
    QComboBox* RzComboBox4 = nullptr;  // phone
    QSpinBox* RzNumericEdit1 = nullptr;
    datelark::look::GroupBox* RzGroupBox3 = nullptr;  // the group
    QComboBox* RzImageComboBox1 = nullptr;
    datelark::look::FooterStrip* RzGroupBox4 = nullptr;
    QLabel* RzLabel1 = nullptr;
    datelark::look::FlatButton* RzButton2 = nullptr;  // "Отмена"
    datelark::look::FlatButton* RzButton1 = nullptr;  // "Готово"

    TExcelUClass ExcelUClass;
    // The last reading's result (shown, then the dialog closes).
    int ImportedCount = -1;

    int GetListOfNEColumns();

public slots:
    void FormCreate();
    void FormActivate();
    void TabControlClick();
    void RzComboBox1Change();
    void RzComboBox2Change(QComboBox* Sender);
    void RzButton1Click();
    void RzButton2Click();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void markBox(QComboBox* box, bool chosen);
    void updateReady();

    datelark::ImportExportHost& m_host;
    bool m_activated = false;
    bool m_closed = false;
};
