#pragma once
// TFTextDoc: the text file of one document, a Word or RTF file in the folder of document
// texts registered for the document in DESCRIPT. The dialog proposes a name, attaches an
// existing file or creates one, detaches it, deletes it, renames it, checks that it is there,
// fills it now from a Word printed form of the document, prints it and opens it for editing.
// Every name it keeps lies right in the folder of document texts. The look-up action of a
// document's file-name place (base NAME_D) opens it and takes the file name back.

#include "common/forms/kget_form.h"
#include "tableforms/mas_ob.h"

#include <QString>

class QGroupBox;
class QLabel;
class QTimer;
class TGetButton;
class TGetEdit;
class TTfInfo;
struct TF7Info;
struct TValidInfo;

class TFTextDoc : public TKGetForm {
    Q_OBJECT
public:
    explicit TFTextDoc(QWidget* parent = nullptr);
    ~TFTextDoc() override;

    // Keeps the document's array (the dialog's own empty one for null), the register's
    // description (its alias, title and printed forms) and the current file name, then shows
    // the dialog modally; the modal result. The final name is FileName().
    int SetTfInfo(TMasOb* array, const TTfInfo& info, const QString& fileName);
    QString FileName() const;
    // The dialog changed the file or its registration: the caller takes the name whatever
    // the result.
    bool Touched() const { return !untouched_; }

    QGroupBox* GroupBox1 = nullptr;
    TGetButton* bFormNow = nullptr;
    TGetButton* bPrint = nullptr;
    TGetButton* bHelp = nullptr;
    TGetButton* bDel = nullptr;
    TGetButton* bRename = nullptr;
    TGetButton* bAttach = nullptr;
    TGetButton* bUnAttach = nullptr;
    TGetButton* bEdit = nullptr;
    TGetButton* bClose = nullptr;
    TGetButton* bOk = nullptr;
    TGetButton* bCheck = nullptr;
    QLabel* lSay = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lMessage = nullptr;
    TGetEdit* geFileName = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormShow();
    void FormClose(int result);
    void geFileNameF7(TF7Info& info);
    void geFileNameValid(TValidInfo& info);
    void bEditClick();
    void bAttachClick();
    void bUnAttachClick();
    void bDelClick();
    void bRenameClick();
    void bCheckClick();
    void bFormNowClick();
    void bPrintClick();
    void bHelpClick();
    void Timer1Timer();

    void UpdateButtons(const QString& name);
    void UpdateButtons();
    void MarkChanged();
    bool CheckFileName();
    QString DefaultFileName();
    void ChangeDocText(const QString& oldName, const QString& newName);
    bool IsDocument() const;
    bool Ask(const QString& text, int defaultResult, const QString& caption = {});
    void SetName(const QString& name);
    void Message(const QString& text, bool good);

    QString tfAlias_;
    QString tfTitle_;
    QString prtForms_;
    QString initialName_;
    TMasOb ownArray_;
    TMasOb* array_ = &ownArray_;
    QString folder_;
    bool untouched_ = true;
    bool shown_ = false;
    int docType_ = 0;
    int docId_ = 0;
    QString docNumber_;
};

// Fills the file at `path` from one of the printed forms (a Word template) of the document:
// the user chooses the form, the template is filled over a copy of the document's array with
// its sums completed. True when printed; errors are shown and give false.
bool PrintDocIntoFile(TMasOb& array, const QString& tfAlias, const QString& printForms, const QString& path);

// Start-up: the dialog of the stored-text place and buttons (DocTextDialogSeam).
void InstallDocTextDialog();
