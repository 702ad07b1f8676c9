#pragma once
// "Шаблон для печати": the designer of a Word template. The template is edited over a working
// copy in a private folder: a structural view lists its paragraphs, tables and form fields,
// the document formulas are kept as its variables, and its text is edited in the office
// program, the copy read again whenever that program writes it. Saving writes the formulas
// and puts the copy in place of the template file.

#include "screenforms/doc_formulas.h"
#include "screenforms/forms/wiz_abstract.h"
#include "screenforms/wiz_form_path.h"

#include <QDateTime>
#include <QDialog>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileSystemWatcher;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QPushButton;
class TDocxDocument;
class TMasOb;
class TTblInfo;
class TWordPrtInsert;

// What "Свойства" edits of a template: stored in its item of the printed-form list.
struct TWordProps {
    QString Alias;
    QString Caption;
    QString TableAlias;  // blank: no table
    QString TfAlias;     // blank: no table form
    bool NewGoods = false;
    bool operator==(const TWordProps&) const = default;
};

class TWordPrt final : public TWizAbstract {
    Q_OBJECT
public:
    TWordPrt(const TWizIO::TFormPath& path, bool isNew);
    ~TWordPrt() override;

    bool Ready = false;

    bool Save() override;
    TWizardInfo GetWizardInfo(bool identityOnly) override;
    void Properties(int mode) override;

    // The document formulas as they stand in the designer, in the order of evaluation.
    TTList<TPrtItem>& Formulas() { return formulas_; }
    // Adds a formula under the label (upper-cased; "МЕТКА<n>" when blank); false with
    // "Дублирование имени!" when the label is taken.
    bool AddFormula(QString label, const QString& formula, const QString& descr);
    void DeleteFormula(int index);
    // "Формулы документа" over the designer's list; `sets` are the names a formula may use.
    void EditFormulas(const TEvIdsList* sets = nullptr);
    // "Предпочтения": the styles of new formula fields (wrd_preferences.h).
    void EditPreferences();
    // "Параметры страницы...": the paper, orientation and margins of every section of the
    // template; true when changed.
    bool EditPageSetup();
    // "Тест шаблона": the template as it stands filled for the first document of its table in
    // the window of the Word-template interpreter.
    void TestTemplate();
    // Opens the working copy in the office program.
    void EditText();
    // Reads the working copy again (the office program wrote it).
    void Reload();
    QString WorkingFile() const;
    // The properties as edited, and whether the template is to stand in its table form's
    // printed-form list. Both reach the store only by saving.
    const TWordProps& Props() const { return props_; }
    bool InTableFormList() const { return addToTf_; }
    void SetProps(const TWordProps& props, bool inTableFormList);
    QString TemplateFile() const { return file_; }
    QTreeWidget* Structure() const { return tree_; }
    QListWidget* FormulaList() const { return list_; }
    QPushButton* EditTextButton() const { return editBtn_; }
    QPushButton* FormulasButton() const { return formulasBtn_; }
    QPushButton* TestButton() const { return testBtn_; }
    // The document as it stands, and the view read again after an insert command changed it.
    TDocxDocument& Document() const { return *doc_; }
    void DocumentChanged();
    TWordPrtInsert* Insert() const { return insert_; }

private:
    // The places of the template's table; false when it has none the dictionary knows.
    bool TablePlaces(TMasOb& places, TTblInfo& info) const;
    void ReadFormulas();
    void WriteFormulas();
    void FillStructure();
    void FillFormulas();
    void StoreItem();
    void StoreTableFormLists();
    // The time and size of the working copy as the designer wrote it last.
    void KeepWritten();

    TWizIO::TFormPath path_;
    bool isNew_;
    TWordProps props_, stored_;
    bool addToTf_ = false, storedInTf_ = false;
    QString file_;
    QString templateName_;  // the file as the item names it: bare in the templates folder
    QTemporaryDir work_;
    std::unique_ptr<TDocxDocument> doc_;
    TTList<TPrtItem> formulas_{true};
    QTreeWidget* tree_;
    QListWidget* list_;
    QPushButton* editBtn_;
    QPushButton* formulasBtn_;
    QPushButton* testBtn_;
    QFileSystemWatcher* watcher_;
    TWordPrtInsert* insert_ = nullptr;
    std::pair<QDateTime, qint64> written_;
};

// "Свойства" of the Word template designer. OK checks the alias and hands the edits to the
// designer; nothing is stored before the template is saved.
class TWordInspect final : public QDialog {
    Q_OBJECT
public:
    // The result of "Параметры страницы...": the designer sets the page up and shows the
    // dialog again with its edits.
    static constexpr int PageSetupResult = 7;

    explicit TWordInspect(TWordPrt& designer, QWidget* owner = nullptr);

    // OK: false, with the message shown and the focus on the name, when the alias is refused.
    bool Apply();
    // The table forms of the selected table.
    void FillForms();

    QLineEdit* eName;
    QLineEdit* eText;
    QComboBox* gcbTables;
    QComboBox* gcbForms;
    QCheckBox* cbNewTov;
    QCheckBox* gcbAddtoTForm;
    QPushButton* bPageSetup;
    QPushButton* bOk;
    QPushButton* bCancel;

private:
    TWordPrt& designer_;
};

// Opens the designer on a template of the printed list: mode 1 a stored one, 3 a new one.
// The administrator's only; nullptr when refused or the file cannot be read.
TWordPrt* OpenWordDesigner(int mode, const TWizIO::TFormPath& path);
// The exported entry: the list of printed forms, opened or raised; true.
bool DllCallWP();
// The printed list's seam: whether a Word template designer is open.
void InstallWordDesigner();
