#pragma once
// "Шаблон для печати": the designer of a Word template. The template is edited over a working
// copy in a private folder: a structural view lists its paragraphs, tables and form fields,
// the document formulas are kept as its variables, and its text is edited in the office
// program, the copy read again whenever that program writes it. Saving writes the formulas
// and puts the copy in place of the template file.

#include "screenforms/doc_formulas.h"
#include "screenforms/forms/wiz_abstract.h"
#include "screenforms/wiz_form_path.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QListWidget;
class QTreeWidget;
class QPushButton;
class TDocxDocument;

class TWordPrt final : public TWizAbstract {
    Q_OBJECT
public:
    TWordPrt(const TWizIO::TFormPath& path, bool isNew);
    ~TWordPrt() override;

    bool Ready = false;

    bool Save() override;
    TWizardInfo GetWizardInfo(bool identityOnly) override;
    void Properties(int mode) override;

    // The document formulas as they stand in the designer.
    const std::vector<TPrtItem>& Formulas() const { return formulas_; }
    // Adds a formula under the label (upper-cased; "МЕТКА<n>" when blank); false with
    // "Дублирование имени!" when the label is taken.
    bool AddFormula(QString label, const QString& formula, const QString& descr);
    void DeleteFormula(int index);
    // Opens the working copy in the office program.
    void EditText();
    // Reads the working copy again (the office program wrote it).
    void Reload();
    QString WorkingFile() const;
    QString TemplateFile() const { return file_; }
    QTreeWidget* Structure() const { return tree_; }
    QListWidget* FormulaList() const { return list_; }
    QPushButton* EditTextButton() const { return editBtn_; }

private:
    void ReadFormulas();
    void WriteFormulas();
    void FillStructure();
    void FillFormulas();

    TWizIO::TFormPath path_;
    QString file_;
    QTemporaryDir work_;
    std::unique_ptr<TDocxDocument> doc_;
    std::vector<TPrtItem> formulas_;
    QTreeWidget* tree_;
    QListWidget* list_;
    QPushButton* editBtn_;
    QFileSystemWatcher* watcher_;
};

// Opens the designer on a template of the printed list: mode 1 a stored one, 3 a new one.
// The administrator's only; nullptr when refused or the file cannot be read.
TWordPrt* OpenWordDesigner(int mode, const TWizIO::TFormPath& path);
// The printed list's seam: whether a Word template designer is open.
void InstallWordDesigner();
