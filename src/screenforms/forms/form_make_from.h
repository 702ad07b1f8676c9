#pragma once
// "Новая форма" / "Свойства": the identity of a stored form collected for the list of stored
// forms: its table or table form, caption and alias, for a printed form whether it is a Word
// document and its template file, and the version attributes. It stores nothing.

#include "common/forms/kget_form.h"
#include "screenforms/wiz_form_path.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TGetButton;
class TGetEdit;

class TFMakeFrom final : public TKGetForm {
    Q_OBJECT
public:
    // A new form of the kind.
    explicit TFMakeFrom(bool printed, QWidget* parent = nullptr);
    // The form of the path (a stored one, or the copy of one under its proposed alias); an
    // empty caption shows "Свойства".
    TFMakeFrom(bool printed, const QString& caption, const TWizIO::TFormPath& path, QWidget* parent = nullptr);

    // After OK: the form's alias, caption, table, table form, template file and versions;
    // its DAT file, Word version and parameters as given.
    const TWizIO::TFormPath& Path() const { return path_; }
    bool Existing() const { return existing_; }
    bool WordDocument() const;

    QComboBox* gcbTables;
    QComboBox* gcbForms;
    QLabel* lTableDescr;
    QLabel* lFormDescr;
    TGetEdit* eTitle;
    TGetEdit* eAlias;
    QWidget* pForPrt;
    QRadioButton* rbWinWord;
    QRadioButton* rbTramin;
    TGetEdit* geFileName;
    QGroupBox* gbVer;
    TGetEdit* geVerBeg;
    TGetEdit* geVerEnd;
    TGetEdit* geOpis;
    TGetButton* gbOk;
    TGetButton* gbCancel;
    TGetButton* gbHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build(const QString& caption);
    void FillTables();
    void FillForms();
    void TableChanged(int oldRow);
    void FormChanged(int oldRow);
    void Follow(const QString& oldKey, const QString& oldDescr, const QString& newKey, const QString& newDescr);
    void FollowFile(const QString& oldName, const QString& newName);
    void AliasChanged(const QString& oldAlias);
    bool FileValid(const QString& name);
    void ChooseFile();
    void Accept(struct TValidInfo& res);
    // The folder of the document templates, read once; empty when none.
    QString TemplateFolder();
    QString FreeTemplateName(const QString& name);
    static QString KeyOf(const QComboBox* box, int row);
    static QString DescrOf(const QComboBox* box, int row);
    static int SelectKey(QComboBox* box, const QString& key);

    bool printed_;
    bool existing_ = false;
    TWizIO::TFormPath path_;
    QString openedAlias_;
    QString lastFile_;
    QString folder_;
    bool folderRead_ = false;
    bool activated_ = false;
    bool filling_ = false;
    int tableRow_ = -1;
    int formRow_ = -1;
    QString alias_;
};

// Runs the dialog on the path (a new form when its alias is empty); true on OK, the path
// then holding the result.
bool RunMakeFrom(bool printed, const QString& caption, TWizIO::TFormPath& path);
