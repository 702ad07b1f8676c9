/*
 * Lets the user pick the old table behind a changed description, pair its columns with the
 * description's fields and start the restructuring. Init has to succeed first: it keeps the
 * description and the table manager, works out the old table's name and lists the database's
 * tables. ShowForm then preselects that table, and ClickOldName reads its columns into the field
 * map, whose pairs decide whether the run button is enabled. Restructure passes the state of the
 * widgets to TTblRestructure and copies the counts back. The function installed at the end drives
 * the same widgets without showing them when no dialog is wanted.
 */
#include "tables/forms/tbl_restruct_form.h"

#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/control_utils.h"
#include "common/message_boxes.h"
#include "common/qualified_name.h"
#include "common/text_utils.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/string_list.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/sql_dialect.h"
#include "tables/forms/field_map_view.h"
#include "tables/forms/tbl_list_messages.h"
#include "tables/tbl_codes.h"
#include "tables/tbl_errors.h"
#include "tables/tbl_info.h"
#include "tables/tbl_man.h"
#include "tables/tbl_messages.h"
#include "tables/tbl_restruct.h"
#include "tables/tbl_restruct_messages.h"
#include "tables/tbl_restructure.h"
#include "tables/field_map.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 10;

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

namespace Text {
inline constexpr char16_t Caption[] = u"Изменение структуры таблицы";
inline constexpr char16_t Run[] = u"&Выполнить";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Help[] = u"&Справка";
inline constexpr char16_t MoveData[] = u"перенести данные в новую структуру";
inline constexpr char16_t NamePage[] = u"Имя таблицы в базе данных";
inline constexpr char16_t MapPage[] = u"Соответствие полей";
inline constexpr char16_t Database[] = u"База данных:";
inline constexpr char16_t OldName[] = u"Старое имя:";
inline constexpr char16_t NewName[] = u"Новое имя:";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
// %1 the missing table, %2 the dBASE table of the same name.
// %1 the program's version text.
inline constexpr char16_t AskVersion[] =
    u"После реструктуризации таблицы работа с базой данных в полном объеме\nбудет возможна только с помощью "
    u"программы версии не ниже %1.\n\nОсуществить реструктуризацию таблицы ?";
// %1 the table alias.
inline constexpr char16_t ErrorPrefix[] = u"Таблица %1.\n";
inline constexpr char16_t TakeDbase[] = u"Таблица %1 отсутствует,\nно есть таблица %2.\nИспользовать ее для изменения структуры?";
}  // namespace Text

// The range test relies on the file kinds being numbered without a gap from Paradox to FoxPro; a
// kind inserted between them would count as one too.
bool IsFileKind(int kind) { return kind >= TblServer::Paradox && kind <= TblServer::FoxPro; }

// The item of the list equal to the name without case, sought from the last; -1 for none.
int FindLast(const QComboBox& box, const QString& name)
{
    // Of names that differ only in case the later one wins: in the list Orders, ORDERS the name
    // orders gives 1.
    for (int i = box.count() - 1; i >= 0; --i)
        if (box.itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

TTblRestructForm::TTblRestructForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TblRestructForm"));
    setWindowTitle(Txt(Text::Caption));
    OkBtn = new QPushButton(Txt(Text::Run), this);
    CancelBtn = new QPushButton(Txt(Text::Cancel), this);
    HelpBtn = new QPushButton(Txt(Text::Help), this);
    MoveDataChk = new QCheckBox(Txt(Text::MoveData), this);
    // Data is moved by default, so the run button at first depends on paired fields and not just
    // on a chosen table.
    MoveDataChk->setChecked(true);
    DbAliasEdit = new QLineEdit(this);
    DbAliasEdit->setReadOnly(true);
    OldNameCmb = new QComboBox(this);
    NewNameEdit = new QLineEdit(this);
    FieldMap = new TFieldMapView(this);

    auto* pages1 = new QTabWidget(this);
    auto* names = new QWidget(pages1);
    auto* form = new QFormLayout(names);
    form->addRow(Txt(Text::Database), DbAliasEdit);
    form->addRow(Txt(Text::OldName), OldNameCmb);
    form->addRow(Txt(Text::NewName), NewNameEdit);
    pages1->addTab(names, Txt(Text::NamePage));
    auto* pages2 = new QTabWidget(this);
    pages2->addTab(FieldMap, Txt(Text::MapPage));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(pages1);
    left->addWidget(pages2, 1);
    left->addWidget(MoveDataChk);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(buttons);
    resize(560, 460);

    OkBtn->setEnabled(false);
    // With autoDefault off on all three buttons, Enter in the name field neither starts the run
    // nor closes the dialog.
    OkBtn->setAutoDefault(false);
    HelpBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [this] { HelpBtnClick(); });
    connect(MoveDataChk, &QCheckBox::clicked, this, [this] { MoveDataChkClick(); });
    // The activated signal comes from the user's choice and not from setCurrentIndex, so Init can
    // clear the selection without a read, and ShowForm has to call ClickOldName itself.
    connect(OldNameCmb, &QComboBox::activated, this, [this] { ClickOldName(); });
    connect(FieldMap, &TFieldMapView::MapChanged, this, [this] { UpdateOk(); });
    NewNameEdit->installEventFilter(this);
}

// Both objects are kept by address and used again by the later steps, so they must outlive the
// dialog.
bool TTblRestructForm::Init(TTblInfo& info, TTblMan& man, int tempMode)
{
    info_ = &info;
    man_ = &man;
    setWindowTitle(FormatTblString(TblMsg::RestructCaption, {info.Alias}));
    DbAliasEdit->setText(info.Database);
    NewNameEdit->setText(info.PhysicalName);
    // The mode is settled before the source name below, because mode 6 forms that name
    // differently.
    TempMode = tempMode >= 0 ? tempMode : CheckRestructTempTable(info, true);

    QStringList names, aliases;
    for (const auto& f : info.Fields) {
        // Fields without a column of their own are left out, so a position in the map is not an
        // index into info.Fields; Restructure therefore passes pairs by name.
        if (!f->Physical) continue;
        names << f->FieldName;
        aliases << f->Alias;
    }
    FieldMap->SetDest(names, aliases);

    const QString physical = info.PhysicalName.trimmed();
    SrcName = TempMode == 6 ? QualifiedNameToAlias(physical, info.ServerKind) : physical;
    // For a physical name orders this gives ORDERS.DB for Paradox, ORDERS.DBF for dBASE and
    // FoxPro, and ORDERS for other kinds. A blank name gets no extension and stays empty, which
    // makes ShowForm skip the preselection.
    if (!SrcName.isEmpty()) {
        if (info.ServerKind == TblServer::Paradox) SrcName += QStringLiteral(".DB");
        else if (info.ServerKind == TblServer::Dbase || info.ServerKind == TblServer::FoxPro)
            SrcName += QStringLiteral(".DBF");
        SrcName = SrcName.toUpper();
    }

    OldNameCmb->clear();
    try {
        TStringList tables;
        man.GetTableNames(info.Database, tables, IsFileKind(info.ServerKind));
        QStringList sorted;
        for (int i = 0; i < tables.Count(); ++i) sorted << tables[i];
        sorted.sort(Qt::CaseInsensitive);
        OldNameCmb->addItems(sorted);
    } catch (const Exception& e) {
        ErrorBox(Txt(Text::ErrorCaption), e.Message(), true);
        return false;
    }
    // Adding items to an empty combo box selects the first one; this undoes it, so an unrelated
    // table is not taken for the old one.
    OldNameCmb->setCurrentIndex(-1);
    FieldMap->Reset();
    OkBtn->setEnabled(false);
    return true;
}

void TTblRestructForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The preselection runs on the first show alone; a later show event must not replace the table
    // and pairs the user has chosen.
    if (preselected_) return;
    preselected_ = true;
    ShowForm(true);
}

void TTblRestructForm::ShowForm(bool shown)
{
    if (SrcName.isEmpty()) return;
    int found = FindLast(*OldNameCmb, SrcName);
    // The local kinds' tables live in the SQLite database, listed without file extensions.
    if (found < 0 && info_ && IsFileKind(info_->ServerKind))
        found = FindLast(*OldNameCmb, SrcName.left(SrcName.lastIndexOf(u'.')));
    if (found < 0) {
        if (!info_ || info_->ServerKind != TblServer::Paradox) return;
        // Appending one letter turns the Paradox extension into the dBASE one: ORDERS.DB becomes
        // ORDERS.DBF.
        const QString dbase = SrcName + u'F';
        found = FindLast(*OldNameCmb, dbase);
        if (found < 0) return;
        // A dBASE table in place of the missing one needs consent when the dialog is shown;
        // without it, the question is asked only if WarnDbTrans is set, and otherwise the table is
        // taken silently.
        if ((shown || CallRestrCond().WarnDbTrans) &&
            GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(), Txt(Text::TakeDbase).arg(SrcName, dbase),
                                 mbYes | mbNo, mrYes) != mrYes)
            return;
    }
    OldNameCmb->setCurrentIndex(found);
    ClickOldName();
    // ClickOldName has just marked the table as chosen by the user; this takes the mark back,
    // because the program made the choice. The run receives the flag, so the order of these two
    // lines matters.
    OldNameChosen = false;
    if (shown && OkBtn->isEnabled()) OkBtn->setFocus();
}

void TTblRestructForm::ClickOldName()
{
    OldNameChosen = true;
    if (OldNameCmb->currentIndex() < 0 || !info_) return;
    const QString name = OldNameCmb->currentText().trimmed();
    // Without moving data no columns have to be paired, so a selected table is enough and the
    // database is not queried.
    if (!MoveDataChk->isChecked()) {
        OkBtn->setEnabled(true);
        return;
    }
    // The map is reset before the read, so an error below does not leave it with pairs made for
    // the previously chosen table.
    FieldMap->Reset();
    QStringList columns;
    try {
        // Only a table the database listed is read, its name quoted for the server.
        if (FindLast(*OldNameCmb, name) < 0) throw Exception(TblString(TblMsg::BadTableName));
        TDatabase& db = *man_->GetDatabase(info_->Database);
        TQuery q;
        q.DatabaseName = db.DatabaseName;
        // The condition is never true, so the query returns no rows, yet the opened result still
        // describes every column of the table.
        q.SQL << QStringLiteral("SELECT * FROM ") + SqlIdentifier(name, db.ServerKind(), true)
              << QStringLiteral("WHERE 1=2");
        q.Open();
        for (int i = 0; i < q.Fields().Count(); ++i) columns << q.Fields()[i].FieldName();
        q.Close();
    } catch (const Exception& e) {
        OkBtn->setEnabled(false);
        ErrorBox(Txt(Text::ErrorCaption), e.Message(), true);
        return;
    }
    FieldMap->SetSource(columns);
    UpdateOk();
}

// When data is moved, at least one pair is required, as a run without pairs would have nothing to
// copy; otherwise a selected old table suffices.
void TTblRestructForm::UpdateOk()
{
    if (MoveDataChk->isChecked()) OkBtn->setEnabled(FieldMap->Map().MappedCount() > 0);
    else OkBtn->setEnabled(OldNameCmb->currentIndex() >= 0);
}

// Serves both the loss of focus and the run button. An accepted name is written back trimmed, and
// in capitals except for MSSQL, so Restructure can read the edit as it is.
bool TTblRestructForm::NewNameEditExit()
{
    const QString name = NewNameEdit->text().trimmed();
    const auto refuse = [this](int code) {
        ErrorBox(Txt(Text::ErrorCaption), TblString(code), false);
        NewNameEdit->setFocus();
        return false;
    };
    if (name.isEmpty()) return refuse(TblMsg::NoTableName);
    const bool msSql = info_ && info_->ServerKind == TblServer::MSSQL;
    // An MSSQL name may carry a schema, so for dbo.Orders only Orders is tested as an identifier.
    // For other kinds the whole name is tested, and a dot in it counts against it.
    if (!IsIdentifier(msSql ? TextAfterDot(name) : name)) return refuse(TblMsg::BadTableName);
    NewNameEdit->setText(msSql ? name : name.toUpper());
    return true;
}

bool TTblRestructForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NewNameEdit && event->type() == QEvent::FocusOut) {
        // The check runs once the focus has moved, and not on the way to "Отменить".
        QTimer::singleShot(0, this, [this] {
            // The dialog may have closed before the timer fires, and then no message should
            // appear. Passing this as the timer's context also drops the call if the dialog is
            // destroyed.
            if (QApplication::focusWidget() != CancelBtn && isVisible()) NewNameEditExit();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void TTblRestructForm::MoveDataChkClick()
{
    const bool on = MoveDataChk->isChecked();
    FieldMap->SetSourceEnabled(on);
    if (on) {
        // Switching the option back on acts like a pick of the table: its columns are read again
        // and OldNameChosen becomes true.
        ClickOldName();
        return;
    }
    FieldMap->Reset();
    OkBtn->setEnabled(OldNameCmb->currentIndex() >= 0);
}

void TTblRestructForm::OkBtnClick()
{
    // The check on losing focus is deferred and does not stop a click, so the name is tested again
    // before anything starts.
    if (!NewNameEditExit() || !info_) return;
    // A restructuring of the program's own database by a newer program is noted as its
    // version, once the user agrees.
    const QString versionText = ProgramVersionText();
    const int version = ParseProgramVersion(versionText);
    // The program must be newer than both stored versions: with 500 and 510 stored, 505 asks
    // nothing while 511 asks. AskVersion lets the caller switch the question off.
    const bool noteVersion = AskVersion && info_->Database.compare(QStringLiteral("TRAMIN"), Qt::CaseInsensitive) == 0 &&
                             version > GetTblServices().DecodeVer(1) && version > GetTblServices().DecodeVer(2);
    // The default answer is No, and any answer but Yes leaves before the run, with the dialog
    // still open.
    if (noteVersion && GetPrompts().Message(TMsgKind::Confirmation, ApplicationTitle(),
                                            Txt(Text::AskVersion).arg(versionText), mbYes | mbNo, mrNo) != mrYes)
        return;
    // Both buttons are off during the run, so a second one cannot be started from here. A failure
    // turns them on again; success closes the dialog.
    OkBtn->setEnabled(false);
    CancelBtn->setEnabled(false);
    try {
        Restructure(true);
    } catch (const Exception& e) {
        // A silent abort says nothing; the dialog stays open for another run.
        if (!e.Message().isEmpty())
            WarningBox(Txt(RestructText::Caption), Txt(Text::ErrorPrefix).arg(info_->Alias.trimmed()) + e.Message());
        CancelBtn->setEnabled(true);
        OkBtn->setEnabled(true);
        return;
    }
    // The version is stored only after a finished run, as a failed one has already returned above.
    if (noteVersion) GetTblServices().EncodeVer(version, 1);
    accept();
}

void TTblRestructForm::Restructure(bool interactive)
{
    if (!info_) return;
    TTblRestructure run(*info_, *man_);
    // With no table selected the run gets an empty old name.
    run.OldName = OldNameCmb->currentIndex() >= 0 ? OldNameCmb->currentText() : QString();
    run.NewName = NewNameEdit->text();
    run.MoveData = MoveDataChk->isChecked();
    run.OldNameChosen = OldNameChosen;
    run.TempMode = TempMode;
    const TFieldMap& map = FieldMap->Map();
    for (int d = 0; d < map.Dest().size(); ++d) {
        // Each pair becomes new=old: if field 0 is NAME and its source is column 1, TITLE, the
        // entry is NAME=TITLE. A negative source means an unpaired field, which adds no entry.
        const int s = map.SourceOf(d);
        if (s >= 0) run.Mappings << map.Dest()[d] + u'=' + map.Source()[s];
    }
    run.SourceCount = int(map.Source().size());
    run.UsedSources = map.UsedSources();
    try {
        run.Run(interactive);
    } catch (const ERestructError& e) {
        // The focus goes to the name field only when a user is there to correct it; the error is
        // passed on in both cases, and OkBtnClick reports it.
        if (interactive && e.Code() == RestructCode::NoName) NewNameEdit->setFocus();
        throw;
    }
    // An exception skips these lines, so after a failure the results of the previous finished run
    // remain.
    MovedCount = run.MovedCount;
    KeyViolCount = run.KeyViolCount;
    KeyViolTableName = run.KeyViolTableName;
}

void TTblRestructForm::HelpBtnClick() { ShowHelp(kHelpContext, Txt(TblListText::HelpFile)); }

void TTblRestructForm::keyPressEvent(QKeyEvent* event)
{
    // F1 is used up here and not passed to the base class.
    if (event->key() == Qt::Key_F1) {
        HelpBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void InstallTblRestructForm()
{
    // The function captures nothing and builds a new form for each call, so no choice carries over
    // from one restructuring to the next.
    TblRestructSteps().RestructTable = [](TTblInfo& info, bool askVersion, bool show, int tempMode) {
        TTblMan& man = *GetTblMan();
        TTblRestructForm form(show ? QApplication::activeWindow() : nullptr);
        form.AskVersion = askVersion;
        if (!form.Init(info, man, tempMode)) return false;
        // Showing the dialog triggers showEvent, which does the preselection. The result is true
        // only if OkBtnClick accepted after a finished run.
        if (show) return form.exec() == QDialog::Accepted;
        // No show event comes without exec, so the preselection is called directly. This path also
        // bypasses OkBtnClick, so it neither checks the new name there nor asks about or stores
        // the program version.
        form.ShowForm(false);
        try {
            form.Restructure(false);
        } catch (const ERestructError&) {
            // Restructuring errors go to the caller with their code intact, so this handler has to
            // stand before the general one, which shows the message and returns false.
            throw;
        } catch (const Exception& e) {
            TTblMan::ShowError(info.Alias, e.Message());
            return false;
        }
        return true;
    };
}
