/*
 * Builds a dialog that edits the alias, caption, version range and description of a stored form
 * and, if copying is chosen, picks a folder and file name for a copy of its Word document. The
 * constructor resolves the source file and the template folder, fills the fields and only then
 * connects the handlers. The folder choice, the current file name and the existence checks meet in
 * TargetFolder, which the handlers and the final check share. Accept repeats the checks and writes
 * path_ last, so a refused dialog leaves it as it was. No file is copied here; only the target
 * path is worked out.
 */
#include "screenforms/forms/form_copy_doc.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/free_name.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "common/valid_info.h"
#include "config/store_environment.h"
#include "platform/base/prompts.h"
#include "screenforms/forms/form_dialog_controls.h"
#include "screenforms/forms/form_list_messages.h"
#include "screenforms/forms/wiz_io.h"
#include "screenforms/wiz_messages.h"
#include "screenforms/word_setup.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

QString T(const char16_t* text) { return QString::fromUtf16(text); }
namespace L = FormListText;

constexpr int kHelp = 31;
// Used both for the panel's own geometry and for the shift of everything below it in Layout, so
// the two stay in step.
constexpr int kPanelHeight = 79;

using FormDialog::Button;
using FormDialog::Edit;
using FormDialog::Label;

QString Value(const TGetEdit* edit) { return edit->Value().AsString(); }

// An empty folder stays empty, since adding the slash would turn it into the root: "/a/b" gives
// "/a/b/", "" gives "".
QString WithSlash(const QString& folder) { return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/'; }

void Error(const QString& text) { GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), text, mbOK, mrOk); }

}  // namespace

TTFCopyDoc::TTFCopyDoc(const TWizIO::TFormPath& source, bool copy, QWidget* parent)
    : TKGetForm(parent), path_(source), openedAlias_(source.Alias)
{
    setObjectName(QStringLiteral("TFCopyDoc"));
    setWindowTitle(T(L::CopyDocCaption));
    QLabel* lAlias = Label(this, "lAlias", L::ShortAliasLabel, {10, 12, 90, 18});
    eAlias = Edit(this, "eAlias", {104, 10, 150, 22});
    lAlias->setBuddy(eAlias);
    QLabel* lTitle = Label(this, "lTitle", L::TitleLabel, {10, 42, 90, 18});
    geTitle = Edit(this, "geTitle", {104, 40, 396, 22});
    lTitle->setBuddy(geTitle);
    QLabel* lWord = Label(this, "lWinWord", L::WinWordLabel, {10, 72, 90, 18});
    geWinWord = Edit(this, "geWinWord", {104, 70, 396, 22});
    geWinWord->SetReadOnly(true);
    lWord->setBuddy(geWinWord);
    cbCopy = new QCheckBox(T(L::CopyBox), this);
    cbCopy->setObjectName(QStringLiteral("cbCopy"));
    cbCopy->setGeometry(10, 100, 230, 20);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 122, 510, kPanelHeight);
    lDir = Label(Panel1, "lDir", u"", {10, 2, 490, 18});
    geFileName = Edit(Panel1, "geFileName", {10, 22, 240, 22});
    rbSameFolder = new QRadioButton(T(L::SameFolder), Panel1);
    rbSameFolder->setObjectName(QStringLiteral("rbSameFolder"));
    rbSameFolder->setGeometry(260, 22, 240, 18);
    rgStdDir = new QRadioButton(T(L::StdFolder), Panel1);
    rgStdDir->setObjectName(QStringLiteral("rgStdDir"));
    rgStdDir->setGeometry(260, 40, 240, 18);
    rbOtherFolder = new QRadioButton(T(L::OtherFolder), Panel1);
    rbOtherFolder->setObjectName(QStringLiteral("rbOtherFolder"));
    rbOtherFolder->setGeometry(260, 58, 240, 18);
    geOtherDir = Edit(Panel1, "geOtherDir", {10, 52, 240, 22});
    geOtherDir->SetHintF7(T(L::ChooseFolderHint));
    rbSameFolder->setChecked(true);
    geOtherDir->hide();

    gbVer = new QGroupBox(T(L::VersionGroup), this);
    gbVer->setObjectName(QStringLiteral("gbVer"));
    Label(gbVer, "lVerBeg", L::VersionFrom, {8, 22, 300, 18});
    geVerBeg = Edit(gbVer, "geVerBeg", {312, 20, 120, 22});
    Label(gbVer, "lVerEnd", L::VersionTo, {8, 48, 300, 18});
    geVerEnd = Edit(gbVer, "geVerEnd", {312, 46, 120, 22});
    Label(gbVer, "lOpis", L::HistoryLabel, {8, 74, 300, 18});
    geOpis = Edit(gbVer, "geOpis", {8, 94, 482, 24});
    // Other users see the version fields but cannot edit them; Accept still reads these fields, so
    // the source's values are carried through.
    gbVer->setEnabled(CurrentUserKind() == ukAdministrator);
    gbOk = Button(this, "gbOk", L::Ok, {254, 0, 80, 25});
    gbCancel = Button(this, "gbCancel", L::Cancel, {338, 0, 80, 25});
    gbHelp = Button(this, "gbHelp", L::HelpButtonPlain, {422, 0, 80, 25});
    gbOk->ModalResult = 1;
    gbOk->AutoClose = true;
    gbOk->setDefault(true);
    gbCancel->ModalResult = 2;
    gbCancel->AutoClose = true;
    gbCancel->Cancel = true;
    gbHelp->OnClick = [](TGetButton*) { ShowHelp(kHelp, T(WizText::HelpFile)); };

    // The source file, its folder and the template folder.
    QString folder;
    const int found = ResolveTemplatePath(source.WordFile, sourceFile_, &folder);
    // The stored name is the fallback when resolving gives nothing. It must be in place before the
    // next step, which makes the path absolute and on which sourceFolder_ depends.
    if (sourceFile_.isEmpty()) sourceFile_ = source.WordFile;
    sourceFile_ = QFileInfo(sourceFile_).absoluteFilePath();
    // templateFolder_ stays empty in this case, and the disabled button keeps TargetFolder from
    // being asked for it.
    if (found == -1 || folder.isEmpty() || !QFileInfo(folder).isDir()) rgStdDir->setEnabled(false);
    else templateFolder_ = WithSlash(QDir::cleanPath(QDir(folder).absolutePath()));
    sourceFolder_ = WithSlash(QFileInfo(sourceFile_).absolutePath());
    // The same folder is the initial choice, where the source's own name is normally taken, so a
    // free variant is proposed from the start.
    geFileName->SetValue(TMValue(FreeIn(sourceFolder_, QFileInfo(sourceFile_).fileName())));
    lDir->setText(sourceFolder_);
    geOtherDir->SetValue(TMValue(sourceFolder_));
    geTitle->SetValue(TMValue(source.Caption));
    eAlias->SetValue(TMValue(source.Alias));
    geVerBeg->SetValue(TMValue(source.VersionFrom));
    geVerEnd->SetValue(TMValue(source.VersionTo));
    geOpis->SetValue(TMValue(source.Description));
    geWinWord->SetValue(TMValue(sourceFile_));
    cbCopy->setChecked(copy);
    Layout();

    // Connected after setChecked above, so the initial state does not trigger the handler; that is
    // why Layout is called directly.
    connect(cbCopy, &QCheckBox::toggled, this, [this] { CopyChanged(); });
    // clicked comes once per user choice, while toggled would also come from the button being
    // switched off.
    for (QRadioButton* b : {rbSameFolder, rgStdDir, rbOtherFolder})
        connect(b, &QRadioButton::clicked, this, [this] { FolderChanged(); });
    eAlias->OnValid = [](TGetEdit*, TValidInfo& res) { res.Value = TMValue(res.Value.AsString().toUpper()); };
    geOtherDir->SetOnF7([this](TGetEdit*, TF7Info& res) {
        const QString chosen = SelectFolder(Value(geOtherDir));
        if (chosen.isEmpty()) return;
        res.Value = TMValue(chosen);
        res.Apply = true;
    });
    // The entered folder is replaced by its trimmed form with a closing slash, and the label is
    // set from that same value.
    geOtherDir->OnValid = [this](TGetEdit*, TValidInfo& res) {
        QString value = res.Value.AsString();
        if (!OtherDirValid(value)) {
            res.Apply = false;
            return;
        }
        res.Value = TMValue(value);
        lDir->setText(value);
    };
    geFileName->OnValid = [this](TGetEdit*, TValidInfo& res) {
        if (QFileInfo::exists(TargetFolder() + res.Value.AsString().trimmed())) {
            Error(T(L::FileExists));
            res.Apply = false;
        }
    };
    OnValid = [this](TKGetForm*, TValidInfo& res) { Accept(res); };
    gbOk->setFocus();
}

// The folder must already end in a slash, as the two parts are simply joined. Only the name comes
// back, without the folder.
QString TTFCopyDoc::FreeIn(const QString& folder, const QString& name)
{
    return QFileInfo(FreeFileName(folder + name, QDir::Files, false)).fileName();
}

QString TTFCopyDoc::TargetFolder() const
{
    if (rgStdDir->isChecked()) return templateFolder_;
    if (rbOtherFolder->isChecked()) return WithSlash(Value(geOtherDir).trimmed());
    return sourceFolder_;
}

// Stacks the version group and the buttons under the copy box and fixes the window to fit. Without
// copying the group starts at 126, the buttons at 266 and the height is 300; with the panel shown
// each grows by 79, to 205, 345 and 379.
void TTFCopyDoc::Layout()
{
    int y = 104;
    cbCopy->setFixedWidth(cbCopy->sizeHint().width());
    Panel1->setVisible(cbCopy->isChecked());
    y += 22;
    if (cbCopy->isChecked()) y += kPanelHeight;
    gbVer->setGeometry(6, y, 498, 130);
    y += 136;
    for (TGetButton* b : {gbOk, gbCancel, gbHelp}) b->move(b->x(), y + 4);
    setFixedSize(510, y + 38);
}

void TTFCopyDoc::CopyChanged() { Layout(); }

void TTFCopyDoc::FolderChanged()
{
    // The field is shown before it gets the focus, because a hidden widget cannot take it.
    geOtherDir->setVisible(rbOtherFolder->isChecked());
    if (rbOtherFolder->isChecked()) geOtherDir->setFocus();
    lDir->setText(TargetFolder());
    const QString folder = TargetFolder();
    const QString name = Value(geFileName).trimmed();
    // A name that is free in the new folder is kept as typed; only a clash replaces it.
    if (!folder.isEmpty() && QFileInfo::exists(folder + name)) geFileName->SetValue(TMValue(FreeIn(folder, name)));
}

// Normalises value in place and returns false if it is empty, not a folder, or holds a file of the
// current name and the user declines a new one. On Yes it also changes geFileName, so callers must
// read the name afterwards.
bool TTFCopyDoc::OtherDirValid(QString& value)
{
    value = value.trimmed();
    if (value.isEmpty()) {
        Error(T(L::PathEmpty));
        return false;
    }
    value = WithSlash(value);
    if (!QFileInfo(value).isDir()) {
        Error(T(L::PathWrong));
        return false;
    }
    const QString name = Value(geFileName).trimmed();
    if (QFileInfo::exists(value + name)) {
        if (GetPrompts().Message(TMsgKind::Confirmation, windowTitle(), T(L::UniqueName), mbYes | mbNo, mrNo) != mrYes)
            return false;
        geFileName->SetValue(TMValue(FreeIn(value, name)));
    }
    return true;
}

void TTFCopyDoc::Accept(TValidInfo& res)
{
    // Trimmed and upper-cased again here, so the blank and duplicate checks see the same text that
    // is stored.
    const QString alias = Value(eAlias).trimmed().toUpper();
    if (alias.isEmpty()) {
        GetPrompts().Message(TMsgKind::Warning, T(L::WarningCaption), T(L::AliasRequired), mbOK, mrOk);
        eAlias->setFocus();
        res.Apply = false;
        return;
    }
    if (FormAliasTaken(true, openedAlias_, alias)) {
        Error(T(L::DuplicateName));
        eAlias->setFocus();
        res.Apply = false;
        return;
    }
    if (cbCopy->isChecked()) {
        if (rbOtherFolder->isChecked()) {
            QString folder = Value(geOtherDir);
            // The normalised local copy is dropped, since TargetFolder trims the field and adds
            // the slash itself.
            if (!OtherDirValid(folder)) {
                res.Apply = false;
                return;
            }
        }
        // Read after OtherDirValid, which may have just put a free name in the field.
        const QString name = Value(geFileName).trimmed();
        if (name.isEmpty() || QFileInfo::exists(TargetFolder() + name)) {
            Error(T(L::FileExists));
            res.Apply = false;
            return;
        }
    }
    // Reached only when every check has passed. Fields of path_ not assigned below keep the
    // source's values.
    path_.Alias = alias;
    path_.Caption = Value(geTitle);
    // Without copying, the form keeps pointing at the source document, now by its absolute path.
    path_.WordFile = cbCopy->isChecked() ? TargetFolder() + Value(geFileName).trimmed() : sourceFile_;
    path_.VersionFrom = Value(geVerBeg);
    path_.VersionTo = Value(geVerEnd);
    path_.Description = Value(geOpis);
}
