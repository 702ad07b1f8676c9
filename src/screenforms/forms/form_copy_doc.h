#pragma once
// "Новый документ из текущего": a new printed form made from a Word template form, with the
// choice whether its template file is copied, under which name and into which folder (the
// source's own, the document-template folder or another one). It copies nothing itself.

#include "common/forms/kget_form.h"
#include "screenforms/wiz_form_path.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TGetButton;
class TGetEdit;

class TTFCopyDoc final : public TKGetForm {
    Q_OBJECT
public:
    // The source form (its alias the one proposed for the copy); copy ticks the copy box.
    TTFCopyDoc(const TWizIO::TFormPath& source, bool copy, QWidget* parent = nullptr);

    // After OK: the new alias, caption, template file (the copy's full path, or the source's
    // file when nothing is copied) and versions; the rest as the source.
    const TWizIO::TFormPath& Path() const { return path_; }
    // The folder the copy goes to, with a trailing "/".
    QString TargetFolder() const;

    TGetEdit* eAlias;
    TGetEdit* geTitle;
    TGetEdit* geWinWord;
    QCheckBox* cbCopy;
    QWidget* Panel1;
    QLabel* lDir;
    TGetEdit* geFileName;
    QRadioButton* rbSameFolder;
    QRadioButton* rgStdDir;
    QRadioButton* rbOtherFolder;
    TGetEdit* geOtherDir;
    QGroupBox* gbVer;
    TGetEdit* geVerBeg;
    TGetEdit* geVerEnd;
    TGetEdit* geOpis;
    TGetButton* gbOk;
    TGetButton* gbCancel;
    TGetButton* gbHelp;

private:
    void CopyChanged();
    void FolderChanged();
    void Layout();
    bool OtherDirValid(QString& value);
    void Accept(struct TValidInfo& res);
    static QString FreeIn(const QString& folder, const QString& name);

    TWizIO::TFormPath path_;
    QString openedAlias_;
    QString templateFolder_;
    QString sourceFile_;
    QString sourceFolder_;
};
