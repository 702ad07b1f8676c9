/*
 * Runs the modal dialog that ties one document to its text file: the name in geFileName, the file
 * in the folder of document texts, and the registration. SetTfInfo stores the caller's array and
 * names, then FormShow reads the document's type, id and number from the array and resolves the
 * folder. A registration is written as soon as a name is accepted, not on OK, so MarkChanged takes
 * the cancel button away and FormClose withdraws a name given to an initially empty dialog. The
 * handlers share ResolveDocTextInside's state: negative without a folder, 0 for an absent file, 1
 * for a present one.
 */
#include "documents/forms/text_doc_form.h"

#include "accounting/doc_types.h"
#include "common/app_exception.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/help_topic_forms.h"
#include "common/forms/input_value_box.h"
#include "common/free_name.h"
#include "common/message_boxes.h"
#include "common/mvalue.h"
#include "configdb/config_db.h"
#include "documents/doc_numbering.h"
#include "documents/doc_print.h"
#include "documents/doc_text_actions.h"
#include "documents/doc_texts.h"
#include "documents/ree_form_names.h"
#include "documents/text_doc_messages.h"
#include "formula/evaluate.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/os/export_table.h"
#include "screenforms/doc_sums.h"
#include "tableforms/field_actions.h"
#include "tableforms/mesto.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/print_forms_list.h"
#include "screenforms/print_interpr.h"
#include "screenforms/word_setup.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tables/tbl_info.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QString T(const char16_t* text) { return TextDocMessage(text); }

// A click's errors are shown; the dialog stays.
std::function<void(TGetButton*)> Guarded(std::function<void()> body)
{
    // The body is moved into the handler because the button keeps it long after the constructor
    // returns. EAbort ends the click without a message, other standard exceptions are shown, and
    // neither gets out into Qt's event handling.
    return [body = std::move(body)](TGetButton*) {
        try {
            body();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
    };
}

TGetButton* MakeButton(const char16_t* caption, const char* name, QWidget* parent)
{
    auto* b = new TGetButton(T(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The length is tested first because back() must not be called on an empty string.
bool EndsWithDigit(const QString& text) { return !text.isEmpty() && text.back().isDigit(); }

}  // namespace

TFTextDoc::TFTextDoc(QWidget* parent) : TKGetForm(parent)
{
    setObjectName(QStringLiteral("TFTextDoc"));
    setWindowTitle(T(TextDocText::Caption));

    lSay = new QLabel(this);
    lSay->setObjectName(QStringLiteral("lSay"));
    lSay->setWordWrap(true);
    QFont bold = lSay->font();
    bold.setBold(true);
    lSay->setFont(bold);

    GroupBox1 = new QGroupBox(T(TextDocText::Group), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label1 = new QLabel(T(TextDocText::NameLabel), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    geFileName = new TGetEdit(GroupBox1);
    geFileName->setObjectName(QStringLiteral("geFileName"));
    geFileName->SetType(vtString);
    geFileName->SetHintF7(T(TextDocText::F7Hint));
    geFileName->setMinimumWidth(320);
    Label1->setBuddy(geFileName);
    lMessage = new QLabel(GroupBox1);
    lMessage->setObjectName(QStringLiteral("lMessage"));
    // The label is empty most of the time; the minimum height keeps its row from growing when a
    // message appears.
    lMessage->setMinimumHeight(lMessage->fontMetrics().height() + 4);

    bAttach = MakeButton(TextDocText::AttachButton, "bAttach", GroupBox1);
    bUnAttach = MakeButton(TextDocText::UnAttachButton, "bUnAttach", GroupBox1);
    bDel = MakeButton(TextDocText::DelButton, "bDel", GroupBox1);
    bRename = MakeButton(TextDocText::RenameButton, "bRename", GroupBox1);
    bCheck = MakeButton(TextDocText::CheckButton, "bCheck", GroupBox1);
    bFormNow = MakeButton(TextDocText::FormNowButton, "bFormNow", GroupBox1);
    bPrint = MakeButton(TextDocText::PrintButton, "bPrint", GroupBox1);
    bEdit = MakeButton(TextDocText::EditButton, "bEdit", GroupBox1);

    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(geFileName, 0, 1, 1, 3);
    grid->addWidget(lMessage, 1, 0, 1, 4);
    // The first four buttons fill row 2 and the rest row 3: bRename has index 3 and lands at row
    // 2, column 3, while bCheck has index 4 and lands at row 3, column 0. The literal 8 must
    // follow the length of the array.
    const TGetButton* order[] = {bAttach, bUnAttach, bDel, bRename, bCheck, bFormNow, bPrint, bEdit};
    for (int i = 0; i < 8; ++i) grid->addWidget(const_cast<TGetButton*>(order[i]), 2 + i / 4, i % 4);

    bOk = MakeButton(TextDocText::OkButton, "bOk", this);
    // bOk and bClose get no OnClick below; AutoClose with a ModalResult does their work, and the
    // closing rules are kept in FormClose.
    bOk->AutoClose = true;
    bOk->ModalResult = mrOk;
    bOk->setDefault(true);
    bClose = MakeButton(TextDocText::CloseButton, "bClose", this);
    bClose->AutoClose = true;
    bClose->Cancel = true;
    bClose->ModalResult = mrCancel;
    bHelp = MakeButton(TextDocText::HelpButton, "bHelp", this);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bOk);
    bottom->addWidget(bClose);
    bottom->addWidget(bHelp);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lSay);
    main->addWidget(GroupBox1);
    main->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A message stays for 3 seconds: Message starts the timer and Timer1Timer stops it again, so
    // it fires once for each message.
    Timer1->setInterval(3000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Apply goes to false on any failure here, so a name whose check or registration threw is not
    // accepted by the edit.
    geFileName->OnValid = [this](TGetEdit*, TValidInfo& info) {
        try {
            geFileNameValid(info);
        } catch (const EAbort&) {
            info.Apply = false;
        } catch (const std::exception& e) {
            info.Apply = false;
            ShowAppException(e);
        }
    };
    bEdit->OnClick = Guarded([this] { bEditClick(); });
    bAttach->OnClick = Guarded([this] { bAttachClick(); });
    bUnAttach->OnClick = Guarded([this] { bUnAttachClick(); });
    bDel->OnClick = Guarded([this] { bDelClick(); });
    bRename->OnClick = Guarded([this] { bRenameClick(); });
    bCheck->OnClick = Guarded([this] { bCheckClick(); });
    bFormNow->OnClick = Guarded([this] { bFormNowClick(); });
    bPrint->OnClick = Guarded([this] { bPrintClick(); });
    bHelp->OnClick = Guarded([this] { bHelpClick(); });
}

TFTextDoc::~TFTextDoc() = default;

// All fields are set before ShowModal, because FormShow reads them during that call. The array is
// kept by pointer and used until the dialog has closed, so the caller must keep it alive; a null
// array is replaced by the empty own one.
int TFTextDoc::SetTfInfo(TMasOb* array, const TTfInfo& info, const QString& fileName)
{
    array_ = array ? array : &ownArray_;
    tfAlias_ = info.TfAlias.trimmed();
    tfTitle_ = info.Title.trimmed();
    prtForms_ = info.PrtForms;
    initialName_ = fileName.trimmed();
    return ShowModal();
}

// The handlers compare, register and resolve this trimmed text, so blanks around a typed name do
// not matter.
QString TFTextDoc::FileName() const { return geFileName->Value().AsText().trimmed(); }

void TFTextDoc::showEvent(QShowEvent* event)
{
    TKGetForm::showEvent(event);
    // Qt sends a show event again when a window is hidden and shown. Without the guard FormShow
    // would put initialName_ back over the name the user has chosen since.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TFTextDoc::FormShow()
{
    lSay->setText(tfTitle_);
    geFileName->SetValue(TMValue(initialName_));
    try {
        // An array that already has places keeps its values; only one without places is built from
        // its data set. A failure is shown and the dialog goes on with whatever places it then
        // finds.
        if (!array_->HasPlaces())
            if (auto* table = dynamic_cast<TXTable*>(array_->GetDataSet())) array_->LoadSmart(table, 0);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    // A missing place leaves the default, 0 or empty. IsDocument is then false without a type or
    // number, and names are kept in the edit without being registered.
    if (TMesto* type = array_->FindMesto(QStringLiteral("DOC@TYP_D"))) docType_ = type->AsInteger();
    if (TMesto* id = array_->FindMesto(QStringLiteral("DOC@ID"))) docId_ = id->AsInteger();
    if (TMesto* number = array_->FindMesto(QStringLiteral("DOC@NOM_D"))) docNumber_ = number->Value.AsText();

    QString value;
    GetConfigDB()->GetStr(QStringLiteral("cfg_p_rab"), value, 3);
    value = value.trimmed();
    folder_.clear();
    if (!value.isEmpty()) {
        QString folder = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
        // cleanPath drops a trailing slash, except from a root folder, which is why the slash is
        // added only when it is absent. folder_ stays empty when the setting is blank or names no
        // directory, and UpdateButtons then disables bFormNow.
        if (!folder.endsWith(u'/')) folder += u'/';
        if (QFileInfo(folder).isDir()) {
            folder_ = folder;
        } else {
            GetPrompts().Message(TMsgKind::Plain, windowTitle(), T(TextDocText::BadFolderHead) + folder + T(TextDocText::BadFolderTail),
                                 mbOK, mrOk);
        }
    }
    UpdateButtons();
    geFileName->setFocus();
}

// The type and the number are what a registration needs here; docId_ may be 0.
bool TFTextDoc::IsDocument() const { return docType_ != 0 && !docNumber_.trimmed().isEmpty(); }

bool TFTextDoc::Ask(const QString& text, int defaultResult, const QString& caption)
{
    // Only Yes gives true, so closing the question in another way counts as a refusal. An empty
    // caption falls back to the dialog's title.
    return GetPrompts().Message(TMsgKind::Confirmation, caption.isEmpty() ? windowTitle() : caption, text, mbYes | mbNo,
                                defaultResult) == mrYes;
}

void TFTextDoc::SetName(const QString& name) { geFileName->SetValue(TMValue(name)); }

void TFTextDoc::UpdateButtons() { UpdateButtons(FileName()); }

// The name comes as a parameter because geFileNameValid calls this while the edit may still hold
// the old value. Attaching and the F7 proposal are offered only for an empty name, the other file
// actions only for a given one. bEdit is left enabled and checks the name itself.
void TFTextDoc::UpdateButtons(const QString& name)
{
    const bool has = !name.trimmed().isEmpty();
    bFormNow->setEnabled(!folder_.isEmpty());
    for (TGetButton* b : {bDel, bRename, bUnAttach, bPrint, bCheck}) b->setEnabled(has);
    bAttach->setEnabled(!has);
    if (has) geFileName->SetOnF7(nullptr);
    else geFileName->SetOnF7([this](TGetEdit*, TF7Info& info) { geFileNameF7(info); });
}

// Called once something has been done that cancelling could not undo. It disables bClose, makes
// Touched() true so that callers take the name whatever the result, and stops FormClose from
// withdrawing the registration.
void TFTextDoc::MarkChanged()
{
    bOk->setText(T(TextDocText::Closes));
    bClose->setEnabled(false);
    bClose->Cancel = false;
    untouched_ = false;
}

bool TFTextDoc::CheckFileName()
{
    if (!FileName().isEmpty()) return true;
    ShowError(T(TextDocText::NoName));
    return false;
}

void TFTextDoc::geFileNameF7(TF7Info& info)
{
    // The proposal asks for validation, so it takes the same way through geFileNameValid as a
    // typed name.
    info.Value = TMValue(DefaultFileName());
    info.Apply = true;
    info.Action = f7aValidate;
}

// Builds a name from the register's alias and the digits of the document's number. With alias ACT
// and digits 15 it tries ACT_15; if that file exists, NextFreeNameCmp gets the base ACT_15_ and
// the stems in use. Without a document or its type's record the base is the alias alone.
QString TFTextDoc::DefaultFileName()
{
    const QString ext = T(TextDocText::NewExtension);
    QString base = tfAlias_;
    // The folder's files of the extension, letter case ignored.
    const QStringList files = folder_.isEmpty() ? QStringList()
                                                : QDir(folder_).entryList({u'*' + ext}, QDir::Files | QDir::Hidden);
    if (IsDocument()) {
        qint32 code = docType_;
        TReeInfo ri;
        if (GetReeInfo(code, riQuiet, ri)) {
            QString prefix, suffix, digits;
            SplitDocNumber(docNumber_, ri.N_POS, prefix, suffix, digits);
            if (!digits.trimmed().isEmpty()) base += u'_' + digits.trimmed();
            const bool taken = std::any_of(files.begin(), files.end(), [&](const QString& f) {
                return f.compare(base + ext, Qt::CaseInsensitive) == 0;
            });
            if (!taken) return base + ext;
            // The underscore separates the document's own digits from whatever number follows
            // them.
            if (EndsWithDigit(base)) base += u'_';
        }
    }
    QStringList stems;
    // The extension is cut by length, not by text, because the folder's filter ignores letter case
    // and a stem may be followed by the extension in capitals.
    for (const QString& f : files) stems << f.left(f.size() - ext.size());
    const QString name = NextFreeNameCmp([&](int i) { return stems[i]; }, int(stems.size()), base, true, true);
    return name + ext;
}

// Decides in turn on an unchanged name, an emptied one, a name for an array that is no document,
// and a name to register. A change of letter case alone counts as unchanged, so nothing is
// registered anew.
void TFTextDoc::geFileNameValid(TValidInfo& info)
{
    const QString oldName = info.OldValue.AsText().trimmed();
    QString newName = info.Value.AsText().trimmed();
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return;
    if (newName.isEmpty()) {
        // Emptying the field means detaching the file, so it is confirmed first; a refusal keeps
        // the old name.
        if (!Ask(T(TextDocText::AskDetach), mrYes)) {
            info.Apply = false;
            info.RefuseAction = 2;
            return;
        }
        DetachDocText(*array_, oldName);
        UpdateButtons(newName);
        return;
    }
    // The name the dialog keeps is the plain one in the folder of document texts.
    QString path, plain;
    // A full path into the folder is reduced to its plain name. When the folder cannot be resolved
    // the text stays as typed.
    if (ResolveDocTextInside(newName, path, &plain) >= 0 && !plain.isEmpty()) newName = plain;
    if (!IsDocument()) {
        info.Value = TMValue(newName);
        UpdateButtons(newName);
        return;
    }
    // Any suffix counts, not just those of text files: "letter" gets the extension, while "act.7"
    // already has the suffix "7" and is left alone.
    if (QFileInfo(newName).suffix().isEmpty()) newName += T(TextDocText::NewExtension);
    if (DocFileTakenElsewhere(*array_, newName) && !Ask(T(TextDocText::TakenElsewhere), mrNo)) {
        info.Apply = false;
        info.RefuseAction = 2;
        return;
    }
    info.Value = TMValue(newName);
    // The registration is changed before the buttons are updated. If it throws, the handler set in
    // the constructor refuses the name and the buttons keep their state.
    ChangeDocText(oldName, newName);
    UpdateButtons(newName);
}

// Replaces the registration row: the old name's row goes first, then the new name is saved. Equal
// names and arrays that are no document are skipped.
void TFTextDoc::ChangeDocText(const QString& oldName, const QString& newName)
{
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0 || !IsDocument()) return;
    if (!oldName.trimmed().isEmpty()) {
        DeleteDocTextRows(docType_, docNumber_, docId_, {oldName});
        // Removing the name the dialog was opened with cannot be cancelled. In a dialog opened
        // empty, FormClose can still withdraw the current name, so the change stays unmarked.
        if (!initialName_.isEmpty()) MarkChanged();
    }
    if (!newName.trimmed().isEmpty()) SaveDocText(docType_, docNumber_, docId_, {newName});
}

void TFTextDoc::bAttachClick()
{
    QString start;
    QString value;
    GetConfigDB()->GetStr(QStringLiteral("cfg_p_rab"), value, 3);
    value = value.trimmed();
    if (!value.isEmpty()) {
        if (QFileInfo(value).isDir()) start = QFileInfo(value).absoluteFilePath();
        else ShowError(T(TextDocText::BadFolder) + value);
    }
    QFileDialog dialog(this, T(TextDocText::AttachTitle), start);
    dialog.setObjectName(QStringLiteral("AttachDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet; such a file is created further down before
    // it is attached.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({T(TextDocText::WordFilter), T(TextDocText::RtfFilter), T(TextDocText::AllFilter)});
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString chosen = QDir::cleanPath(dialog.selectedFiles().first());
    // Only a file of the folder of document texts is attached.
    QString path, plain;
    const int state = ResolveDocTextInside(chosen, path, &plain);
    if (state < 0) throw Exception(T(TextDocText::NoFolder));
    if (state == 0 && !CreateDocFileIfMissing(path, true))
        throw Exception(T(TextDocText::CannotCreateHead) + path + T(TextDocText::CannotCreateTail));
    // Checked on the disk once more, so that a file that was not created after all is not
    // attached.
    if (!QFileInfo::exists(path)) return;
    // The previous name must be read before SetName overwrites the edit, since ChangeDocText needs
    // both names.
    const QString previous = FileName();
    SetName(plain);
    ChangeDocText(previous, plain);
    geFileName->setFocus();
    UpdateButtons();
}

void TFTextDoc::bUnAttachClick()
{
    if (!Ask(T(TextDocText::AskDetach), mrYes)) return;
    // Read before SetName empties the edit, because DetachDocText needs the old name.
    const QString old = FileName();
    SetName(QString());
    DetachDocText(*array_, old);
    geFileName->setFocus();
    UpdateButtons();
    MarkChanged();
}

void TFTextDoc::bDelClick()
{
    if (!Ask(T(TextDocText::AskDelete), mrNo)) return;
    const QString old = FileName();
    // A file that stays on the disk keeps its name and registration.
    DeleteDocTextFile(old);
    SetName(QString());
    geFileName->setFocus();
    UpdateButtons();
    // Marked before the registration is removed: the file is already gone, so the dialog must
    // count as changed even if DetachDocText throws.
    MarkChanged();
    DetachDocText(*array_, old);
}

void TFTextDoc::bRenameClick()
{
    const QString old = FileName();
    // Only the stem is offered for editing: "act.v2.rtf" gives "act.v2". An empty stem, or one
    // that differs in letter case alone, ends the action.
    TMValue value(QFileInfo(old).completeBaseName());
    if (!InputValueBox(T(TextDocText::RenamePrompt), value, T(TextDocText::RenameCaption))) return;
    const QString stem = value.AsText().trimmed();
    if (stem.isEmpty() || stem.compare(QFileInfo(old).completeBaseName(), Qt::CaseInsensitive) == 0) return;
    // RenameDocText runs before SetName, so if it throws the edit still shows the old name.
    SetName(RenameDocText(old, stem));
    geFileName->setFocus();
    MarkChanged();
}

void TFTextDoc::bEditClick()
{
    if (!CheckFileName()) return;
    QString path;
    const int before = ResolveDocTextInside(FileName(), path);
    if (before < 0) throw Exception(T(TextDocText::NoFolder));
    EditDocumentFile(FileName(), false);
    // Editing an existing file does not count as a change of the dialog. Only a file that was
    // absent before and is there afterwards does.
    if (before == 0 && QFileInfo::exists(path)) MarkChanged();
}

void TFTextDoc::Message(const QString& text, bool good)
{
    QPalette palette = lMessage->palette();
    palette.setColor(QPalette::WindowText, good ? QColor(Qt::blue) : QColor(Qt::red));
    lMessage->setPalette(palette);
    lMessage->setText(text);
    // start() on a running timer begins the interval anew, so a second message gets its full time.
    Timer1->start();
}

void TFTextDoc::bCheckClick()
{
    QString path;
    int state = 0;
    try {
        state = ResolveDocTextInside(FileName(), path);
    } catch (const Exception& e) {
        // A name that cannot be resolved is reported in the label like the other results, not in a
        // message box.
        Message(e.Message(), false);
        geFileName->setFocus();
        return;
    }
    if (state == 1) Message(T(TextDocText::AllRight), true);
    else if (state < 0) Message(T(TextDocText::NoFolderDot), false);
    else Message(T(TextDocText::NotFound), false);
    geFileName->setFocus();
}

void TFTextDoc::Timer1Timer()
{
    Timer1->stop();
    lMessage->clear();
}

void TFTextDoc::bFormNowClick()
{
    if (prtForms_.trimmed().isEmpty()) throw Exception(T(TextDocText::NoPrtFormInTf));
    if (!CheckFileName()) return;
    if (!CheckWordDocFile(QFileInfo(FileName()).suffix(), false)) return;
    QString path;
    const int state = ResolveDocTextInside(FileName(), path);
    if (state < 0) throw Exception(T(TextDocText::NoFolder));
    // An existing file is overwritten only after a Yes. An absent file needs no question.
    if (state == 1 && !Ask(T(TextDocText::Overwrite), mrYes, T(TextDocText::FormCaption))) return;
    // PrintDocIntoFile shows its own errors, so a false result just ends the click and leaves the
    // dialog unmarked.
    if (!PrintDocIntoFile(*array_, tfAlias_, prtForms_, path)) return;
    geFileName->setFocus();
    MarkChanged();
}

void TFTextDoc::bPrintClick()
{
    if (!CheckWordDocFile(QFileInfo(FileName()).suffix(), false)) return;
    QString path;
    const int state = ResolveDocTextInside(FileName(), path);
    if (state < 0) throw Exception(T(TextDocText::NoFolder));
    if (state == 0) throw Exception(T(TextDocText::NoFile));
    int copies = 1;
    // The number of copies comes from the type's record only when the array's table is of type
    // REE. A value of 0 there still prints one copy.
    if (docType_ != 0) {
        auto* table = dynamic_cast<TXTable*>(array_->GetDataSet());
        qint32 code = docType_;
        TReeInfo ri;
        if (table && table->TblInfo().TableType.trimmed().compare(QLatin1String("REE"), Qt::CaseInsensitive) == 0 &&
            GetReeInfo(code, riQuiet, ri))
            copies = std::max(1, int(ri.COPIES));
    }
    const TWordTemplateSeam& seam = WordTemplateSeam();
    if (!seam.Run) return;
    TEvaluate evaluator;
    TWordTemplateRun run;
    // The run holds pointers to the array and to the local evaluator, so it must not be used after
    // this function returns. The template path is the document's own file, which documentFile
    // tells the runner.
    run.copies = copies;
    run.array = array_;
    run.evaluator = &evaluator;
    run.formName = tfTitle_;
    run.templateFile = path;
    run.documentFile = true;
    seam.Run(run);
}

void TFTextDoc::bHelpClick() { ShowHelpTopic(this, QString::number(TextDocText::HelpContext)); }

// QDialog's accept and reject both end here, so the withdrawal in FormClose covers each way of
// closing through them.
void TFTextDoc::done(int result)
{
    FormClose(result);
    TKGetForm::done(result);
}

void TFTextDoc::FormClose(int result)
{
    // Example: the dialog opens empty, "a.rtf" is typed and registered, and Cancel is pressed: the
    // row is removed. After OK, after MarkChanged, or when the dialog was opened with a name,
    // nothing is withdrawn.
    if (result == mrOk || !untouched_ || !initialName_.isEmpty() || FileName().isEmpty()) return;
    // A name typed into an empty dialog was registered at once: cancelling withdraws it.
    try {
        DetachDocText(*array_, FileName());
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

bool PrintDocIntoFile(TMasOb& array, const QString& tfAlias, const QString& printForms, const QString& path)
{
    try {
        if (printForms.trimmed().isEmpty()) throw Exception(T(TextDocText::NoPrtForm));
        QString key;
        const QString form = SelectPrintForm(printForms, key);
        if (form.trimmed().isEmpty()) return false;
        // The sums are completed in a copy, so printing does not change the places of the caller's
        // array. The copy's places are built for the same table before the values are copied into
        // them.
        TMasOb copy;
        const TTblInfo* info = array.GetTblInfo();
        copy.FormAlias = tfAlias;
        copy.BuildSmart(info ? info->Alias : QString(), 0);
        copy.CopyValuesFrom(array);
        CompleteDocSums(copy);
        copy.SetDataSet(array.GetDataSet());
        TPrintInterpr interpr(&copy, false, true);
        if (!interpr.Load(form, path)) throw Exception(T(TextDocText::CannotOpenForm));
        return interpr.Print(1) == 1;
    } catch (const EAbort&) {
        return false;
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return false;
    }
}

// The look-up of a document's file-name place: the dialog over the document, its register's
// description with the type's printed forms, and the place's name; the name it ends with.
void TTextDocSpraction(const TFieldActionEnv&, TF7Info* info, TMesto* place, TMasOb* array)
{
    if (!info || !place || !array) return;
    // Refusal is set at the start, so each early return leaves the place's value as it was.
    info->Apply = false;
    TTfInfo tf;
    // The register: the array's own table form, else the register of the document's type,
    // else the first form over the array's table.
    QString alias = array->FormAlias.trimmed();
    TReeInfo ri;
    bool typeRead = false;
    if (TMesto* type = array->FindMesto(QStringLiteral("DOC@TYP_D")); type && type->AsInteger() != 0) {
        qint32 code = type->AsInteger();
        typeRead = GetReeInfo(code, riQuiet, ri);
    }
    if (alias.isEmpty() && typeRead) alias = ri.NAME_R.trimmed();
    if (alias.isEmpty()) {
        // The last resort takes the first form in list order over the same table. Without a table
        // description the loop does not run and the alias stays empty.
        const TTblInfo* table = array->GetTblInfo();
        TTfCollect& list = GetTfMan()->GetList();
        for (int i = 0; table && i < list.Count(); ++i)
            if (TTfItem* item = list.GetItem(i);
                item && item->TblAlias.trimmed().compare(table->Alias.trimmed(), Qt::CaseInsensitive) == 0) {
                alias = item->TfAlias;
                break;
            }
    }
    if (!alias.isEmpty()) GetTfMan()->LoadInfo(alias, tf, false);
    if (typeRead) ResolveDocFormNames(tf, ri.NAME_SD, QString(), ri.NAME_R);
    TFTextDoc dialog(QApplication::activeWindow());
    const int result = dialog.SetTfInfo(array, tf, place->Value.AsText());
    // A dialog closed without OK still returns its name if it changed the file or the
    // registration; otherwise the place would go on naming a file that was detached or renamed.
    if (result != mrOk && !dialog.Touched()) return;
    info->Value = TMValue(dialog.FileName());
    info->Action = f7aValidate;
    info->Apply = true;
}

namespace {
// The registration happens while static objects are initialised, under the name given as text.
const TExportRegistration regTextDocSpr("TTextDocSpraction", &TTextDocSpraction);
}  // namespace

void InstallDocTextDialog()
{
    DocTextDialogSeam().Run = [](TMasOb& array, const TTfInfo& description, const QString& name) {
        TFTextDoc dialog(QApplication::activeWindow());
        TDocTextDialogResult result;
        result.Result = dialog.SetTfInfo(&array, description, name);
        // The name and the flag are read after the modal run but before the local dialog is
        // destroyed.
        result.FileName = dialog.FileName();
        result.Touched = dialog.Touched();
        return result;
    };
}
