/*
 * Runs the dialog that exports the shown rows of a table to a DBF file, either a new one or an
 * existing one whose fields are matched to the table's columns. ExportTableToDBF prepares the
 * dialog with Init and runs it; OkBtnClick then has CreateNew or OpenExisting supply an output and
 * a list of source columns, which Copy fills and commits. mode_ says which of the two ways is
 * active, 0 for creating and 1 for an existing file. lastCreate_ and lastExisting_ keep the last
 * accepted name of each way, and the edits fall back to them. The dialog's result code tells a
 * failed copy from the other endings.
 */
#include "tableforms/forms/tf_export_dbf_form.h"

#include "common/app_exception.h"
#include "common/message_boxes.h"
#include "common/protocol_view.h"
#include "common/wait_window.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/database.h"
#include "platform/db/sql_dialect.h"
#include "tables/forms/field_map_view.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"
#include "tableforms/forms/tf_wnd_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Txt(const char16_t* text) { return QString::fromUtf16(text); }

namespace Text {
inline constexpr char16_t Caption[] = u"Экспорт в DBF";
inline constexpr char16_t Target[] = u"Заполняемая таблица";
inline constexpr char16_t Create[] = u"Будет создана";
inline constexpr char16_t Existing[] = u"Уже существует";
inline constexpr char16_t TableLabel[] = u"Таблица :";
inline constexpr char16_t Run[] = u"&Выполнить";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t MapPage[] = u"Соответствие полей";
inline constexpr char16_t DstLabel[] = u"Заполняемая таблица:";
inline constexpr char16_t SrcLabel[] = u"Таблица - источник:";
inline constexpr char16_t FolderTitle[] = u"Выбор директории для таблицы";
inline constexpr char16_t FileFilter[] = u"Таблицы DBASE (*.dbf)|*.dbf";
inline constexpr char16_t Message[] = u"Сообщение";
inline constexpr char16_t Confirm[] = u"Подтверждение";
inline constexpr char16_t NoFile[] = u"Нет такого файла!";
inline constexpr char16_t BadName[] = u"Неправильное имя файла!";
inline constexpr char16_t BadExt[] = u"Расширение файла должно быть .DBF!";
inline constexpr char16_t Replace[] = u"Заменить существующий файл?";
inline constexpr char16_t EmptyTarget[] = u"Удалить данные из заполняемой таблицы?";
inline constexpr char16_t CopyFailed[] = u"Ошибка при экспорте в DBF. Сообщение:\n";
inline constexpr char16_t CopyFailedCaption[] = u"Ошибка при копировании";
inline constexpr char16_t Copying[] = u"Копирование данных...";
inline constexpr char16_t ErrorCaption[] = u"Ошибка!";
inline constexpr char16_t Names[] = u"Выгрузка в dbf-формат";
}  // namespace Text

void Tell(const char16_t* text) { GetPrompts().Message(TMsgKind::Warning, Txt(Text::Message), Txt(text), mbOK, mrOk); }

// The extension of a name to create, ".dbf" when it has none, in lower case.
QString CreateExtension(const QString& name) { return u'.' + QFileInfo(WithDbfExt(name)).suffix().toLower(); }

// The columns of the physical table in its order.
QStringList PhysicalColumns(TXTable& table)
{
    TDatabase& db = table.Database();
    // The condition is never true, so the query brings no rows, yet its record still describes
    // every column in the table's order.
    const QString sql = QStringLiteral("SELECT * FROM ") +
                        SqlIdentifier(table.TblInfo().PhysicalName.trimmed(), db.ServerKind(), true) +
                        QStringLiteral(" WHERE 1=0");
    QSqlQuery q = db.ReadQuery(sql);
    if (!q.exec(sql)) throw Exception(q.lastError().text());
    const QSqlRecord record = q.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) columns << record.fieldName(i);
    return columns;
}

}  // namespace

// The dialog starts in creation mode, with the controls for an existing file and the field page
// hidden. OkBtn stays disabled until a file name has been checked, which Init does at its end.
TfrmExp::TfrmExp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExp"));
    setWindowTitle(Txt(Text::Caption));
    auto* group = new QGroupBox(Txt(Text::Target), this);
    group->setObjectName(QStringLiteral("rgMC"));
    rbCreate = new QRadioButton(Txt(Text::Create), group);
    rbExisting = new QRadioButton(Txt(Text::Existing), group);
    rbCreate->setObjectName(QStringLiteral("rgMC0"));
    rbExisting->setObjectName(QStringLiteral("rgMC1"));
    rbCreate->setChecked(true);
    auto* modes = new QHBoxLayout(group);
    modes->addWidget(rbCreate);
    modes->addWidget(rbExisting);
    modes_ = new QButtonGroup(this);
    modes_->addButton(rbCreate, 0);
    modes_->addButton(rbExisting, 1);
    // idClicked comes only from a user's click, so the setChecked at the end of rgMCClick does not
    // call it again.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { rgMCClick(id); });

    Label1 = new QLabel(Txt(Text::TableLabel), this);
    // Makes a file edit together with its "..." button. The event filter installed here is what
    // gives the edit its checks on losing focus and on Enter.
    const auto edit = [this](const char* name, QToolButton*& button) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        button = new QToolButton(this);
        button->setObjectName(QLatin1String(name) + QStringLiteral("Btn"));
        button->setText(QStringLiteral("..."));
        // Pressing the button takes no focus from the edit. Otherwise the exit check could replace
        // the typed name before the click handler has read it.
        button->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    deTable = edit("deTable", deTableBtn);
    feTable = edit("feTable", feTableBtn);
    feTable->hide();
    feTableBtn->hide();
    Label1->setBuddy(deTable);
    connect(deTableBtn, &QToolButton::clicked, this, [this] {
        // A file name typed with its extension becomes the one a chosen folder receives.
        const QFileInfo typed(deTable->text().trimmed());
        // With "D:/a/new.dbf" typed and folder "E:/b" chosen, the edit becomes "E:/b/new.dbf". A
        // name typed without an extension leaves defaultName_ as it was.
        if (!typed.fileName().trimmed().isEmpty() && !typed.suffix().isEmpty()) defaultName_ = typed.fileName();
        const QString folder = GetPrompts().SelectFolder(typed.absolutePath(), Txt(Text::FolderTitle));
        if (!folder.isEmpty()) deTableAfterDialog(folder);
    });
    connect(feTableBtn, &QToolButton::clicked, this, [this] {
        TOpenFileArgs args;
        args.Title = Txt(Text::Caption);
        args.FileName = feTable->text();
        args.DefaultExt = QStringLiteral("dbf");
        args.Filter = Txt(Text::FileFilter);
        const QString file = GetPrompts().OpenFileName(args);
        if (!file.isEmpty()) feTableAfterDialog(file);
    });

    OkBtn = new QPushButton(Txt(Text::Run), this);
    CancelBtn = new QPushButton(Txt(Text::Cancel), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OkBtn->setEnabled(false);
    OkBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    FieldsPage = new QTabWidget(this);
    FieldsPage->setObjectName(QStringLiteral("FieldsPage"));
    FieldMap = new TFieldMapView(FieldsPage);
    FieldMap->setObjectName(QStringLiteral("TabSheet1"));
    FieldMap->DstFieldsLabel->setText(Txt(Text::DstLabel));
    FieldMap->SrcFieldsLabel->setText(Txt(Text::SrcLabel));
    FieldsPage->addTab(FieldMap, Txt(Text::MapPage));
    FieldsPage->hide();
    // Only an export into an existing file depends on the mapping. In creation mode the button
    // follows the file name, so map changes are ignored there.
    connect(FieldMap, &TFieldMapView::MapChanged, this, [this] {
        if (mode_ == 1) OkBtn->setEnabled(FieldMap->Map().MappedCount() > 0);
    });

    auto* file = new QHBoxLayout;
    file->addWidget(Label1);
    file->addWidget(deTable, 1);
    file->addWidget(deTableBtn);
    file->addWidget(feTable, 1);
    file->addWidget(feTableBtn);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(group);
    left->addLayout(file);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(FieldsPage, 1);
    // The layout holds the dialog at its size hint, so it grows and shrinks by itself as
    // FieldsPage is shown and hidden. The user cannot resize it, which is why the minimum sizes
    // below matter.
    main->setSizeConstraint(QLayout::SetFixedSize);
    deTable->setMinimumWidth(360);
    FieldMap->setMinimumHeight(240);
}

// Must run before exec. Only a pointer to the table is kept, so the table has to outlive the
// dialog.
void TfrmExp::Init(TXTable& table)
{
    TWaitCursor wait;
    table_ = &table;
    const TTblInfo& info = table.TblInfo();
    defaultName_ = QFileInfo(WithDbfExt(info.PhysicalName.trimmed())).fileName();
    deTable->setText(WithDbfExt(info.PhysicalName.trimmed()));
    try {
        FieldMap->SetDest({}, {});
        FieldMap->SetSource(PhysicalColumns(table));
    } catch (const EAbort&) {
        // An abort goes on to the caller without an error box; the handler after it is for real
        // errors.
        throw;
    } catch (const std::exception& e) {
        ErrorBox(Txt(Text::ErrorCaption), ExceptionText(e));
        return;
    }
    // Accepts the proposed name as lastCreate_ and sets OkBtn by it, as if the user had left the
    // edit.
    deTableExit();
}

// A blank name and a folder both count as no file.
bool TfrmExp::FileExists(const QString& name) const
{
    return !name.trimmed().isEmpty() && QFileInfo(name.trimmed()).isFile();
}

// Swaps the controls of the two modes. okEnabled_ keeps the button state of the mode being left,
// so returning to creation restores what its file name had earned.
void TfrmExp::rgMCClick(int mode)
{
    // A click on the button already chosen also arrives here. Going on would save this mode's
    // OkBtn state as that of the other mode.
    if (mode == mode_) return;
    if (mode == 0) {
        okEnabled_[1] = OkBtn->isEnabled();
        OkBtn->setEnabled(okEnabled_[0]);
        feTable->hide();
        feTableBtn->hide();
        deTable->show();
        deTableBtn->show();
        FieldsPage->hide();
    } else {
        okEnabled_[0] = OkBtn->isEnabled();
        // Set ahead of the common assignment below, so that a MapChanged raised while the fields
        // are loading already counts as one of this mode.
        mode_ = 1;
        const QString created = WithDbfExt(deTable->text().trimmed());
        if (okEnabled_[0] && FileExists(created)) {
            // The file named for creation is there already: its fields at once.
            feTable->setText(created);
            feTableExit();
        } else {
            OkBtn->setEnabled(okEnabled_[0] ? false : okEnabled_[1]);
        }
        deTable->hide();
        deTableBtn->hide();
        feTable->show();
        feTableBtn->show();
        FieldsPage->show();
    }
    mode_ = mode;
    // Keeps the radio buttons in step when the mode is changed by a call and not by a click.
    if (modes_->checkedId() != mode) modes_->button(mode)->setChecked(true);
}

// Takes the typed name or puts the last accepted one back. With lastCreate_ "a.dbf", typing
// "b.txt" returns the edit to "a.dbf". Typing "b" is accepted, since a missing extension counts as
// .dbf, and is kept as "b"; CreateNew adds the extension later.
void TfrmExp::deTableExit()
{
    const QString text = deTable->text().trimmed();
    if (IsValidDbfFileName(text) && CreateExtension(text) == u".dbf") lastCreate_ = text;
    else deTable->setText(lastCreate_);
    // Tests the edit again, since it may now hold lastCreate_, which is still empty if no name has
    // been accepted yet.
    OkBtn->setEnabled(IsValidDbfFileName(deTable->text()));
}

// Enter in the edit for a new file starts the export at once when the name passes the same two
// tests as in deTableExit.
void TfrmExp::deTableKeyPress()
{
    const QString text = deTable->text().trimmed();
    const bool valid = IsValidDbfFileName(text);
    if (valid && CreateExtension(text) == u".dbf") {
        lastCreate_ = text;
        OkBtn->setEnabled(true);
        OkBtnClick();
        return;
    }
    OkBtn->setEnabled(false);
    // If the name itself is valid, it was the extension that failed, so the message is chosen by
    // the first test alone.
    Tell(valid ? Text::BadExt : Text::BadName);
}

// A root such as "D:/" already ends in a slash, so one is added only where it is absent. The
// joined name then goes through the same check as a typed one.
void TfrmExp::deTableAfterDialog(const QString& folder)
{
    QString path = folder;
    if (!path.endsWith(u'/')) path += u'/';
    deTable->setText(path + defaultName_);
    deTableExit();
}

// Accepts an existing file or restores the last one accepted. The fields are read again only when
// the file differs from the one before, so merely leaving the edit does not discard a mapping the
// user has made.
void TfrmExp::feTableExit()
{
    const QString before = lastExisting_;
    if (FileExists(feTable->text())) lastExisting_ = feTable->text().trimmed();
    else feTable->setText(lastExisting_);
    // The restored name needs its own test: it may be empty, or its file may have been removed
    // since. Then there is nothing to map to and the export is barred.
    if (!FileExists(feTable->text())) {
        ResetFieldMap();
        OkBtn->setEnabled(false);
    } else if (lastExisting_ != before) {
        LoadDstFields();
    }
}

// feTableExit comes first so that a newly typed file has its fields loaded. The export then starts
// only if OkBtn is enabled.
void TfrmExp::feTableKeyPress()
{
    if (FileExists(feTable->text())) {
        feTableExit();
        if (OkBtn->isEnabled()) OkBtnClick();
        return;
    }
    OkBtn->setEnabled(false);
    Tell(Text::NoFile);
}

void TfrmExp::feTableAfterDialog(const QString& file)
{
    feTable->setText(file);
    feTableExit();
}

// Drops the destination fields but keeps the table's columns, which are copied out of the map
// before it is rebuilt.
void TfrmExp::ResetFieldMap()
{
    const QStringList columns = FieldMap->Map().Source();
    FieldMap->SetDest({}, {});
    FieldMap->SetSource(columns);
    OkBtn->setEnabled(false);
}

// Reads the fields of lastExisting_ into the map. The reset comes first, so if reading fails the
// fields of the previous file are gone and OkBtn is disabled.
void TfrmExp::LoadDstFields()
{
    TWaitCursor wait;
    ResetFieldMap();
    QStringList names;
    try {
        for (const TDbfColumn& c : ReadDbfFields(lastExisting_)) names << c.Name;
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ErrorBox(Txt(Text::ErrorCaption), ExceptionText(e));
        return;
    }
    const QStringList columns = FieldMap->Map().Source();
    FieldMap->SetDest(names, {});
    FieldMap->SetSource(columns);
    // A file with no field matched yet leaves the button off; MapChanged turns it on once the user
    // makes the first pair.
    OkBtn->setEnabled(FieldMap->Map().MappedCount() > 0);
}

// Returns false when the user declines either question, replacing the file or going on after the
// protocol of names. TDbfOut::Create is called only after both, so a refusal leaves an existing
// file untouched.
bool TfrmExp::CreateNew(std::optional<TDbfOut>& out, QStringList& sources)
{
    const QString path = WithDbfExt(deTable->text().trimmed());
    if (QFileInfo::exists(path) &&
        GetPrompts().Message(TMsgKind::Confirmation, Txt(Text::Confirm), Txt(Text::Replace), mbOK | mbCancel, mrOk) != mrOk)
        return false;
    TNewDbfLayout layout = NewDbfLayout(table_->TblInfo());
    if (!layout.Protocol.isEmpty() && !TProtocolView(layout.Protocol, Txt(Text::Names)).Execute(0x100, 560)) return false;
    // Only Columns is moved out of the layout, so Sources can still be read on the next line.
    out.emplace(TDbfOut::Create(path, std::move(layout.Columns)));
    sources = layout.Sources;
    return true;
}

// Appends to lastExisting_, the name already accepted, not to the text in the edit. It does not
// return false: a No to the question below means keeping the old rows, not cancelling.
bool TfrmExp::OpenExisting(std::optional<TDbfOut>& out, QStringList& sources)
{
    const QString path = lastExisting_;
    const TFieldMap& map = FieldMap->Map();
    sources.clear();
    // Gives one entry for each field of the file, in the file's order, with an empty string where
    // nothing is mapped. For fields A, B, C with only B matched to column Y the list is "", "Y",
    // "".
    for (int d = 0; d < map.Dest().size(); ++d) sources << (map.SourceOf(d) >= 0 ? map.Source()[map.SourceOf(d)] : QString());
    int records = 0;
    // Called for the record count alone; the field names are already in the map.
    ReadDbfFields(path, &records);
    // A file without records skips the question, and empty stays false.
    const bool empty = records > 0 && GetPrompts().Message(TMsgKind::Confirmation, Txt(Text::Confirm), Txt(Text::EmptyTarget),
                                                           mbYes | mbNo, mrNo) == mrYes;
    out.emplace(TDbfOut::Append(path, empty));
    return true;
}

// A refusal, an abort and an error in preparing the file all leave the dialog open. Only a
// prepared output goes on to Copy, which closes the dialog on success and on a reported failure.
void TfrmExp::OkBtnClick()
{
    std::optional<TDbfOut> out;
    QStringList sources;
    try {
        if (!(mode_ == 0 ? CreateNew(out, sources) : OpenExisting(out, sources))) return;
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        // The file could not be made or read: the dialog stays for another try.
        ShowAppException(e);
        return;
    }
    // out holds a value here, because both ways fill it before they return true.
    Copy(*out, sources);
}

// The inner block ends the wait box before any message appears, so an error is kept as text until
// then.
void TfrmExp::Copy(TDbfOut& out, const QStringList& sources)
{
    QString failure;
    {
        TWaitBox wait(Txt(Text::Copying));
        try {
            result_ = ExportShownRows(*table_, out, sources);
            // Reached only when all rows were exported without an exception; a failure in
            // ExportShownRows skips the commit.
            out.Commit();
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            failure = ExceptionText(e);
        }
    }
    if (failure.isEmpty()) {
        done(mrOk);
        return;
    }
    GetPrompts().Message(TMsgKind::Error, Txt(Text::CopyFailedCaption), Txt(Text::CopyFailed) + failure, mbOK, mrOk);
    // Unlike an error in preparing the file, a failed copy closes the dialog, and mrAbort lets
    // ExportTableToDBF report it.
    done(mrAbort);
}

// Serves both file edits. The visibility tests keep the edit of the inactive mode from being
// checked when it loses focus.
bool TfrmExp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == deTable || watched == feTable) {
        if (event->type() == QEvent::FocusOut) {
            // A click on the dialog's own buttons takes the name as it stands.
            if (watched == deTable && deTable->isVisible()) deTableExit();
            if (watched == feTable && feTable->isVisible()) feTableExit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (watched == deTable) deTableKeyPress();
                else feTableKeyPress();
                // Enter is consumed here. Passed on, it would reach the dialog, which may answer
                // it by pressing a default button.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false only after a failed copy. Cancelling counts as true, like success, so the result
// does not tell the caller whether anything was exported.
bool ExportTableToDBF(TXTable& table)
{
    TfrmExp form(QApplication::activeWindow());
    form.Init(table);
    const int result = form.exec();
    if (result == mrOk) {
        const TDbfExportResult& r = form.Result();
        GetPrompts().Message(TMsgKind::Information, Txt(Text::Caption), ExportDoneText(r), mbOK, mrOk);
        // Problems met in an export that still succeeded are shown as a separate protocol after
        // the closing message.
        if (!r.Problems.isEmpty()) TProtocolView(r.Problems, Txt(Text::Caption)).Execute(0x100, 640);
    }
    return result != mrAbort;
}

// Puts the export into the services of the table window, which can then start it through
// TfWndServices. It has to run before that service is first used.
void InstallTfExportDbf()
{
    TfWndServices().ExportTableToDBF = [](TXTable& table) { return ExportTableToDBF(table); };
}
