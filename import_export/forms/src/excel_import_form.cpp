/*
 * Lets the user preview a workbook and map its columns before the events are read. Construction
 * builds the widgets and calls FormCreate, which resets the global ExcelDoc, NEColumns and the
 * Excel connection flags. The caller then loads a file into ExcelDoc and runs the dialog. Its
 * first show calls FormActivate, which fills the sheet tabs and the four column boxes from
 * NEColumns. Picking a column recolours its box and enables Ready once both the date and the event
 * columns are set; Ready reads the rows into Events, reports and closes. Every closing path goes
 * through FormClose, which does its work once.
 */
#include "import_export_forms/excel_import_form.h"

#include "dialogs/application_info.h"
#include "dialogs/message_box.h"
#include "import_export/excel_import.h"
#include "import_export_forms/import_dialog_frame.h"
#include "import_export_forms/import_export_host.h"
#include "look/colors.h"
#include "look/flat_button.h"
#include "look/fonts.h"
#include "look/group_box.h"
#include "look/panel.h"
#include "look/pictures.h"
#include "look/strips.h"
#include "model/events.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace datelark;
using namespace datelark::look;

// Global so that the import command can load the file into the document this dialog created.
// FormCreate replaces it each time a dialog is built.
std::unique_ptr<TExcelDoc> ExcelDoc;
QStringList NEColumns;

namespace {

// Item 0 of every column box. An index N above 0 means NEColumns[N-1].
const QString kNoColumn = QStringLiteral("столбец не указан");
constexpr int kPreviewColumnWidth = 100;

QColor red()
{
    return toQColor(kRed);
}

QComboBox* makeColumnBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(caption);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

FlatButton* makeFooterButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new FlatButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(faceFont(Face::Verdana, 10));
    button->setHighlightColor(toQColor(kGreen));
    button->setMinimumWidth(110);
    button->setFixedHeight(26);
    return button;
}

// Sets the frame and text colour through a style sheet; a focused box draws its frame two pixels
// wide. The frame colour is also stored as the box's frameColor property.
void paintBox(QComboBox* box, const QColor& frame, const QColor& text)
{
    box->setStyleSheet(QStringLiteral("QComboBox { border: 1px solid %1; color: %2; padding: 1px 4px; background: white; }"
                                      "QComboBox:focus { border: 2px solid %1; }")
                           .arg(frame.name(), text.name()));
    box->setProperty("frameColor", frame.name());
}

}  // namespace

TExcelImportForm::TExcelImportForm(ImportExportHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_host(host)
{
    setObjectName(QStringLiteral("ExcelImportForm"));
    const ImportDialogFrame frame = buildImportDialogFrame(this, QStringLiteral("Импорт данных из Excel"), QSize(519, 477));
    LeftStrip = frame.strip;
    QWidget* body = frame.body;
    QVBoxLayout* column = frame.column;

    HintPanel = new Panel(body);
    HintPanel->setObjectName(QStringLiteral("HintPanel"));
    HintPanel->setBorder(Panel::Border::Grooved);
    auto* hintLayout = new QVBoxLayout(HintPanel);
    hintLayout->setContentsMargins(6, 3, 6, 3);
    HintLabel = new QLabel(QStringLiteral("Просмотрите структуру указанного файла и отметте колонки, а также возможные "
                                          "ограничения (отступ строк с начала столбца) для импорта."),
                           HintPanel);
    HintLabel->setObjectName(QStringLiteral("HintLabel"));
    HintLabel->setWordWrap(true);
    hintLayout->addWidget(HintLabel);
    column->addWidget(HintPanel);

    RzGroupBox1 = new GroupBox(QStringLiteral(" Фрагмент импортируемого файла: "), body);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* preview = new QVBoxLayout(RzGroupBox1);
    preview->setContentsMargins(6, 14, 6, 4);
    preview->setSpacing(0);
    RzListView1 = new QTableWidget(RzGroupBox1);
    RzListView1->setObjectName(QStringLiteral("RzListView1"));
    RzListView1->setAccessibleName(QStringLiteral("Фрагмент импортируемого файла"));
    RzListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzListView1->setShowGrid(true);
    RzListView1->verticalHeader()->hide();
    RzListView1->verticalHeader()->setDefaultSectionSize(16);
    RzListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    preview->addWidget(RzListView1, 1);
    RzTabControl1 = new QTabBar(RzGroupBox1);
    RzTabControl1->setObjectName(QStringLiteral("RzTabControl1"));
    RzTabControl1->setAccessibleName(QStringLiteral("Листы книги"));
    RzTabControl1->setShape(QTabBar::RoundedSouth);
    RzTabControl1->setDrawBase(false);
    RzTabControl1->setExpanding(false);
    preview->addWidget(RzTabControl1);
    column->addWidget(RzGroupBox1, 1);

    RzGroupBox2 = new GroupBox(QStringLiteral(" Выбор столбцов для импортирования: "), body);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    auto* choices = new QGridLayout(RzGroupBox2);
    choices->setContentsMargins(6, 12, 6, 4);
    choices->setHorizontalSpacing(6);
    choices->setVerticalSpacing(1);
    RzComboBox1 = makeColumnBox(RzGroupBox2, "RzComboBox1", QStringLiteral("Дата*:"));
    RzComboBox3 = makeColumnBox(RzGroupBox2, "RzComboBox3", QStringLiteral("Событие*:"));
    RzComboBox2 = makeColumnBox(RzGroupBox2, "RzComboBox2", QStringLiteral("E-Mail:"));
    RzComboBox4 = makeColumnBox(RzGroupBox2, "RzComboBox4", QStringLiteral("Телефон:"));
    // Captions above their boxes: the boxes get the width their "Лист: … Столбец (колонка): …"
    // items need.
    const struct {
        const char* caption;
        QComboBox* box;
        int row;
        int col;
        std::uint32_t colour;
    } places[] = {{"Дата*:", RzComboBox1, 0, 0, kRed}, {"E-Mail:", RzComboBox2, 0, 1, kNavy},
                  {"Событие*:", RzComboBox3, 2, 0, kRed}, {"Телефон:", RzComboBox4, 2, 1, kNavy}};
    // Red captions mark the required date and event columns, navy the optional e-mail and phone
    // ones. Captions take grid rows 0 and 2 and their boxes the rows below, which leaves row 4 for
    // the skip row.
    for (const auto& p : places) {
        auto* label = new QLabel(QString::fromUtf8(p.caption), RzGroupBox2);
        label->setBuddy(p.box);
        QPalette captionColour = label->palette();
        captionColour.setColor(QPalette::WindowText, toQColor(p.colour));
        label->setPalette(captionColour);
        choices->addWidget(label, p.row, p.col);
        choices->addWidget(p.box, p.row + 1, p.col);
    }
    choices->setColumnStretch(0, 1);
    choices->setColumnStretch(1, 1);
    auto* skipRow = new QHBoxLayout;
    skipRow->addWidget(new QLabel(QStringLiteral(" Отступить "), RzGroupBox2));
    RzNumericEdit1 = new QSpinBox(RzGroupBox2);
    RzNumericEdit1->setObjectName(QStringLiteral("RzNumericEdit1"));
    RzNumericEdit1->setAccessibleName(QStringLiteral("Отступить строк с начала столбцов"));
    // The number of leading rows to skip; RzButton1Click passes it to readExcelRows unchanged.
    RzNumericEdit1->setRange(0, 999999);
    RzNumericEdit1->setFixedWidth(70);
    skipRow->addWidget(RzNumericEdit1);
    skipRow->addWidget(new QLabel(QStringLiteral(" строк с начала столбцов"), RzGroupBox2));
    skipRow->addStretch(1);
    choices->addLayout(skipRow, 4, 0, 1, 2);
    column->addWidget(RzGroupBox2);

    RzGroupBox3 = new GroupBox(QStringLiteral(" Выбор группы для вставки импортируемых данных*: "), body);
    RzGroupBox3->setObjectName(QStringLiteral("RzGroupBox3"));
    auto* groupRow = new QHBoxLayout(RzGroupBox3);
    groupRow->setContentsMargins(6, 14, 6, 4);
    RzImageComboBox1 = new QComboBox(RzGroupBox3);
    RzImageComboBox1->setObjectName(QStringLiteral("RzImageComboBox1"));
    RzImageComboBox1->setAccessibleName(QStringLiteral("Группа для вставки импортируемых данных"));
    groupRow->addWidget(RzImageComboBox1, 1);
    column->addWidget(RzGroupBox3);

    RzGroupBox4 = new FooterStrip(body);
    RzGroupBox4->setObjectName(QStringLiteral("RzGroupBox4"));
    RzLabel1 = RzGroupBox4->caption();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setText(QStringLiteral(" Datelark Control Center"));
    RzButton2 = makeFooterButton(RzGroupBox4, "RzButton2", QStringLiteral("Отмена"));
    RzButton1 = makeFooterButton(RzGroupBox4, "RzButton1", QStringLiteral("Готово"));
    // Ready starts disabled. Only updateReady enables it, once the date and event boxes both point
    // at a column.
    RzButton1->setEnabled(false);
    RzGroupBox4->buttonRow()->addWidget(RzButton2);
    RzGroupBox4->buttonRow()->addWidget(RzButton1);
    column->addWidget(RzGroupBox4);

    connect(RzButton1, &QPushButton::clicked, this, &TExcelImportForm::RzButton1Click);
    connect(RzButton2, &QPushButton::clicked, this, &TExcelImportForm::RzButton2Click);
    connect(RzComboBox1, &QComboBox::activated, this, &TExcelImportForm::RzComboBox1Change);
    // The three other boxes share one handler, and the lambda passes the box itself so that
    // RzComboBox2Change knows which one changed.
    for (QComboBox* box : {RzComboBox2, RzComboBox3, RzComboBox4})
        connect(box, &QComboBox::activated, this, [this, box] { RzComboBox2Change(box); });

    // Runs last, so that every widget FormCreate touches already exists.
    FormCreate();
}

TExcelImportForm::~TExcelImportForm() = default;

void TExcelImportForm::FormCreate()
{
    RzLabel1->setText(RzLabel1->text() + u' ' + ApplicationInfo::version() + u' ');
    // A fresh document for each dialog. The import command loads the chosen file into it after
    // construction, so the form has to exist before that load.
    ExcelDoc = std::make_unique<TExcelDoc>();
    ExcelDoc->Init();
    NEColumns.clear();
    // Cleared so that FormClose acts only when something sets these flags again during this
    // dialog's life.
    ExcelConnection.Connected = false;
    ExcelConnection.StartedHere = false;
    // Connected before any tab exists. TabControlClick checks its index against ExcelDoc->Tabs,
    // which covers indices it may get while tabs are being added.
    connect(RzTabControl1, &QTabBar::currentChanged, this, &TExcelImportForm::TabControlClick);
    for (const auto& group : Groups.GroupsList)
        RzImageComboBox1->addItem(QIcon(groupIcon(group->ImageIndex)), group->GroupName);
    // These placeholder items last only until FormActivate, which clears and refills every box.
    for (QComboBox* box : {RzComboBox1, RzComboBox2, RzComboBox3, RzComboBox4}) {
        box->addItem(kNoColumn);
        markBox(box, false);
    }
    // With no group, Ready is disabled here. RzButton1Click also returns when no group is current
    // (index -1).
    if (Groups.GroupsList.empty()) {
        RzButton1->setEnabled(false);
        MMessageBox(1, 0, QStringLiteral("0=Внимание! Для импортирования контактов необходим создать группу"));
    } else {
        RzImageComboBox1->setCurrentIndex(0);
    }
}

void TExcelImportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent arrives with every show; the flag lets FormActivate run on the first one only.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TExcelImportForm::FormActivate()
{
    // Show fills the tab bar and returns the number of sheets. The explicit TabControlClick is
    // needed because setting index 0 when it is already 0 emits no currentChanged, and the preview
    // would stay empty.
    if (ExcelDoc && ExcelDoc->Show(*RzTabControl1) > 0) {
        RzTabControl1->setCurrentIndex(0);
        TabControlClick();
    }
    // NEColumns is rebuilt from ExcelUClass before the boxes are refilled from it.
    GetListOfNEColumns();
    for (QComboBox* box : {RzComboBox1, RzComboBox2, RzComboBox3, RzComboBox4}) {
        box->clear();
        box->addItem(kNoColumn);
        // Box item i+1 shows NEColumns[i] through columnChoiceText. The indices RzButton1Click
        // sends depend on this offset.
        for (const QString& entry : NEColumns)
            box->addItem(columnChoiceText(entry));
        box->setCurrentIndex(0);
        markBox(box, false);
    }
    updateReady();
}

int TExcelImportForm::GetListOfNEColumns()
{
    return listNonEmptyColumns(ExcelUClass, NEColumns);
}

void TExcelImportForm::TabControlClick()
{
    const int index = RzTabControl1->currentIndex();
    // Does nothing when no tab is current (-1) or when the bar holds more tabs than
    // ExcelDoc->Tabs.
    if (!ExcelDoc || index < 0 || index >= int(ExcelDoc->Tabs.size()))
        return;
    const TExcelTab& tab = *ExcelDoc->Tabs[std::size_t(index)];
    RzListView1->hide();
    RzListView1->clear();
    RzListView1->setColumnCount(int(tab.Columns.size()));
    // The table is as tall as the longest column, and shorter columns leave empty cells below
    // their data. For example, columns of 3, 7 and 5 cells give 7 rows.
    int rows = 0;
    for (const auto& c : tab.Columns)
        rows = std::max(rows, int(c->Data.size()));
    RzListView1->setRowCount(rows);
    for (int i = 0; i < int(tab.Columns.size()); ++i) {
        const TExcelColumn& c = *tab.Columns[std::size_t(i)];
        auto* header = new QTableWidgetItem(c.Name);
        RzListView1->setHorizontalHeaderItem(i, header);
        RzListView1->setColumnWidth(i, kPreviewColumnWidth);
        for (int j = 0; j < int(c.Data.size()); ++j) {
            auto* item = new QTableWidgetItem(c.Data[j]);
            item->setTextAlignment(Qt::AlignCenter);
            // Each cell also carries its full text as a tooltip, because every column is set to
            // kPreviewColumnWidth.
            item->setToolTip(c.Data[j]);
            RzListView1->setItem(j, i, item);
        }
    }
    RzListView1->show();
}

void TExcelImportForm::markBox(QComboBox* box, bool chosen)
{
    // Green once a column is chosen. An unchosen required box (date or event) is painted red.
    if (chosen) {
        paintBox(box, toQColor(kGreen), toQColor(kGreen));
    } else if (box == RzComboBox1 || box == RzComboBox3) {
        paintBox(box, red(), red());
    } else {
        // The e-mail and phone columns may stay unchosen.
        paintBox(box, QColor(Qt::blue), toQColor(kNavy));
    }
}

void TExcelImportForm::updateReady()
{
    // Index 0 is "столбец не указан", so the date and event boxes must both point at a real
    // column. The e-mail and phone boxes do not count.
    RzButton1->setEnabled(RzComboBox1->currentIndex() > 0 && RzComboBox3->currentIndex() > 0);
}

void TExcelImportForm::RzComboBox1Change()
{
    markBox(RzComboBox1, RzComboBox1->currentIndex() > 0);
    updateReady();
}

void TExcelImportForm::RzComboBox2Change(QComboBox* Sender)
{
    if (!Sender)
        return;
    markBox(Sender, Sender->currentIndex() > 0);
    updateReady();
}

void TExcelImportForm::RzButton1Click()
{
    // The group's position in the combo box, which follows Groups.GroupsList order; -1 when the
    // list had no groups.
    const int Gi = RzImageComboBox1->currentIndex();
    if (Gi < 0)
        return;
    // The chosen item indices as decimal strings, in the order date, e-mail, event, phone. "0"
    // means no column, and "3" means item 3, which is NEColumns[2].
    const QStringList CL = {QString::number(RzComboBox1->currentIndex()), QString::number(RzComboBox2->currentIndex()),
                            QString::number(RzComboBox3->currentIndex()), QString::number(RzComboBox4->currentIndex())};
    // A total of 0 hides the bar, so only the caption shows while the rows are read.
    m_host.showProgress(this, QStringLiteral("Загрузка данных ..."), 0);
    const ExcelImportResult result =
        readExcelRows(Events, ExcelUClass, CL, NEColumns, RzNumericEdit1->value(), Gi);
    m_host.hideProgress();
    ImportedCount = result.appended;
    MMessageBox(0, 0, excelImportReport(result));
    // Closing goes through closeEvent and FormClose; the count stays available in ImportedCount.
    close();
}

void TExcelImportForm::RzButton2Click()
{
    close();
}

void TExcelImportForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TExcelImportForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TExcelImportForm::FormClose()
{
    // closeEvent, done and the import command all call this, and one closing can reach it twice.
    // The flag keeps the cleanup to one pass.
    if (m_closed)
        return;
    m_closed = true;
    // Cancelled before reading: the workbook opened for the preview is closed unsaved.
    if (ExcelConnection.Connected && ExcelConnection.StartedHere && ExcelConnection.Application) {
        auto& workbooks = ExcelConnection.Application->workbooks();
        // Closes the first workbook until none is left. A close that fails ends the loop instead
        // of repeating it forever.
        while (workbooks.count() > 0 && workbooks.close(1)) {
        }
        ExcelConnection.QuitIfStartedHere();
    }
}
