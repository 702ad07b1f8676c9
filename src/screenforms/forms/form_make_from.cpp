/*
 * Runs the dialog that collects the identity of a new or existing stored form and hands it back in
 * a TFormPath. Build creates the controls, fills them from path_ and connects the handlers last,
 * so the opening values set off none of them. Afterwards a change of table refills the table
 * forms, and a new choice flows through Follow and FollowFile into title, alias and template name
 * as long as the user has not replaced them. filling_ mutes the combo box handlers while code
 * changes the rows. Accept checks everything on OK and writes path_ only at its end, and
 * RunMakeFrom copies that out.
 */
#include "screenforms/forms/form_make_from.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/free_name.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "config/store_environment.h"
#include "configdb/config_db.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/form_dialog_controls.h"
#include "screenforms/forms/form_list_messages.h"
#include "screenforms/forms/wiz_io.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/word_setup.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_man.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

namespace {

// The text must end in a zero, since no length is passed and fromUtf16 reads up to the terminator.
QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

constexpr int kScreenHelp = 26;
constexpr int kPrintedHelp = 31;

using FormDialog::Button;
using FormDialog::Edit;
using FormDialog::Label;

void Warn(const QString& text) { GetPrompts().Message(TMsgKind::Warning, T(L::WarningCaption), text, mbOK, mrOk); }
void Error(const QString& text) { GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk); }

QString Value(const TGetEdit* edit) { return edit->Value().AsString(); }

}  // namespace

// path_ stays default here and existing_ false, so Build takes the branch for a new form.
TFMakeFrom::TFMakeFrom(bool printed, QWidget* parent) : TKGetForm(parent), printed_(printed) { Build(QString()); }

// An empty alias in the path means a new form, whose other path values still prefill the fields.
// openedAlias_ keeps the alias from the start, because Accept later overwrites the one in path_.
TFMakeFrom::TFMakeFrom(bool printed, const QString& caption, const TWizIO::TFormPath& path, QWidget* parent)
    : TKGetForm(parent), printed_(printed), existing_(!path.Alias.isEmpty()), path_(path), openedAlias_(path.Alias)
{
    Build(caption);
}

// The vertical position y grows only by the panels that are shown. For a new printed form opened
// by an administrator it goes 136, 181, 317, which puts the buttons at 321 and makes the window
// 355 high; a new screen form for another user stays at 136, with buttons at 140 and height 174.
void TFMakeFrom::Build(const QString& caption)
{
    setObjectName(QStringLiteral("FMakeFrom"));
    setWindowTitle(T(L::NewFormCaption));
    QLabel* lTables = Label(this, "lTables", L::TableLabel, {10, 12, 136, 18});
    gcbTables = new QComboBox(this);
    gcbTables->setObjectName(QStringLiteral("gcbTables"));
    gcbTables->setGeometry(150, 10, 150, 22);
    lTables->setBuddy(gcbTables);
    lTableDescr = Label(this, "lDescr", u"", {306, 12, 196, 18});
    QLabel* lForms = Label(this, "lForms", L::TableFormLabel, {10, 42, 136, 18});
    gcbForms = new QComboBox(this);
    gcbForms->setObjectName(QStringLiteral("gcbForms"));
    gcbForms->setGeometry(150, 40, 150, 22);
    lForms->setBuddy(gcbForms);
    lFormDescr = Label(this, "lFormDescr", u"", {306, 42, 196, 18});
    QLabel* lTitle = Label(this, "lTitle", L::TitleLabel, {10, 76, 136, 18});
    eTitle = Edit(this, "eTitle", {150, 74, 350, 22});
    lTitle->setBuddy(eTitle);
    QLabel* lAlias = Label(this, "lAlias", L::AliasLabel, {10, 106, 136, 18});
    eAlias = Edit(this, "eAlias", {150, 104, 150, 22});
    lAlias->setBuddy(eAlias);

    int y = 136;
    pForPrt = new QWidget(this);
    pForPrt->setObjectName(QStringLiteral("pForPrt"));
    pForPrt->setGeometry(0, y, 510, 45);
    rbWinWord = new QRadioButton(T(L::WordDocument), pForPrt);
    rbWinWord->setObjectName(QStringLiteral("rbWinWord"));
    rbWinWord->setGeometry(10, 0, 150, 20);
    rbTramin = new QRadioButton(T(L::TraminDocument), pForPrt);
    rbTramin->setObjectName(QStringLiteral("rbTramin"));
    rbTramin->setGeometry(10, 22, 150, 20);
    rbWinWord->setChecked(true);
    geFileName = Edit(pForPrt, "geFileName", {164, 0, 336, 22});
    geFileName->SetHintF7(T(L::ChooseCreate));
    // Hiding the panel hides the radio buttons and the file field with it, but their states remain
    // and can still be read; see WordDocument.
    if (printed_) y += 45;
    else pForPrt->hide();

    gbVer = new QGroupBox(T(L::VersionGroup), this);
    gbVer->setObjectName(QStringLiteral("gbVer"));
    gbVer->setGeometry(6, y, 498, 130);
    Label(gbVer, "lVerBeg", L::VersionFrom, {8, 22, 300, 18});
    geVerBeg = Edit(gbVer, "geVerBeg", {312, 20, 120, 22});
    Label(gbVer, "lVerEnd", L::VersionTo, {8, 48, 300, 18});
    geVerEnd = Edit(gbVer, "geVerEnd", {312, 46, 120, 22});
    Label(gbVer, "lOpis", L::HistoryLabel, {8, 74, 300, 18});
    geOpis = Edit(gbVer, "geOpis", {8, 94, 482, 24});
    geOpis->SetWordWrap(true);
    // The versions are the administrator's, by the logged-on user's kind.
    gbVer->setEnabled(CurrentUserKind() == ukAdministrator);
    // Users who are not administrators see the group disabled for an existing form and not at all
    // for a new one, where it would have nothing to show them.
    if (!existing_ && !gbVer->isEnabled()) gbVer->hide();
    else y += 136;

    gbOk = Button(this, "gbOk", L::Ok, {254, y + 4, 80, 25});
    gbCancel = Button(this, "gbCancel", L::Cancel, {338, y + 4, 80, 25});
    gbHelp = Button(this, "gbHelp", L::HelpButtonPlain, {422, y + 4, 80, 25});
    // RunMakeFrom takes a modal result of 1 as OK, so this number and its test must change
    // together.
    gbOk->ModalResult = 1;
    gbOk->AutoClose = true;
    gbOk->setDefault(true);
    gbCancel->ModalResult = 2;
    gbCancel->AutoClose = true;
    gbCancel->Cancel = true;
    gbHelp->OnClick = [this](TGetButton*) { ShowHelp(printed_ ? kPrintedHelp : kScreenHelp, T(WizText::HelpFile)); };
    setFixedSize(510, y + 38);

    FillTables();
    if (!existing_) {
        filling_ = true;
        gcbTables->setCurrentIndex(gcbTables->count() > 0 ? 0 : -1);
        filling_ = false;
        tableRow_ = -1;
        eTitle->SetValue(TMValue(path_.Caption));
        eAlias->SetValue(TMValue(path_.Alias));
        // Row -1 gives an empty old key and description, so Follow fills only a title or alias the
        // path left empty. For a printed form the first row is the one without a table, and
        // nothing is derived yet.
        TableChanged(-1);
        tableRow_ = gcbTables->currentIndex();
        // Checking one radio button unchecks its neighbour in the same panel, so this also
        // withdraws the Word choice when the check fails.
        if (printed_ && !CheckTemplateWordVersion(false, -1)) rbTramin->setChecked(true);
        if (!caption.isEmpty()) setWindowTitle(caption);
    } else {
        setWindowTitle(caption.isEmpty() ? T(L::PropertiesCaption) : caption);
        filling_ = true;
        gcbTables->setCurrentIndex(SelectKey(gcbTables, path_.TableAlias));
        filling_ = false;
        // The order matters: FillForms reads the table selected just above, and the table form can
        // be selected only once its list exists.
        FillForms();
        filling_ = true;
        gcbForms->setCurrentIndex(SelectKey(gcbForms, path_.TfAlias));
        filling_ = false;
        tableRow_ = gcbTables->currentIndex();
        formRow_ = gcbForms->currentIndex();
        lTableDescr->setText(DescrOf(gcbTables, tableRow_));
        lFormDescr->setText(DescrOf(gcbForms, formRow_));
        eTitle->SetValue(TMValue(path_.Caption));
        eAlias->SetValue(TMValue(path_.Alias));
        // An existing form keeps its kind of document; a screen form its table.
        if (path_.WordFile.isEmpty()) {
            // An empty WordFile is what marks a form as not being a Word document. Screen forms
            // come this way too, as Accept leaves the field empty for them.
            rbTramin->setChecked(true);
            rbWinWord->setEnabled(false);
        } else {
            geFileName->SetValue(TMValue(path_.WordFile));
            lastFile_ = path_.WordFile;
            rbTramin->setEnabled(false);
        }
        if (!printed_) {
            gcbTables->setEnabled(false);
            gcbForms->setEnabled(false);
        }
    }
    geVerBeg->SetValue(TMValue(path_.VersionFrom));
    geVerEnd->SetValue(TMValue(path_.VersionTo));
    geOpis->SetValue(TMValue(path_.Description));
    geFileName->setVisible(rbWinWord->isChecked());
    // alias_ holds the last alias taken over, so that the next validation of eAlias knows which
    // name the template file may have been derived from.
    alias_ = Value(eAlias);

    connect(gcbTables, &QComboBox::currentIndexChanged, this, [this](int) {
        if (filling_) return;
        // The table of an existing printed form stays.
        if (existing_ && printed_) {
            filling_ = true;
            gcbTables->setCurrentIndex(tableRow_);
            filling_ = false;
            return;
        }
        // The signal brings only the new row, so the previous one is kept in tableRow_;
        // TableChanged needs it to recognise values that came from the old table.
        const int old = tableRow_;
        tableRow_ = gcbTables->currentIndex();
        TableChanged(old);
    });
    connect(gcbForms, &QComboBox::currentIndexChanged, this, [this](int) {
        if (filling_) return;
        const int old = formRow_;
        formRow_ = gcbForms->currentIndex();
        FormChanged(old);
    });
    // Only the case is changed here; Accept trims the alias. alias_ has to be replaced before
    // AliasChanged runs, because that method takes the new name from alias_ and the old one from
    // its argument.
    eAlias->OnValid = [this](TGetEdit*, TValidInfo& res) {
        res.Value = TMValue(res.Value.AsString().toUpper());
        const QString old = alias_;
        alias_ = res.Value.AsString();
        if (printed_) {
            eAlias->SetValue(res.Value);
            AliasChanged(old);
        }
    };
    geFileName->OnValid = [this](TGetEdit*, TValidInfo& res) {
        if (!FileValid(res.Value.AsString())) res.Apply = false;
    };
    geFileName->SetOnF7([this](TGetEdit*, TF7Info&) { ChooseFile(); });
    // The handler is tied to clicked, which setChecked does not emit, so falling back to rbTramin
    // inside it does not call it again. The file field is shown only for the Word kind.
    const auto kind = [this] {
        if (rbWinWord->isChecked() && !CheckTemplateWordVersion(true, -1)) rbTramin->setChecked(true);
        geFileName->setVisible(rbWinWord->isChecked());
    };
    connect(rbWinWord, &QRadioButton::clicked, this, kind);
    connect(rbTramin, &QRadioButton::clicked, this, kind);
    OnValid = [this](TKGetForm*, TValidInfo& res) { Accept(res); };
    gbOk->setFocus();
}

// printed_ must be tested as well: in a new screen form rbWinWord stays checked inside the hidden
// panel.
bool TFMakeFrom::WordDocument() const { return printed_ && rbWinWord->isChecked(); }

// A row outside the box, such as -1 for no previous choice, gives an empty key. The first row of
// gcbForms, and that of gcbTables in a printed form, also has an empty key, although it shows a
// text.
QString TFMakeFrom::KeyOf(const QComboBox* box, int row)
{
    return row < 0 || row >= box->count() ? QString() : box->itemData(row).toString();
}

// The description lies one role above the key, which uses the default user role; the code that
// adds rows has to fill both.
QString TFMakeFrom::DescrOf(const QComboBox* box, int row)
{
    return row < 0 || row >= box->count() ? QString() : box->itemData(row, Qt::UserRole + 1).toString();
}

// Finds the row of a key, ignoring case. An empty key picks the first row, or -1 in an empty box.
// A key that is not listed gets a row of its own at the end, marked as missing, so the stored
// value stays visible and is not silently exchanged for another.
int TFMakeFrom::SelectKey(QComboBox* box, const QString& key)
{
    if (key.isEmpty()) return box->count() > 0 ? 0 : -1;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemData(i).toString().compare(key, Qt::CaseInsensitive) == 0) return i;
    box->addItem(key, key);
    box->setItemData(box->count() - 1, T(L::Missing), Qt::UserRole + 1);
    return box->count() - 1;
}

// Lists the tables sorted by alias without regard to case. For printed forms a row for no table is
// added after sorting, which keeps it at index 0; other methods rely on that when they test for an
// index of 0 or less.
void TFMakeFrom::FillTables()
{
    struct TRow {
        QString key, descr;
    };
    std::vector<TRow> rows;
    if (TTblMan* tables = GetTblMan()) {
        TTblCollect& items = tables->GetItems();
        for (int i = 0; i < items.Count(); ++i) rows.push_back({items.GetItem(i)->Alias(), items.GetItem(i)->Info.Caption});
    }
    std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.key.compare(b.key, Qt::CaseInsensitive) < 0; });
    if (printed_) rows.insert(rows.begin(), TRow{T(L::NoneKey), T(L::NoTable)});
    filling_ = true;
    for (const TRow& row : rows) {
        // The address comparison singles out the inserted first row of a printed form, so it shows
        // its text but carries an empty key, while the real tables use the alias for both.
        gcbTables->addItem(row.key, printed_ && &row == &rows.front() ? QString() : row.key);
        gcbTables->setItemData(gcbTables->count() - 1, row.descr, Qt::UserRole + 1);
    }
    filling_ = false;
}

// Rebuilds the table forms for the selected table. Row 0 stands for no table form and is there
// even without a table or a manager, so the box is never left empty and an index of 0 means
// nothing was chosen.
void TFMakeFrom::FillForms()
{
    const QString table = KeyOf(gcbTables, gcbTables->currentIndex());
    // Clearing and refilling moves the current index and emits its signal; without the flag
    // FormChanged would run on a half-filled list and could overwrite title and alias.
    filling_ = true;
    gcbForms->clear();
    gcbForms->addItem(T(L::NoneKey), QString());
    gcbForms->setItemData(0, T(L::NoTableForm2), Qt::UserRole + 1);
    if (!table.isEmpty())
        if (TTfMan* forms = GetTfMan()) {
            TTfCollect& list = forms->GetList();
            for (int i = 0; i < list.Count(); ++i) {
                const TTfItem* item = list.GetItem(i);
                if (item->TblAlias != table) continue;
                gcbForms->addItem(item->TfAlias, item->TfAlias);
                gcbForms->setItemData(gcbForms->count() - 1, item->Title, Qt::UserRole + 1);
            }
        }
    gcbForms->setCurrentIndex(0);
    // The old row number refers to the list just discarded, so it is reset along with the
    // selection.
    formRow_ = 0;
    filling_ = false;
    lFormDescr->setText(DescrOf(gcbForms, 0));
}

void TFMakeFrom::TableChanged(int oldRow)
{
    lTableDescr->setText(DescrOf(gcbTables, gcbTables->currentIndex()));
    FillForms();
    if (existing_) return;
    // Row 0 of a printed form is no table, so it has nothing to pass on; title, alias and file
    // keep what they had. In a screen form row 0 is a real table and goes on to Follow.
    if (printed_ && gcbTables->currentIndex() <= 0) return;
    Follow(KeyOf(gcbTables, oldRow), DescrOf(gcbTables, oldRow), KeyOf(gcbTables, gcbTables->currentIndex()),
           DescrOf(gcbTables, gcbTables->currentIndex()));
}

// An existing form only gets the new description shown; its title, alias and file stay as stored.
// Returning to row 0 derives nothing either.
void TFMakeFrom::FormChanged(int oldRow)
{
    lFormDescr->setText(DescrOf(gcbForms, gcbForms->currentIndex()));
    if (existing_ || gcbForms->currentIndex() <= 0) return;
    Follow(KeyOf(gcbForms, oldRow), DescrOf(gcbForms, oldRow), KeyOf(gcbForms, gcbForms->currentIndex()),
           DescrOf(gcbForms, gcbForms->currentIndex()));
}

// Say the choice moves from key Ab, described as Goods, to Cd, described as Orders. A title of
// Goods becomes Orders and an alias of AB becomes CD, while a title of My goods stays. Title and
// alias are judged separately, so a typed title does not stop the alias from following.
void TFMakeFrom::Follow(const QString& oldKey, const QString& oldDescr, const QString& newKey, const QString& newDescr)
{
    // What the user typed stays; what the previous choice gave follows the new one.
    const QString title = Value(eTitle);
    if (title.isEmpty() || title == oldDescr) eTitle->SetValue(TMValue(newDescr));
    const QString alias = Value(eAlias);
    if (alias.isEmpty() || alias == oldKey.toUpper() || alias == oldKey) {
        // alias_ is set together with the field, so a later edit of the alias compares against
        // this name and not against an older one.
        alias_ = newKey.toUpper();
        eAlias->SetValue(TMValue(alias_));
    }
    if (printed_) FollowFile(oldKey, newKey);
}

// Replaces the template name if it is empty or was derived from the old name. Going from AB to CD,
// the old name counts as derived if the field or lastFile_ reads AB.DOC in any case. lastFile_
// then becomes CD.DOC while the field gets the result of FreeTemplateName, which may differ; the
// plain name in lastFile_ is what lets the next change still recognise it. FileValid overwrites
// lastFile_ with an accepted name, so a file of the user's own is left alone.
void TFMakeFrom::FollowFile(const QString& oldName, const QString& newName)
{
    const QString file = Value(geFileName);
    const QString derived = oldName + QStringLiteral(".DOC");
    if (file.isEmpty() || file == oldName || lastFile_.compare(derived, Qt::CaseInsensitive) == 0 ||
        file.compare(derived, Qt::CaseInsensitive) == 0) {
        lastFile_ = newName + QStringLiteral(".DOC");
        geFileName->SetValue(TMValue(FreeTemplateName(newName)));
    }
}

void TFMakeFrom::AliasChanged(const QString& oldAlias)
{
    if (!existing_) FollowFile(oldAlias, alias_);
}

// The returned folder ends in a slash, so callers can append a file name directly and ChooseFile
// can compare whole folders.
QString TFMakeFrom::TemplateFolder()
{
    if (folderRead_) return folder_;
    // Set before the setting is read, so a wrong folder is reported once per dialog and later
    // calls quietly return an empty string.
    folderRead_ = true;
    QString value;
    if (TConfigDB* cfg = GetConfigDB(); cfg && cfg->GetStr(QStringLiteral("cfg_p_st"), value, 3) && !value.trimmed().isEmpty()) {
        QString folder = QDir::cleanPath(QDir(value.trimmed()).absolutePath()) + u'/';
        if (!QFileInfo(folder).isDir()) {
            Error(T(L::WrongTemplateFolder) + folder);
            folder.clear();
        }
        folder_ = folder;
    }
    return folder_;
}

// Without a template folder the result is empty, and so the file field is emptied too. Otherwise a
// last extension in the name gives way to .DOC, so A.B.C leads to A.B.DOC; a name with nothing
// before its only dot is used whole. The folder is cut off again, leaving the bare file name for
// the field.
QString TFMakeFrom::FreeTemplateName(const QString& name)
{
    const QString folder = TemplateFolder();
    if (folder.isEmpty()) return {};
    const QString base = QFileInfo(name).completeBaseName().isEmpty() ? name : QFileInfo(name).completeBaseName();
    return QFileInfo(FreeFileName(folder + base + QStringLiteral(".DOC"), QDir::Files, true)).fileName();
}

// Checks a template name in steps: extension, Word file type, then the place of the file. An empty
// name passes, so the field can be left; Accept is what demands one for a Word document.
bool TFMakeFrom::FileValid(const QString& given)
{
    if (given.isEmpty()) return true;
    const QString suffix = QFileInfo(given).suffix();
    if (suffix.isEmpty()) {
        Error(T(L::NeedExtension));
        return false;
    }
    if (!CheckWordDocFile(u'.' + suffix, true)) return false;
    const QString name = given.trimmed();
    if (name.isEmpty()) return true;
    QString path;
    // A result of 1 accepts the file and -1 means there is no template folder. With anything else
    // the file was not found: an existing form refuses it, while a new one may keep the name if
    // the user agrees to an empty template. This method itself creates no file.
    switch (ResolveTemplatePath(name, path)) {
    case 1:
        break;
    case -1:
        Error(T(L::NoTemplateFolderEdit));
        return false;
    default:
        if (existing_) {
            Error(T(L::TemplateFileHead) + path + T(L::TemplateNotFoundTail));
            return false;
        }
        if (GetPrompts().Message(TMsgKind::Confirmation, T(L::TemplateCaption),
                                 T(L::TemplateFileHead) + path + T(L::TemplateNotFoundTail) + T(L::CreateEmpty),
                                 mbYes | mbNo, mrNo) != mrYes)
            return false;
        break;
    }
    // Reached only by accepted names, so a refused one does not affect what FollowFile compares.
    lastFile_ = name;
    return true;
}

void TFMakeFrom::ChooseFile()
{
    TOpenFileArgs args;
    args.Title = T(L::ChooseTitle);
    args.Filter = T(L::WordFilter);
    args.DefaultExt = QStringLiteral("doc");
    const QString folder = TemplateFolder();
    if (!folder.isEmpty()) args.InitialDir = folder;
    const QString chosen = GetPrompts().OpenFileName(args);
    if (chosen.isEmpty()) return;
    const QFileInfo file(chosen);
    const QString own = QDir::cleanPath(file.absolutePath()) + u'/';
    // A file directly in the template folder is stored by name alone, any other with its full
    // path. With the folder /tpl/, /TPL/a.doc gives a.doc, but /tpl/sub/a.doc stays whole. When no
    // folder is set the comparison fails and the full path is kept.
    geFileName->SetValue(TMValue(own.toUpper() == folder.toUpper() ? file.fileName() : chosen));
}

void TFMakeFrom::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    // A window can be shown more than once; the table list should drop down only the first time.
    if (activated_) return;
    activated_ = true;
    if (!existing_ && gcbTables->count() >= 2)
        QTimer::singleShot(0, gcbTables, [box = gcbTables] { box->showPopup(); });
}

// Each failed check clears res.Apply and returns before path_ is touched, so after a refusal the
// path is still the one from before.
void TFMakeFrom::Accept(TValidInfo& res)
{
    const QString alias = Value(eAlias).trimmed().toUpper();
    if (alias.isEmpty()) {
        Warn(T(L::AliasRequired));
        eAlias->setFocus();
        res.Apply = false;
        return;
    }
    if (FormAliasTaken(printed_, openedAlias_, alias)) {
        Error(T(L::DuplicateName));
        eAlias->setFocus();
        res.Apply = false;
        return;
    }
    const bool word = WordDocument();
    if (word) {
        const QString file = Value(geFileName).trimmed();
        if (file.isEmpty()) {
            Error(T(L::FileRequired));
            res.Apply = false;
            return;
        }
        QString path;
        // Only the lack of a template folder stops the form here. A file that was not found
        // passes, since FileValid has already put that question to the user.
        if (ResolveTemplatePath(file, path) == -1) {
            Error(T(L::NoTemplateFolderEdit));
            res.Apply = false;
            return;
        }
    }
    // A new printed form that is not a Word document needs a table; a Word document may go without
    // one, and existing forms are not held to this.
    if (printed_ && !existing_ && !word && gcbTables->currentIndex() <= 0) {
        Error(T(L::TraminNeedsTable));
        gcbTables->setFocus();
        res.Apply = false;
        return;
    }
    // Starting from a copy carries over the path's fields that this dialog does not edit.
    TWizIO::TFormPath result = path_;
    result.Alias = alias;
    result.TfAlias = KeyOf(gcbForms, gcbForms->currentIndex());
    result.Caption = Value(eTitle);
    result.VersionFrom = Value(geVerBeg);
    result.VersionTo = Value(geVerEnd);
    result.Description = Value(geOpis);
    // Without a table form the table comes from its own box. Trailing spaces are cut from the key,
    // so a padded ORD is stored as plain ORD.
    if (result.TfAlias.isEmpty()) {
        result.TableAlias = printed_ && gcbTables->currentIndex() <= 0 ? QString() : KeyOf(gcbTables, gcbTables->currentIndex());
        while (result.TableAlias.endsWith(u' ')) result.TableAlias.chop(1);
    } else {
        QString key = result.TfAlias;
        while (key.endsWith(u' ')) key.chop(1);
        // The table form decides the table, whatever gcbTables shows. A key that SelectKey added
        // as missing is not found here, so the user has to choose another table form or none
        // before OK succeeds.
        const TTfItem* item = GetTfMan() ? GetTfMan()->FindItem(key) : nullptr;
        if (!item) {
            GetPrompts().Message(TMsgKind::Warning, ApplicationTitle(), TfManString(12011).arg(key), mbOK, mrOk);
            res.Apply = false;
            return;
        }
        result.TableAlias = item->TblAlias;
        result.TfAlias = key;
    }
    // Must be empty for every form that is not a Word document, because Build tells the kinds
    // apart by this field when the form is opened again.
    result.WordFile = word ? Value(geFileName).trimmed() : QString();
    path_ = result;
}

// Any result other than 1 leaves the caller's path unchanged.
bool RunMakeFrom(bool printed, const QString& caption, TWizIO::TFormPath& path)
{
    TFMakeFrom dialog(printed, caption, path);
    if (dialog.ShowModal() != 1) return false;
    path = dialog.Path();
    return true;
}
