/*
 * Lets an administrator design the .docx template of a printed form together with the formulas
 * stored in it. The template is copied, or converted from an older format, into a working folder.
 * doc_ holds that copy in memory, while an outside .docx program may edit the same copy on disk,
 * and a file watcher reads its changes back in. Formulas live in formulas_ while the window is
 * open and travel in numbered document variables, so WriteFormulas has to run before the document
 * is saved. Save stores the item, then the table forms' lists, then replaces the template file,
 * and takes the edited properties as the stored ones last.
 */
#include "screenforms/forms/word_prt.h"

#include "common/app_exception.h"
#include "common/forms/get_messages.h"
#include "common/wait_window.h"
#include "config/store_environment.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/base/utf16_text.h"
#include "platform/office/docx_document.h"
#include "platform/office/docx_package.h"
#include "platform/office/office_convert.h"
#include "screenforms/form_storage.h"
#include "screenforms/forms/doc_fmls.h"
#include "screenforms/forms/doc_fmls_messages.h"
#include "screenforms/doc_sums.h"
#include "screenforms/forms/form_list.h"
#include "screenforms/forms/prt_ctls_messages.h"
#include "screenforms/forms/temp_params.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/forms/wiz_print.h"
#include "screenforms/forms/word_intrp_form.h"
#include "screenforms/forms/word_prt_insert.h"
#include "screenforms/forms/word_prt_messages.h"
#include "screenforms/forms/wrd_preferences.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/word_setup.h"
#include "tableforms/mas_ob.h"
#include "tableforms/mas_ob_ev_ids.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_table_setup.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QDir>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace L = WordPrtText;

namespace {

void Tell(const QString& text) { GetPrompts().Message(TMsgKind::Plain, ApplicationTitle(), text, mbOK, mrOk); }

// Formulas are numbered from 1 in the document: number 3 with part "Fml" gives zsqlFml3Fml.
// ReadFormulas and WriteFormulas both build names here, so a change of the pattern loses the
// formulas of existing templates.
QString VarName(int number, const char* part) { return QStringLiteral("zsqlFml%1%2").arg(number).arg(QLatin1String(part)); }

QString Short(QString text)
{
    // For display only: line breaks and runs of blanks become single spaces, so a long paragraph
    // or formula stays on one line of the tree or list. The ellipsis comes on top of the 60
    // characters kept.
    text = text.simplified();
    return text.size() > 60 ? text.left(60) + QStringLiteral("…") : text;
}

// The printed-form list of a table form split at ";", blanks dropped.
QStringList ListOf(const TTfInfo& info)
{
    // An empty list text gives an empty list, and "A;;B" gives A and B.
    QStringList out;
    for (const QString& e : info.PrtForms.split(u';'))
        if (!e.isEmpty()) out << e;
    return out;
}

// The .docx name beside an older document that no file takes yet.
QString FreeDocxName(const QString& file)
{
    const QFileInfo info(file);
    // Just the last suffix is dropped: "act.v2.doc" gives "act.v2.docx", and if that is taken
    // "act.v2 (2).docx", then "(3)" and so on. Nothing is created here; the caller makes the file.
    const QString base = info.dir().filePath(info.completeBaseName());
    QString target = base + QStringLiteral(".docx");
    for (int n = 2; QFileInfo::exists(target); ++n) target = base + QStringLiteral(" (%1).docx").arg(n);
    return target;
}

void RemoveFirst(QStringList& list, const QString& alias)
{
    // Case is ignored and the loop ends at the first match, so the index is not used after the
    // removal. A list without the alias stays as it is.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(alias, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            return;
        }
}

}  // namespace

// Loads the properties, builds the window, then brings the template into the working folder and
// opens it. Each early return leaves before Ready is set, and OpenWordDesigner deletes a window
// that is not Ready, so a new failure path must also return before that line.
TWordPrt::TWordPrt(const TWizIO::TFormPath& path, bool isNew)
    : path_(path), isNew_(isNew), doc_(std::make_unique<TDocxDocument>())
{
    props_.Alias = path.Alias;
    props_.Caption = path.Caption;
    props_.TableAlias = path.TableAlias;
    props_.TfAlias = path.TfAlias;
    try {
        // The path handed in carries no NewGoods flag, so it is read from the stored item. A new
        // template has no item to read.
        if (!isNew && GetPWMan().ItemExists(path.Alias, path.DatFile)) {
            auto item = GetPWMan().NewItem();
            GetPWMan().LoadItem(*item, path.Alias);
            props_.NewGoods = static_cast<TPWMan::TPWItem&>(*item).NewGoodsSection;
        }
        if (TTfMan* man = GetTfMan(); man && !props_.TfAlias.isEmpty()) {
            TTfInfo info;
            man->LoadInfo(props_.TfAlias, info, false, false);
            // Whether the table form already lists this template decides the check box in the
            // properties and, later, whether Save has to touch the lists.
            for (const QString& e : ListOf(info))
                if (e.compare(props_.Alias, Qt::CaseInsensitive) == 0) storedInTf_ = true;
        }
    } catch (const std::exception&) {
        // an unreadable item or table form: the properties stand as the list gave them
    }
    // The state as stored. Save compares props_ and addToTf_ with it to decide what to write, and
    // finds the item to rename by its alias.
    stored_ = props_;
    addToTf_ = storedInTf_;
    setWindowTitle(T(L::Caption) + QStringLiteral(" - ") + path.Alias);
    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    auto* split = new QSplitter(Qt::Vertical, right);
    tree_ = new QTreeWidget(split);
    tree_->setHeaderLabels({T(L::Caption)});
    list_ = new QListWidget(split);
    column->addWidget(split);
    auto* buttons = new QHBoxLayout;
    editBtn_ = new QPushButton(T(L::EditText), right);
    buttons->addWidget(editBtn_);
    formulasBtn_ = new QPushButton(T(L::Formulas), right);
    buttons->addWidget(formulasBtn_);
    testBtn_ = new QPushButton(T(L::TestTemplate), right);
    buttons->addWidget(testBtn_);
    buttons->addStretch();
    column->addLayout(buttons);
    FrameLayout()->addWidget(right, 1);
    watcher_ = new QFileSystemWatcher(this);
    connect(editBtn_, &QPushButton::clicked, this, [this] { EditText(); });
    connect(formulasBtn_, &QPushButton::clicked, this, [this] { EditFormulas(); });
    connect(testBtn_, &QPushButton::clicked, this, [this] { TestTemplate(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { EditFormulas(); });
    N3->addSeparator();
    connect(N3->addAction(T(L::FormulasItem)), &QAction::triggered, this, [this] { EditFormulas(); });
    N3->addSeparator();
    connect(N3->addAction(T(L::PreferencesItem)), &QAction::triggered, this, [this] { EditPreferences(); });
    LoadWordDesignerPrefs();
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Reload(); });

    // Fills file_ with the resolved path. A negative result ends the opening here, zero means the
    // path is known but has no file, and anything above zero goes on with the existing file.
    const int found = ResolveTemplatePath(path.WordFile, file_);
    if (found < 0 || !work_.isValid()) {
        Tell(T(L::FileNotFound) + (file_.isEmpty() ? path.WordFile : file_));
        return;
    }
    // A stored template whose file is gone may start anew; a new one always does.
    const bool blank = found == 0;
    // The question defaults to No, and any answer but Yes leaves the window not Ready. A new
    // template skips the question.
    if (blank && !isNew &&
        GetPrompts().Message(TMsgKind::Confirmation, T(WizText::FrameCaption), T(L::FileNotFound) + file_ + T(L::CreateNew),
                             mbYes | mbNo, mrNo) != mrYes)
        return;
    // A document of an older format is converted once: the template becomes a .docx beside it
    // when it is saved, the old file left as it was.
    const QString source = file_;
    // Decided by the suffix alone. A blank template with an old suffix gets a .docx name too, but
    // needs no converter, because the blank case is tested first below.
    const bool convert = QFileInfo(file_).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) != 0;
    if (convert) file_ = FreeDocxName(file_);
    // The name is stored in the form it came in: a bare "act.doc" is kept as the bare "act.docx",
    // while a name with a folder is kept as the full path. Save compares this with path_.WordFile,
    // so a converted template also gets its item rewritten.
    templateName_ = QFileInfo(path.WordFile).fileName() == path.WordFile ? QFileInfo(file_).fileName() : file_;
    // Taken after file_ has received its .docx name, since the working copy carries the same file
    // name.
    const QString copy = WorkingFile();
    try {
        if (blank) {
            if (!WriteBlankDocx(copy)) throw Exception(T(L::FileNotFound) + copy);
        } else if (convert) {
            const TOfficeConverter converter;
            if (!converter.Available()) throw Exception(T(L::NoConverter) + source);
            // The converter works on a copy inside the working folder, for example "source.doc",
            // so the original is only read. Its result is then renamed to the working copy.
            const QString old = work_.filePath(QStringLiteral("source.") + QFileInfo(source).suffix().toLower());
            if (!QFile::copy(source, old)) throw Exception(T(L::FileNotFound) + source);
            QFile(old).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QString made = converter.ToDocx(old);
            if (!QFile::rename(made, copy)) throw Exception(T(L::FileNotFound) + made);
        } else if (!QFile::copy(file_, copy)) {
            throw Exception(T(L::FileNotFound) + file_);
        }
        // A copied file takes over the permissions of its source. Without this a read-only
        // template would give a working copy that can be neither saved nor edited.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        doc_->Open(copy);
    } catch (const std::exception& e) {
        ShowAppException(e);
        return;
    }
    // The order of these calls is free, but they need the opened document: the formulas come from
    // its variables and the tree from its paragraphs and tables.
    ReadFormulas();
    FillStructure();
    FillFormulas();
    const auto& desktop = TFWordIntrp::Desktop();
    // The button needs a way to open documents. When no check for a .docx program is installed,
    // the program is taken to be there.
    editBtn_->setEnabled(desktop.OpenDocument && (!desktop.HasDocxProgram || desktop.HasDocxProgram()));
    // The watcher accepts only paths that exist, so the copy must have been written by now.
    watcher_->addPath(copy);
    insert_ = new TWordPrtInsert(*this);
    insert_->AddTools(FrameLayout());
    Ready = true;
    // What is not in the template file yet must be saved to be kept.
    if (blank || convert) SetModified(true);
}

// Remembers the time and size of the copy right after the designer's own write, so that Reload can
// tell that write from one by another program. It must follow doc_->Save(); called before it, the
// designer would read its own write back as a foreign change.
void TWordPrt::KeepWritten()
{
    const QFileInfo info(WorkingFile());
    written_ = {info.lastModified(), info.size()};
}

// For changes made to doc_ in memory: the tree is rebuilt and the window marked as modified. The
// formula list is not refreshed and nothing is written to the working copy.
void TWordPrt::DocumentChanged()
{
    FillStructure();
    SetModified(true);
}

TWordPrt::~TWordPrt() { LeaveRegistry(); }

// The name follows file_, so the result changes if file_ does; the folder is the window's own.
QString TWordPrt::WorkingFile() const { return work_.filePath(QFileInfo(file_).fileName()); }

// Replaces formulas_ with what the document variables hold. A count that is missing or not a
// number becomes 0 and leaves the list empty. Note the order of the item's arguments: formula
// first, then label.
void TWordPrt::ReadFormulas()
{
    formulas_.Clear();
    const int count = doc_->Variable(QStringLiteral("zsqlFmlCount")).toInt();
    for (int i = 1; i <= count; ++i)
        formulas_.Add(new TPrtItem(doc_->Variable(VarName(i, "Fml")), doc_->Variable(VarName(i, "Name")), QString(),
                                   doc_->Variable(VarName(i, "Descr"))));
}

// Puts formulas_ into the variables of doc_, in memory; the caller must save the document
// afterwards.
void TWordPrt::WriteFormulas()
{
    // The old count is read before it is overwritten, to find the variables left over after
    // deletions. With 5 formulas before and 3 now, numbers 4 and 5 are removed and 1 to 3 written
    // anew.
    const int old = doc_->Variable(QStringLiteral("zsqlFmlCount")).toInt();
    for (int i = formulas_.Count() + 1; i <= old; ++i)
        for (const char* part : {"Fml", "Name", "Descr"}) doc_->RemoveVariable(VarName(i, part));
    for (int i = 0; i < formulas_.Count(); ++i) {
        const int n = i + 1;
        doc_->SetVariable(VarName(n, "Name"), formulas_[i]->Label);
        doc_->SetVariable(VarName(n, "Fml"), formulas_[i]->Formula);
        doc_->SetVariable(VarName(n, "Descr"), formulas_[i]->Descr);
    }
    // A template without formulas carries no count variable, which ReadFormulas takes as zero.
    if (formulas_.Count() == 0)
        doc_->RemoveVariable(QStringLiteral("zsqlFmlCount"));
    else
        doc_->SetVariable(QStringLiteral("zsqlFmlCount"), QString::number(formulas_.Count()));
}

// Rebuilds the tree from doc_. Paragraphs are top-level items with their form fields below them.
void TWordPrt::FillStructure()
{
    tree_->clear();
    for (const TDocxParagraph& p : doc_->Paragraphs()) {
        auto* item = new QTreeWidgetItem(tree_, {T(L::Paragraph) + QStringLiteral(": ") + Short(p.Text())});
        for (const TDocxFormField& f : doc_->FormFields(p))
            new QTreeWidgetItem(item, {f.Name() + QStringLiteral(" = ") + Short(f.Default())});
        if (TDocxTable t = doc_->TableAfter(p); !t.IsNull()) {
            // A table becomes a top-level item after the paragraph it follows, not a child of it.
            // The fields of its rows, counted from 1, are put in one flat list below it.
            auto* table = new QTreeWidgetItem(tree_, {T(L::Table) + QStringLiteral(", ") + T(L::Rows) +
                                                      QString::number(t.RowCount())});
            for (int r = 1; r <= t.RowCount(); ++r)
                for (const TDocxFormField& f : doc_->FormFields(t, r))
                    new QTreeWidgetItem(table, {f.Name() + QStringLiteral(" = ") + Short(f.Default())});
        }
    }
    tree_->expandAll();
}

// Row i of the list is formulas_[i], which is why the list is refilled whenever formulas are
// added, deleted or read anew.
void TWordPrt::FillFormulas()
{
    list_->clear();
    for (int i = 0; i < formulas_.Count(); ++i)
        list_->addItem(formulas_[i]->Label + QStringLiteral(" = ") + Short(formulas_[i]->Formula));
}

// Returns false, with a message, when the label is already taken. Labels are trimmed and put in
// upper case first, so " sum1 " collides with "SUM1".
bool TWordPrt::AddFormula(QString label, const QString& formula, const QString& descr)
{
    label = label.trimmed().toUpper();
    // A blank label gets a free one built on the base label; it still passes the duplicate check
    // below.
    if (label.isEmpty()) label = TDocFmls::FreeLabel(formulas_, T(DocFmlsText::BaseLabel));
    for (int i = 0; i < formulas_.Count(); ++i)
        if (formulas_[i]->Label.compare(label, Qt::CaseInsensitive) == 0) {
            Tell(T(L::DuplicateName));
            return false;
        }
    formulas_.Add(new TPrtItem(formula, label, QString(), descr));
    FillFormulas();
    SetModified(true);
    return true;
}

void TWordPrt::DeleteFormula(int index)
{
    // An index outside the list is ignored, such as the -1 a list without a current row reports.
    if (index < 0 || index >= formulas_.Count()) return;
    formulas_.Delete(index);
    FillFormulas();
    SetModified(true);
}

// Builds the places of the template's table. Returns false when no table is set or its description
// cannot be had, and places is then left untouched; the caller decides whether that is an error.
bool TWordPrt::TablePlaces(TMasOb& places, TTblInfo& info) const
{
    TTblMan* tables = GetTblMan();
    if (props_.TableAlias.trimmed().isEmpty() || !tables || !tables->FindItem(props_.TableAlias) ||
        !tables->GetTblInfo(props_.TableAlias, info))
        return false;
    places.FormAlias = props_.TfAlias;
    places.Build(info, 1);
    return true;
}

// Opens the formula editor with the names the caller passes. With a null sets the names come from
// the template's table, and a failure to build them is shown but still lets the editor open,
// without those names.
void TWordPrt::EditFormulas(const TEvIdsList* sets)
{
    // Without the caller's names a formula may use the places of the template's table.
    TMasOb places;
    // Lives until the end of the method because sets may point to it during the editor call. It is
    // declared after places, so it is destroyed first, while the places its names were built from
    // still exist.
    TEvIdsList own(true);
    if (!sets) {
        try {
            TTblInfo info;
            if (TablePlaces(places, info)) own.Add(MasObToEvIds(places, false, 0, false, props_.NewGoods, false).release());
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        sets = &own;
    }
    EditDocFormulas(formulas_, sets, [this] { SetModified(true); }, this);
    FillFormulas();
}

void TWordPrt::EditPreferences() { EditWordDesignerPrefs(this); }

// Prints the first document of the template's table through the template as it stands now, unsaved
// changes included. Failures are shown here and not passed on; an EAbort ends the test without a
// message.
void TWordPrt::TestTemplate()
{
    TXTable table;
    TMasOb places;
    try {
        if (props_.TableAlias.trimmed().isEmpty()) throw Exception(T(L::NoTableToTest));
        // Lives inside the try block, so an error takes it down before the message appears. On
        // success it is closed by hand before printing starts.
        auto wait = std::make_unique<TWaitBox>(T(PrtCtlText::Forming));
        TTblInfo info;
        if (!TablePlaces(places, info)) throw Exception(T(PrtCtlText::CannotOpenTable));
        bool opened = false;
        // With a table form the table is opened with that form's settings, otherwise plainly
        // through the table manager. That manager is known to exist here, since TablePlaces fails
        // without it.
        if (TTfMan* man = GetTfMan(); man && !props_.TfAlias.trimmed().isEmpty()) {
            TTfInfo form;
            man->LoadInfo(props_.TfAlias, form);
            ApplyTfInfo(table, form);
            table.Open();
            opened = table.Active();
        } else {
            opened = GetTblMan()->OpenTable(props_.TableAlias, table);
        }
        if (!opened) throw Exception(T(PrtCtlText::CannotOpenTable));
        // The first document of the table, through the template as it stands in the designer.
        places.SetDataSet(&table);
        places.LoadSmart(&table, 0);
        CompleteDocSums(places);
        // The run below uses a file, so formulas and document must be on disk before the working
        // copy is copied.
        WriteFormulas();
        doc_->Save();
        // The interpreter takes templates from the templates folder only: the copy under test
        // stands there for the run, under a name of its own.
        const QFileInfo stored(file_);
        // For a template "act.docx" this gives "~act-test.docx", or "~act-test (2).docx" if that
        // name is taken.
        const QString trial = FreeDocxName(stored.dir().filePath(u'~' + stored.completeBaseName() + QStringLiteral("-test.docx")));
        if (!QFile::copy(WorkingFile(), trial)) throw Exception(T(L::FileNotFound) + trial);
        // Deletes the trial file when the block is left, by an exception from the run as well. The
        // deleter removes the file and does not free the string, which is a local.
        const std::unique_ptr<const QString, void (*)(const QString*)> removed(&trial, [](const QString* f) { QFile::remove(*f); });
        TPrintFormInterpr interpreter(&places, true, true);
        interpreter.SetAliasNames(props_.NewGoods);
        interpreter.SetWordTemplate(QFileInfo(trial).fileName(), props_.Caption);
        wait.reset();
        interpreter.Print(1, false, {}, false);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // Runs after success and failure alike, so places lets go of the local table before both are
    // destroyed.
    places.SetDataSet(nullptr);
}

void TWordPrt::EditText()
{
    // The office program edits the copy; what is in memory is written out first.
    WriteFormulas();
    doc_->Save();
    // The save above also wakes the watcher; with its time and size kept, Reload passes over it
    // and reacts to the outside program's writes.
    KeepWritten();
    const auto& open = TFWordIntrp::Desktop().OpenDocument;
    if (!open || !open(WorkingFile())) Tell(T(L::OfficeFailed));
}

// Takes over what another program has written to the working copy. The file wins: document and
// formula list are both replaced by its contents.
void TWordPrt::Reload()
{
    const QString copy = WorkingFile();
    // A program that replaces the file may have removed it for a moment; there is nothing to read
    // yet.
    if (!QFileInfo::exists(copy)) return;
    // A program that writes by replacing the file drops it from the watch.
    if (!watcher_->files().contains(copy)) watcher_->addPath(copy);
    // The designer's own write of the copy is nothing to read again.
    const QFileInfo now(copy);
    // Both time and size must match for the write to count as the designer's own.
    if (now.lastModified() == written_.first && now.size() == written_.second) return;
    // Opened into a separate object, so a file that cannot be read leaves doc_ usable as it was.
    auto fresh = std::make_unique<TDocxDocument>();
    try {
        fresh->Open(copy);
    } catch (const std::exception&) {
        return;  // half written: the next change reads it
    }
    doc_ = std::move(fresh);
    ReadFormulas();
    FillStructure();
    FillFormulas();
    SetModified(true);
}

// Changes the properties in memory only. stored_ and path_ keep the old values until Save, which
// needs the old alias and table form. Without a table form there is no list to be in, so the flag
// is dropped.
void TWordPrt::SetProps(const TWordProps& props, bool inTableFormList)
{
    props_ = props;
    addToTf_ = inTableFormList && !props.TfAlias.isEmpty();
    setWindowTitle(T(L::Caption) + QStringLiteral(" - ") + props_.Alias);
    SetModified(true);
}

void TWordPrt::StoreItem()
{
    TPWMan& man = GetPWMan();
    auto item = man.NewItem();
    auto& pw = static_cast<TPWMan::TPWItem&>(*item);
    // An existing item is loaded first, so what the designer does not edit is kept; the fields
    // below are then laid over it. An item not stored yet starts from the path the window was
    // opened with.
    if (man.ItemExists(stored_.Alias, path_.DatFile)) {
        man.LoadItem(*item, stored_.Alias);
    } else {
        pw.TemplateFile = path_.WordFile;
        pw.WordVersion = path_.WordVersion;
        pw.DatFile = path_.DatFile;
    }
    pw.TemplateFile = templateName_;
    pw.Alias = stored_.Alias;  // the node renamed by the save
    pw.Caption = props_.Caption;
    pw.TableAlias = props_.TableAlias;
    pw.TfAlias = props_.TfAlias;
    pw.NewGoodsSection = props_.NewGoods;
    if (insert_) pw.Params.Assign(insert_->TemplateParams());
    // The item still carries its old alias while the new one is passed beside it, which is how a
    // rename reaches the manager.
    man.SaveItem(2 | 4, *item, props_.Alias);
}

// Takes the template out of the old table form's list, then puts it at the front of the current
// one. If B is renamed D within one form, "A;B;C" becomes "A;C" and then "D;A;C".
void TWordPrt::StoreTableFormLists()
{
    TTfMan* man = GetTfMan();
    if (!man) return;
    if (!stored_.TfAlias.isEmpty()) {
        try {
            TTfInfo info;
            man->LoadInfo(stored_.TfAlias, info, false, false);
            QStringList list = ListOf(info);
            RemoveFirst(list, stored_.Alias);
            // Written only when the text differs. Dropped blanks count as a difference, so "A;;C"
            // is stored as "A;C".
            if (const QString text = list.join(u';'); text != info.PrtForms) {
                info.PrtForms = text;
                man->SaveInfo(info, false);
            }
        } catch (const std::exception&) {
            // the old table form is gone: nothing to take the template out of
        }
    }
    if (addToTf_ && !props_.TfAlias.isEmpty()) {
        TTfInfo info;
        // Loaded anew, because old and new form may be the same one and the step above may just
        // have saved it. An error here is not caught, unlike above, and ends the save.
        man->LoadInfo(props_.TfAlias, info, false, false);
        QStringList list = ListOf(info);
        // Removed before it is put in front, so a template already listed moves up and does not
        // appear twice.
        RemoveFirst(list, props_.Alias);
        list.prepend(props_.Alias);
        if (const QString text = list.join(u';'); text != info.PrtForms) {
            info.PrtForms = text;
            man->SaveInfo(info, false);
        }
    }
}

// Returns true or throws. The window stays marked as modified until the template file is in place,
// so a failed save can be repeated.
bool TWordPrt::Save()
{
    RequireAdministratorRight();
    // Worked out before the stored values are brought up to date at the end; afterwards there
    // would be no difference left to see.
    const bool listEdit = addToTf_ != storedInTf_ || props_.TfAlias != stored_.TfAlias || props_.Alias != stored_.Alias;
    // The item first: a refused alias leaves the template file and the lists as they were.
    if (isNew_ || !(props_ == stored_) || templateName_ != path_.WordFile || (insert_ && insert_->ParamsChanged()))
        StoreItem();
    if (listEdit) StoreTableFormLists();
    WriteFormulas();
    doc_->Save();
    KeepWritten();
    // The template is replaced whole, never left half written.
    const QString part = file_ + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left from an earlier attempt would make the
    // copy fail.
    QFile::remove(part);
    if (!QFile::copy(WorkingFile(), part)) throw Exception(T(L::FileNotFound) + file_);
    // QFile::rename does not replace an existing file either, so the old template has to go first.
    // By then the new one is complete beside it.
    QFile::remove(file_);
    if (!QFile::rename(part, file_)) {
        QFile::remove(part);
        throw Exception(T(L::FileNotFound) + file_);
    }
    SetModified(false);
    // The log text depends on isNew_, so this comes before the flag is cleared.
    GetTblServices().LogMetaDataChange(T(isNew_ ? WizText::AuditCreated : WizText::AuditChanged) +
                                       T(WizText::AuditPrinted) + T(WizText::AuditForm) + props_.Alias);
    isNew_ = false;
    if (insert_) insert_->ParamsSaved();
    // What was just written becomes the state the next Save compares with; templateName_ goes into
    // path_.WordFile for the same reason.
    stored_ = props_;
    storedInTf_ = addToTf_;
    path_.Alias = props_.Alias;
    path_.Caption = props_.Caption;
    path_.TableAlias = props_.TableAlias;
    path_.TfAlias = props_.TfAlias;
    path_.WordFile = templateName_;
    return true;
}

// Alias is the name as edited and StoredAlias the one last saved; they differ between a rename and
// the next save. With identityOnly just the kind of window is filled in.
TWizardInfo TWordPrt::GetWizardInfo(bool identityOnly)
{
    TWizardInfo info;
    info.Identify = TWizForms::Printed;
    info.Host = TWizForms::Printed;
    info.Kind = 1;
    if (identityOnly) return info;
    info.Alias = props_.Alias;
    info.StoredAlias = stored_.Alias;
    info.Caption = props_.Caption;
    info.DatFile = path_.DatFile;
    return info;
}

void TWordPrt::Properties(int mode)
{
    (void)mode;
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        Tell(e.Message());
        return;
    }
    // The page setup button closes the dialog with a result of its own. The same object is then
    // shown again after the page editor, so what was typed but not yet applied is still there.
    TWordInspect dialog(*this, this);
    while (dialog.exec() == TWordInspect::PageSetupResult) EditPageSetup();
}

// Offers the page of the first section for editing and gives the result to the whole document.
// Returns false, with the document unchanged, when the user cancels.
bool TWordPrt::EditPageSetup()
{
    TDocxPageSetup page = doc_->PageSetup(1);
    if (page.Width <= 0 || page.Height <= 0) {
        // No page stated: the office program's own A4 with margins of 2 cm.
        page.Width = 2100;
        // Sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm, and a margin of 200
        // is 2 cm.
        page.Height = 2970;
        page.Top = page.Bottom = page.Left = page.Right = 200;
    }
    TWizPrinter printer(props_.Caption);
    printer.RefreshPapers();
    printer.SetLandscape(page.Landscape);
    printer.SetPaperWidth(page.Width);
    printer.SetPaperHeight(page.Height);
    // The index is the margin's kind for the printer: 0 top, 1 bottom, 2 left, 3 right. The loop
    // over the sections reads them back by the same numbers.
    const int margins[4] = {page.Top, page.Bottom, page.Left, page.Right};
    for (int kind = 0; kind < 4; ++kind) printer.SetMargin(kind, margins[kind]);
    if (!EditTemplateProperties(printer, this)) return false;
    for (int section = 1; section <= doc_->SectionCount(); ++section) {
        // Each section's own setup is read first and just orientation, size and margins replaced,
        // so its other settings stay.
        TDocxPageSetup s = doc_->PageSetup(section);
        s.Landscape = printer.Landscape();
        s.Width = printer.PaperWidth();
        s.Height = printer.PaperHeight();
        s.Top = printer.Margin(0);
        s.Bottom = printer.Margin(1);
        s.Left = printer.Margin(2);
        s.Right = printer.Margin(3);
        doc_->SetPageSetup(section, s);
    }
    SetModified(true);
    return true;
}

namespace {

// Entries have the form "key=text"; the key ends at the first "=".
QString KeyOf(const QString& entry) { return entry.section(u'=', 0, 0); }

// "text - key"; the first entry its key alone.
void AddEntry(QComboBox* box, const QString& entry)
{
    const QString key = KeyOf(entry);
    // "T1=Goods" is shown as "Goods - T1" and keeps T1 as its data; a further "=" in the text is
    // kept. The first entry stands for no choice and has empty data, so reading currentData()
    // gives a blank alias.
    box->addItem(box->count() == 0 ? key : entry.section(u'=', 1) + QStringLiteral(" - ") + key.trimmed(),
                 box->count() == 0 ? QString() : key);
}

// Falls back to the first entry when the key is blank or not in the box. That entry holds no key,
// so the search starts at 1.
void SelectKey(QComboBox* box, const QString& key)
{
    box->setCurrentIndex(0);
    if (key.isEmpty()) return;
    for (int i = 1; i < box->count(); ++i)
        if (box->itemData(i).toString().compare(key, Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return;
        }
}

// The entries after the first, sorted by key.
void AddSorted(QComboBox* box, QStringList entries)
{
    // The box must already hold its "none" entry, or AddEntry would take the first of these for it
    // and store no key.
    entries.sort(Qt::CaseInsensitive);
    for (const QString& e : std::as_const(entries)) AddEntry(box, e);
}

}  // namespace

// Builds the page, fills it from the designer's properties and connects the signals last. The
// designer is changed through Apply alone, so Cancel leaves the properties as they were.
TWordInspect::TWordInspect(TWordPrt& designer, QWidget* owner) : QDialog(owner), designer_(designer)
{
    setWindowTitle(T(L::Properties));
    auto* column = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, T(L::Layout));
    auto* form = new QVBoxLayout(page);
    auto labelled = [&](const char16_t* text, QWidget* field) {
        auto* label = new QLabel(T(text), page);
        label->setBuddy(field);
        form->addWidget(label);
        form->addWidget(field);
    };
    eName = new QLineEdit(page);
    eName->setMaxLength(256);
    labelled(L::Name, eName);
    eText = new QLineEdit(page);
    eText->setMaxLength(256);
    labelled(L::Title, eText);
    gcbTables = new QComboBox(page);
    labelled(L::TableLabel, gcbTables);
    gcbForms = new QComboBox(page);
    labelled(L::TableFormLabel, gcbForms);
    cbNewTov = new QCheckBox(T(L::NewGoods), page);
    form->addWidget(cbNewTov);
    gcbAddtoTForm = new QCheckBox(T(L::AddToTableForm), page);
    form->addWidget(gcbAddtoTForm);
    bPageSetup = new QPushButton(T(L::PageSetup), page);
    form->addWidget(bPageSetup, 0, Qt::AlignLeft);
    form->addStretch();
    column->addWidget(pages);
    auto* buttons = new QDialogButtonBox(this);
    bOk = buttons->addButton(T(GetText::OkText), QDialogButtonBox::AcceptRole);
    bCancel = buttons->addButton(T(GetText::CancelText), QDialogButtonBox::RejectRole);
    bOk->setDefault(true);
    column->addWidget(buttons);

    const TWordProps& p = designer.Props();
    eName->setText(p.Alias);
    eText->setText(p.Caption);
    AddEntry(gcbTables, T(L::NoTable));
    QStringList tables;
    if (TTblMan* man = GetTblMan()) {
        TTblCollect& items = man->GetItems();
        for (int i = 0; i < items.Count(); ++i)
            tables << items.GetItem(i)->Info.Alias + u'=' + items.GetItem(i)->Info.Caption;
    }
    AddSorted(gcbTables, tables);
    SelectKey(gcbTables, p.TableAlias);
    // Needs the table chosen already, as it lists that table's forms, and resets the form to
    // "none". The form can therefore be selected only after it.
    FillForms();
    SelectKey(gcbForms, p.TfAlias);
    gcbAddtoTForm->setEnabled(gcbForms->currentIndex() > 0);
    gcbAddtoTForm->setChecked(gcbForms->currentIndex() > 0 && designer.InTableFormList());
    cbNewTov->setChecked(p.NewGoods);

    // Connected after the fields are filled, so that choosing the stored table above does not
    // clear the form.
    connect(gcbTables, &QComboBox::currentIndexChanged, this, [this] { FillForms(); });
    connect(gcbForms, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index <= 0) gcbAddtoTForm->setChecked(false);
        gcbAddtoTForm->setEnabled(index > 0);
    });
    connect(bPageSetup, &QPushButton::clicked, this, [this] { done(PageSetupResult); });
    // The dialog stays open when Apply refuses the name.
    connect(bOk, &QPushButton::clicked, this, [this] {
        if (Apply()) accept();
    });
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Lists the forms of the chosen table, or none without a table. A change of table thus drops the
// chosen form and its check box.
void TWordInspect::FillForms()
{
    // Clearing and filling would fire the handler of the form box at each step; it is silenced,
    // and the check box is set by hand at the end.
    const QSignalBlocker block(gcbForms);
    gcbForms->clear();
    AddEntry(gcbForms, T(L::NoTableForm));
    const QString table = gcbTables->currentData().toString();
    QStringList forms;
    if (TTfMan* man = GetTfMan(); man && !table.isEmpty()) {
        TTfCollect& list = man->GetList();
        for (int i = 0; i < list.Count(); ++i)
            if (list.GetItem(i)->TblAlias == table) forms << list.GetItem(i)->TfAlias + u'=' + list.GetItem(i)->Title;
    }
    AddSorted(gcbForms, forms);
    gcbForms->setCurrentIndex(0);
    gcbAddtoTForm->setChecked(false);
    gcbAddtoTForm->setEnabled(false);
}

bool TWordInspect::Apply()
{
    const QString alias = eName->text().trimmed();
    // The alias last saved, not the one typed earlier and not yet saved, so going back to the
    // original name is accepted.
    const QString opened = designer_.GetWizardInfo(false).StoredAlias;
    // The template's own alias, in whatever case, skips the check: with "INV" stored, "inv"
    // passes. A blank alias is refused before CheckPrintAlias is called.
    const bool refused = alias.isEmpty() || (alias.compare(opened, Qt::CaseInsensitive) != 0 && !CheckPrintAlias(alias));
    if (alias.isEmpty()) Tell(T(L::BlankAlias));
    if (refused) {
        eName->setFocus();
        return false;
    }
    TWordProps p;
    p.Alias = alias;
    p.Caption = eText->text();
    p.TableAlias = gcbTables->currentData().toString();
    p.TfAlias = gcbForms->currentData().toString();
    p.NewGoods = cbNewTov->isChecked();
    designer_.SetProps(p, gcbAddtoTForm->isChecked());
    return true;
}

// Opens a designer window for the template, as a new one when mode is 3. Returns null when the
// right is missing, when the list of forms was opened instead, or when the template could not be
// loaded.
TWordPrt* OpenWordDesigner(int mode, const TWizIO::TFormPath& path)
{
    try {
        RequireAdministratorRight();
    } catch (const Exception& e) {
        Tell(e.Message());
        return nullptr;
    }
    // Without a template: the list of printed forms, opened or brought to the front.
    if (path.Alias.trimmed().isEmpty()) {
        OpenFormList(true);
        return nullptr;
    }
    auto* designer = new TWordPrt(path, mode == 3);
    // The constructor has no result to return; a window that is not Ready has told the user why or
    // was declined, and is deleted before it is shown.
    if (!designer->Ready) {
        delete designer;
        return nullptr;
    }
    designer->resize(700, 600);
    // The sub-window is kept within the visible area: in a viewport of 600 by 500 it becomes 600
    // by 500, not 720 by 640.
    if (QMdiSubWindow* sub = designer->ShowInMainWindow())
        sub->resize(QSize(720, 640).boundedTo(sub->mdiArea()->viewport()->size()));
    return designer;
}

// The default path has no alias, so this leads to the list of printed forms. The answer is true
// even when the right is missing and only a message was shown.
bool DllCallWP()
{
    OpenWordDesigner(2, TWizIO::TFormPath());
    return true;
}

void InstallWordDesigner()
{
    // Looks through the widgets that exist at the time of the call, hidden ones included, so no
    // count of open designers has to be kept.
    PrintFormWordSteps().DesignerOpen = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<TWordPrt*>(w)) return true;
        return false;
    };
}
