/*
 * Edits one report template in a modal window with six tabs. EditReportTemplate builds the window,
 * fills its Info and runs it; the first show event calls LoadTemplate, which copies Info into the
 * controls. Later edits go through MarkChanged, which enables the save button, and the enabled
 * state of that button is itself the record of unsaved changes. CollectTemplate works the other
 * way: it checks the pages and writes the controls back into Info, for a save, for closing with OK
 * or for a test run. loaded_ has to be false while code fills the controls, or loading would count
 * as editing.
 */
#include "reports/forms/xr_edit_form.h"

#include "common/app_exception.h"
#include "common/choice.h"
#include "common/forms/control_utils.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/sysutils.h"
#include "reports/forms/xr_chart.h"
#include "reports/forms/xr_edit_groups.h"
#include "reports/forms/xr_edit_messages.h"
#include "reports/forms/xr_edit_texts.h"
#include "reports/forms/xr_edit_tree.h"
#include "reports/report_man.h"
#include "reports/xreport.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace XREditText;

QString T(const char16_t* text) { return QString::fromUtf16(text); }

// The help contexts by page: general, texts, header, totals, chart, version.
constexpr int kHelpContexts[] = {51, 52, 53, 55, 37, 37};

}  // namespace

// Turns the throwing right check into a yes or no. An Exception gives false, while an exception of
// another type still reaches the caller. EditReportTemplate uses the answer to force the view-only
// mode, BuildVersionPage to lock the version fields.
bool ReportEditorIsAdministrator()
{
    try {
        RequireAdministratorRight();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Builds the controls and leaves them empty, because the opener fills Info after the constructor
// has returned. The tabs must be added in the order of kHelpContexts, since HelpClick uses the tab
// index as the index into that array.
TXREditForm::TXREditForm(QWidget* owner, TReportMan* man, bool viewOnly)
    : QDialog(owner), Man(man), ViewOnly(viewOnly), tableInfo_(std::make_unique<TTblInfo>()),
      queryInfo_(std::make_unique<TTblInfo>())
{
    setObjectName(QStringLiteral("XREditForm"));
    setWindowTitle(T(Caption));
    RepPage = new QTabWidget(this);
    RepPage->setObjectName(QStringLiteral("RepPage"));
    GeneralPage = new QWidget(RepPage);
    GeneralPage->setObjectName(QStringLiteral("GeneralPage"));
    Texts = new TXRTextsPage(this, RepPage);
    TextsPage = Texts;
    Header = new TXRHeaderPage(this, RepPage);
    HeaderPage = Header;
    Groups = new TXRGroupsPage(this, RepPage);
    TotalsPage = Groups;
    ChartPage = new QWidget(RepPage);
    ChartPage->setObjectName(QStringLiteral("ChartPage"));
    VersionPage = new QWidget(RepPage);
    VersionPage->setObjectName(QStringLiteral("VersionPage"));
    RepPage->addTab(GeneralPage, QStringLiteral("Общие сведения"));
    RepPage->addTab(TextsPage, QStringLiteral("Шапка / подвал"));
    RepPage->addTab(HeaderPage, QStringLiteral("Структура заголовка"));
    RepPage->addTab(TotalsPage, QStringLiteral("Итоги / субитоги"));
    RepPage->addTab(ChartPage, QStringLiteral("Диаграмма"));
    RepPage->addTab(VersionPage, QStringLiteral("Версия"));
    // Leaving the header or the groups page takes the current item or group in.
    connect(RepPage, &QTabWidget::currentChanged, this, [this](int index) {
        // currentChanged names just the page that was opened, so lastPage_ keeps the index of the
        // one being left. Going from tab 2 to tab 3 finds the header page under lastPage_ 2 and
        // stores its item, then sets lastPage_ to 3. The result is not looked at here;
        // CollectTemplate passes true instead and stops when a store fails.
        if (RepPage->widget(lastPage_) == HeaderPage && index != lastPage_) Header->StoreItem(false);
        if (RepPage->widget(lastPage_) == TotalsPage && index != lastPage_) Groups->StoreGroup(false);
        lastPage_ = index;
    });

    BuildGeneralPage();
    BuildChartPage();
    BuildVersionPage();

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default unless told otherwise, and then Enter would
        // press the focused one. With this off, OK stays the button that Enter presses.
        b->setAutoDefault(false);
        return b;
    };
    TestBtn = button("TestBtn", QStringLiteral("Тест..."));
    OkBtn = button("OkBtn", QStringLiteral("OK"));
    OkBtn->setDefault(true);
    CancelBtn = button("CancelBtn", QStringLiteral("Отменить"));
    SaveBtn = button("SaveBtn", QStringLiteral("Сохранить"));
    SaveBtn->setEnabled(false);
    HelpBtn = button("HelpBtn", QStringLiteral("Справка"));
    connect(TestBtn, &QPushButton::clicked, this, &TXREditForm::TestClick);
    connect(OkBtn, &QPushButton::clicked, this, &TXREditForm::OkClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TXREditForm::reject);
    connect(SaveBtn, &QPushButton::clicked, this, &TXREditForm::SaveClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TXREditForm::HelpClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(TestBtn);
    buttons->addStretch(1);
    for (QPushButton* b : {OkBtn, CancelBtn, SaveBtn, HelpBtn}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RepPage, 1);
    layout->addLayout(buttons);
    resize(760, 560);
}

// Defined here and not in the header because the unique_ptr members hold types that the header
// merely forward-declares; their destructors need the complete types included above.
TXREditForm::~TXREditForm() = default;

// textChanged also reports text set by code, so a value put into the box by a picker counts as a
// change just as typing does. The fills made by LoadTemplate are held back by loaded_, not by the
// choice of signal.
void TXREditForm::Watch(QLineEdit* edit)
{
    connect(edit, &QLineEdit::textChanged, this, &TXREditForm::MarkChanged);
}

void TXREditForm::BuildChartPage()
{
    auto* form = new QFormLayout;
    gcbOrdinat = new QComboBox(ChartPage);
    gcbOrdinat->setObjectName(QStringLiteral("gcbOrdinat"));
    gcbAbscis = new QComboBox(ChartPage);
    gcbAbscis->setObjectName(QStringLiteral("gcbAbscis"));
    form->addRow(QStringLiteral("Колонка отчёта по оси X"), gcbOrdinat);
    form->addRow(QStringLiteral("Колонка отчёта по оси Y"), gcbAbscis);
    ListSeries = new QListWidget(ChartPage);
    ListSeries->setObjectName(QStringLiteral("ListSeries"));
    AddSeriesBtn = new QPushButton(QStringLiteral("Добавить серию"), ChartPage);
    AddSeriesBtn->setObjectName(QStringLiteral("AddSeriesBtn"));
    DeleteSeriesBtn = new QPushButton(QStringLiteral("Удалить серию"), ChartPage);
    DeleteSeriesBtn->setObjectName(QStringLiteral("DeleteSeriesBtn"));
    ClearSeriesBtn = new QPushButton(QStringLiteral("Очистить список"), ChartPage);
    ClearSeriesBtn->setObjectName(QStringLiteral("ClearSeriesBtn"));
    auto* seriesButtons = new QVBoxLayout;
    for (QPushButton* b : {AddSeriesBtn, DeleteSeriesBtn, ClearSeriesBtn}) {
        b->setAutoDefault(false);
        seriesButtons->addWidget(b);
    }
    seriesButtons->addStretch(1);
    auto* series = new QHBoxLayout;
    series->addWidget(ListSeries, 1);
    series->addLayout(seriesButtons);
    auto* seriesBox = new QGroupBox(QStringLiteral(" Серии диаграммы "), ChartPage);
    seriesBox->setLayout(series);
    auto* captions = new QFormLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(ChartPage);
        e->setObjectName(QLatin1String(name));
        Watch(e);
        return e;
    };
    geCaption = edit("geCaption");
    geBottom = edit("geBottom");
    geLeft = edit("geLeft");
    geRight = edit("geRight");
    captions->addRow(QStringLiteral("Заголовок диаграммы"), geCaption);
    captions->addRow(QStringLiteral("Подвал диаграммы"), geBottom);
    captions->addRow(QStringLiteral("Надпись слева"), geLeft);
    captions->addRow(QStringLiteral("Надпись справа"), geRight);
    auto* page = new QVBoxLayout(ChartPage);
    page->addLayout(form);
    page->addWidget(seriesBox, 1);
    page->addLayout(captions);
    connect(gcbOrdinat, &QComboBox::currentIndexChanged, this, &TXREditForm::MarkChanged);
    connect(gcbAbscis, &QComboBox::currentIndexChanged, this, &TXREditForm::MarkChanged);
    connect(ListSeries, &QListWidget::itemChanged, this, &TXREditForm::MarkChanged);
    // Runs one operation on the series list. The operations refuse by throwing, so MarkChanged is
    // reached just when the operation went through, and the exception is shown here because it
    // must not leave a Qt slot. The explicit MarkChanged is needed since itemChanged reports
    // edited rows, not removed ones.
    auto series_op = [this](auto op) {
        try {
            op();
            MarkChanged();
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    };
    connect(AddSeriesBtn, &QPushButton::clicked, this, [this, series_op] {
        // Info is read through this at the moment of the click. Binding Info.Columns while the
        // page is built would be too early, as the opener fills Info later. The list widget and
        // Info.ChartSeriesColumns are handed over together because both describe the same series.
        series_op([this] { AddSeries(*Info.Columns, *ListSeries, *gcbAbscis, Info.ChartSeriesColumns); });
    });
    connect(DeleteSeriesBtn, &QPushButton::clicked, this,
            [this, series_op] { series_op([this] { DeleteSeries(*ListSeries, Info.ChartSeriesColumns); }); });
    connect(ClearSeriesBtn, &QPushButton::clicked, this,
            [this, series_op] { series_op([this] { ClearSeries(*ListSeries, Info.ChartSeriesColumns); }); });
}

void TXREditForm::BuildVersionPage()
{
    edVerBeg = new QLineEdit(VersionPage);
    edVerBeg->setObjectName(QStringLiteral("edVerBeg"));
    edVerEnd = new QLineEdit(VersionPage);
    edVerEnd->setObjectName(QStringLiteral("edVerEnd"));
    meOpis = new QPlainTextEdit(VersionPage);
    meOpis->setObjectName(QStringLiteral("meOpis"));
    Watch(edVerBeg);
    Watch(edVerEnd);
    connect(meOpis, &QPlainTextEdit::textChanged, this, &TXREditForm::MarkChanged);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Шаблон отчета используется, начиная с версии"), edVerBeg);
    form->addRow(QStringLiteral("Шаблон отчета более не нужен начиная с версии"), edVerEnd);
    auto* page = new QVBoxLayout(VersionPage);
    page->addLayout(form);
    page->addWidget(new QLabel(QStringLiteral("Краткая характеристика и история изменений:"), VersionPage));
    page->addWidget(meOpis, 1);
    // The version notes are the administrator's.
    const bool admin = ReportEditorIsAdministrator();
    // The element type is spelled out because the braces mix QLineEdit and QPlainTextEdit
    // pointers, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{edVerBeg, edVerEnd, meOpis}) w->setEnabled(admin);
}

void TXREditForm::MarkChanged()
{
    // loaded_ is tested first, so a signal that comes before the constructor has made SaveBtn
    // never touches that pointer. In view-only mode the button stays off, which keeps Changed
    // false and lets the window close without a question.
    if (loaded_ && !ViewOnly && !SaveBtn->isEnabled()) SaveBtn->setEnabled(true);
}

bool TXREditForm::Changed() const { return SaveBtn->isEnabled(); }

void TXREditForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again, for instance after the window was minimized. Loading a second
    // time would overwrite what the user has typed, so the work is done on the first one alone.
    if (shown_) return;
    shown_ = true;
    QApplication::restoreOverrideCursor();
    // Nothing escapes the event handler: what could not be shown is told, the rest stays.
    try {
        LoadTemplate();
    } catch (const std::exception& e) {
        // LoadTemplate may have stopped halfway with loaded_ still false. Setting it here lets
        // MarkChanged work again for the controls that were filled.
        loaded_ = true;
        ShowAppException(e);
    }
    // Comes after LoadTemplate because MakeViewOnly looks at the band lists, which are filled by
    // then, to decide which edit buttons stay on.
    if (ViewOnly) MakeViewOnly();
}

void TXREditForm::MakeViewOnly()
{
    // Text boxes become read-only instead of disabled, so their text can still be scrolled,
    // selected and copied. All push buttons are switched off first and the few that remain useful
    // are switched on again afterwards, so the order of these steps matters.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->setReadOnly(true);
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>()) e->setReadOnly(true);
    for (QComboBox* c : findChildren<QComboBox*>()) c->setEnabled(false);
    for (QCheckBox* c : findChildren<QCheckBox*>()) c->setEnabled(false);
    for (QRadioButton* r : findChildren<QRadioButton*>()) r->setEnabled(false);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setEnabled(false);
    HelpBtn->setEnabled(true);
    CancelBtn->setEnabled(true);
    Texts->MakeViewOnly();
    // The band lines open to be looked at.
    for (const auto& band : Groups->Bands) band.EditBtn->setEnabled(band.List->count() > 0);
}

void TXREditForm::FillChartColumns()
{
    // Builds one name per report column, in column order, so that a combo index equals a column
    // index. The name is the header item's description, else its caption, else the prefix with the
    // index; a column without a header item at index 3 gets the prefix followed by 3.
    QStringList names;
    for (int i = 0; i < Info.Columns->Count(); ++i) {
        const TXRColumn* column = Info.Columns->Items(i);
        const TXRHeaderItem* item = column->Item;
        QString name;
        if (item && !item->Description.trimmed().isEmpty()) name = item->Description;
        else if (item && !item->CaptionText.trimmed().isEmpty()) name = item->CaptionText;
        else name = T(ColumnPrefix) + QString::number(i);
        names << name;
    }
    for (QComboBox* combo : {gcbOrdinat, gcbAbscis}) {
        combo->clear();
        combo->addItems(names);
    }
    // Names may repeat, so the stored index wins as long as the text at that index still matches.
    // With the same name at 2 and 5 and a stored index of 5, column 5 is chosen, while findText
    // alone would give 2. If columns have moved, the text decides; if the name is gone, findText
    // returns -1 and nothing is selected.
    auto show = [](QComboBox* combo, const QString& text, int index) {
        if (index >= 0 && index < combo->count() && combo->itemText(index) == text) combo->setCurrentIndex(index);
        else combo->setCurrentIndex(combo->findText(text));
    };
    show(gcbOrdinat, Info.ChartXColumn, Info.ChartXIndex);
    show(gcbAbscis, Info.ChartYColumn, Info.ChartYIndex);
}

void TXREditForm::LoadTemplate()
{
    // From here to the line that sets it back, every setter below fires change signals that
    // MarkChanged has to ignore.
    loaded_ = false;
    RepAliasEdit->setText(Info.Alias);
    RepCaptionEdit->setText(Info.Caption);
    if (Info.TfAlias.trimmed().isEmpty()) TfAliasEdit->clear();
    else TfAliasEdit->setText(TfBoxText(Info.TfAlias));
    setWindowTitle(T(CaptionPrefix) + Info.Caption + (ViewOnly ? T(ViewOnlySuffix) : QString()));
    ShowDataSource();
    edVerBeg->setText(Info.VersionFrom);
    edVerEnd->setText(Info.VersionTo);
    meOpis->setPlainText(Info.History);
    FillChartColumns();
    geCaption->setText(Info.ChartCaption);
    geBottom->setText(Info.ChartBottom);
    geLeft->setText(Info.ChartLeft);
    geRight->setText(Info.ChartRight);
    ListSeries->clear();
    for (const QString& text : Info.ChartSeries) {
        auto* row = new QListWidgetItem(text, ListSeries);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    // The report-level total lines are edited as the first group, which is never stored.
    if (!Info.TotalLines.empty() && Info.Groups->IndexOf(T(SpecialGroupId)) < 0) {
        // Puts copies of the report-level lines into a group at index 0, so the groups page can
        // edit them like the others. This must precede Groups->Fill, which shows the groups.
        // CollectTemplate copies the lines back into TotalLines.
        TXRGroup* special = Info.Groups->Insert(0);
        special->Id = T(SpecialGroupId);
        special->Name = T(SpecialGroupName);
        for (const auto& line : Info.TotalLines) special->AddLine()->Assign(*line);
    }
    Texts->ShowBandTexts();
    Header->BuildTree();
    Groups->Fill();
    loaded_ = true;
    // A new template counts as changed from the start, so OK saves it even when nothing was typed,
    // and cancelling asks first.
    SaveBtn->setEnabled(Info.IsNew && !ViewOnly);
    RepPage->setCurrentWidget(GeneralPage);
    RepAliasEdit->setFocus();
}

bool TXREditForm::CheckAlias()
{
    // The alias must not be blank and must differ from the other entries of the manager without
    // regard to case: "Sales" collides with "sales". The entry being edited is skipped by its
    // address, otherwise a template could not keep its own alias.
    const QString alias = RepAliasEdit->text().trimmed();
    auto fail = [this] {
        RepPage->setCurrentWidget(GeneralPage);
        RepAliasEdit->setFocus();
        return false;
    };
    if (alias.isEmpty()) {
        // The page and the focus are set before the message box opens, so the user sees the field
        // in question behind the message and is back in it afterwards.
        fail();
        ErrorBox(T(ErrorCaption), T(NoAlias));
        return false;
    }
    if (Man) {
        for (const auto& item : Man->GetItems()) {
            if (item.get() == Info.Item) continue;
            if (item->Alias.compare(alias, Qt::CaseInsensitive) == 0) {
                fail();
                InfoBox(T(MessageCaption), T(AliasTaken).replace(QLatin1String("%s"), alias));
                return false;
            }
        }
    }
    return true;
}

bool TXREditForm::CollectTemplate(bool write)
{
    // The checks that can refuse run first and bring their own page forward, so a refusal here
    // leaves the general, version and chart values in Info as they were. The steps after them copy
    // without a check.
    if (!CheckAlias()) return false;
    if (!Header->StoreItem(true) || !Groups->StoreGroup(true)) return false;
    Texts->StoreBandTexts();
    StoreGeneral();
    Info.VersionFrom = edVerBeg->text().trimmed();
    Info.VersionTo = edVerEnd->text().trimmed();
    Info.History = meOpis->toPlainText().trimmed();
    Info.Author = NetUserName();
    Info.SavedAt = DateTimeToStr(Now());
    Info.ChartXColumn = gcbOrdinat->currentText();
    Info.ChartXIndex = gcbOrdinat->currentIndex();
    Info.ChartYColumn = gcbAbscis->currentText();
    Info.ChartYIndex = gcbAbscis->currentIndex();
    Info.ChartCaption = geCaption->text();
    Info.ChartBottom = geBottom->text();
    Info.ChartLeft = geLeft->text();
    Info.ChartRight = geRight->text();
    Info.ChartSeries.clear();
    for (int i = 0; i < ListSeries->count(); ++i) Info.ChartSeries << ListSeries->item(i)->text();
    const int special = Info.Groups->IndexOf(T(SpecialGroupId));
    if (special >= 0) {
        // Moves the edited lines of the special group back to where the report keeps them. The old
        // lines are dropped first, otherwise each test or save would add them once more.
        Info.TotalLines.clear();
        for (const auto& line : Info.Groups->Items(special)->Lines) Info.AddTotalLine()->Assign(*line);
    }
    // The test run stops here: Info is up to date, but nothing is written and the save button
    // keeps its state, so the changes still count as unsaved.
    if (!write) return true;
    // Only the administrator writes templates: they carry formulas and query aliases that run
    // with the login of whoever forms the report.
    if (ViewOnly) return false;
    try {
        // The special group is taken out of a copy, because the groups page goes on working with
        // the one in Info after "Сохранить".
        TXRInfo copy;
        copy.Assign(Info);
        const int copied = copy.Groups->IndexOf(T(SpecialGroupId));
        if (copied >= 0) copy.Groups->Delete(copied);
        Man->SaveReport(copy);
        // Takes over the entry that the saved copy points to. CheckAlias compares with this
        // pointer, so the next save does not mistake the template's own entry for a duplicate.
        Info.Item = copy.Item;
        Info.IsNew = 0;
    } catch (const std::exception& e) {
        ShowAppException(e);
        // The save button stays enabled on this path, so the edits still count as unsaved and the
        // window does not close.
        return false;
    }
    SaveBtn->setEnabled(false);
    return true;
}

bool TXREditForm::AskSaveChanges()
{
    // Yes allows closing only if the save succeeded, No drops the changes, and Cancel keeps the
    // window open. An unchanged window gets no question.
    if (!Changed()) return true;
    const int answer = GetPrompts().Message(TMsgKind::Confirmation, T(Attention), T(SaveChanges),
                                            mbYes | mbNo | mbCancel, mrYes);
    if (answer == mrYes) return CollectTemplate(true);
    return answer == mrNo;
}

void TXREditForm::reject()
{
    if (AskSaveChanges()) done(QDialog::Rejected);
}

void TXREditForm::OkClick()
{
    if (Changed() && !CollectTemplate(true)) return;
    accept();
}

void TXREditForm::SaveClick()
{
    if (Changed()) CollectTemplate(true);
}

void TXREditForm::TestClick()
{
    if (!CollectTemplate(false)) return;
    try {
        // The report is held in a member, so it outlives this handler; the one from the previous
        // test is destroyed when the new one replaces it.
        testReport_ = std::make_unique<TXReport>();
        testReport_->SetInfo(Info);
        testReport_->Caption = RepCaptionEdit->text();
        const int special = testReport_->Info->Groups->IndexOf(T(SpecialGroupId));
        if (special >= 0) {
            // The special group exists for the editor alone and its lines are already in
            // TotalLines, so it is removed from the report's own description. ApplyInfo is called
            // again since the description changed after SetInfo.
            testReport_->Info->Groups->Delete(special);
            testReport_->ApplyInfo();
        }
        if (!testReport_->Build()) return;
        if (Info.SourceKind == 2) testReport_->ShowView(this);
        else testReport_->Show(this);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TXREditForm::HelpClick()
{
    const int page = RepPage->currentIndex();
    // currentIndex is -1 when there is no current tab; that case and an index past the table fall
    // back to the first context.
    ShowHelp(kHelpContexts[page >= 0 && page < 6 ? page : 0], T(HelpFile));
}

// --- opening ---

bool EditReportTemplate(TReportMan& man, TXRItem* item, bool viewOnly, const TXRInfo* source)
{
    // Changing a template is the administrator's: the others look at it.
    if (!ReportEditorIsAdministrator()) viewOnly = true;
    // The window comes first because its Info member is what the branches below fill; the controls
    // read it when exec shows the window.
    TXREditForm form(QApplication::activeWindow(), &man, viewOnly);
    const QString defaultPath = man.DefaultPath.isEmpty() ? man.StoreName : man.DefaultPath;
    // Three ways to fill Info: a copy of the given source, the defaults for a missing or blank new
    // entry, or reading the entry through the manager. An entry that is new but already has an
    // alias takes the third way.
    if (source) {
        form.Info.Assign(*source);
        form.Info.Item = item;
        if (item) item->DatPath = defaultPath;
        form.Info.PrtInfo->StoreName = defaultPath;
    } else if (!item || (item->IsNew && item->Alias.trimmed().isEmpty())) {
        form.Info.Item = item;
        if (item) item->DatPath = defaultPath;
        form.Info.PrtInfo->LoadDefaults();
        form.Info.PrtInfo->StoreName = defaultPath;
    } else {
        if (item->IsNew) item->DatPath = defaultPath;
        man.ReadItem(*item, form.Info);
    }
    if (!source && item) {
        form.Info.IsNew = item->IsNew;
        form.Info.Kind = item->Kind;
    }
    // True comes from OK alone. A template stored with "Сохранить" and then closed with "Отменить"
    // gives false, so false does not mean that nothing was written.
    return form.exec() == QDialog::Accepted;
}

void InstallReportEditor()
{
    // Puts the editor behind a function hook, so the report manager does not depend on the window
    // classes. It has to run before the hook is first called.
    ReportManServices().EditReport = [](TReportMan& man, TXRItem* item, bool viewOnly, const TXRInfo* source) {
        return EditReportTemplate(man, item, viewOnly, source);
    };
}
