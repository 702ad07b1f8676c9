#pragma once
// The list of stored forms of one kind ("Мастер экранных форм" or "Мастер печатных форм"):
// every stored form of the kind's DAT files, with those open in a designer drawn in colour;
// it opens, creates and deletes forms, reports aliases stored more than once and opens the
// DAT-file service. It hosts the designers of its kind: they tell it when a form's modified
// state changes, when they close and when they store a form.

#include "screenforms/forms/wiz_abstract.h"
#include "screenforms/wiz_form_path.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TWMan;

// A designer opener: mode 3 creates the form of the path, mode 1 edits it.
using TFormOpener = std::function<void(int mode, const TWizIO::TFormPath& path)>;

class TFrmNew : public QWidget, public TWizardHost {
    Q_OBJECT
public:
    // A copied, imported or changed form as the store operation takes it.
    struct TMove {
        bool Properties = false;    // the stored form itself changes
        bool CopyTemplate = false;  // the template file is copied under its new name
        QString Caption;
        QString NewFile;            // the new template file name
        QString TfAlias;
        QString SourceFile;         // empty: the source form's own template
        QString VerFrom, VerTo, History;
        bool SetAttributes = true;
    };

    // What the table-form link button of a printed list does: nothing, unlink, link.
    enum TLinkState { lsNone = 0, lsUnlink = 1, lsLink = 2 };

    // How a row is drawn: whether its form is open in a designer and modified there, and the
    // Word mark of a printed template (-1 none, 0 a Word document, 2 a version warning).
    struct TRowLook {
        bool Open = false;
        bool Modified = false;
        int Image = -1;
    };

    // The list of the kind (printed: the printed forms) with its designer openers; the second
    // opens Word templates and is given only to a printed list. The entries are read here.
    TFrmNew(bool printed, TFormOpener first, TFormOpener second = {}, QWidget* parent = nullptr);
    ~TFrmNew() override;

    bool Printed() const { return printed_; }
    const std::vector<TWizIO::TFormPath>& Entries() const { return entries_; }
    // The entry of the selected row; -1 when none.
    int Selected() const;
    void Select(int row);
    TRowLook RowLook(int row) const;
    int InstalledWordVersion() const { return wordVersion_; }
    int LinkState() const { return linkState_; }

    void LoadList();
    void ReloadList();
    void UpdateCaption();
    void UpdateButtons();
    // Stores the path at once as a form without designed controls, over any form of its
    // alias in its DAT file in one unit of the store, and lists it.
    void RegisterNewForm(const TWizIO::TFormPath& path);
    // Loads the form saved under the new alias from the DAT file and lists it in place of the
    // entry of the old alias, or as a new last row.
    void RefreshEntry(const QString& oldAlias, const QString& newAlias, const QString& datFile);
    // Reads the source form, applies the move and stores it: a copy as a new form of the
    // kind's default DAT file, a change in the form's own file. A template file is copied
    // only onto a name no file has. Errors are raised with nothing stored.
    bool StoreForm(bool properties, const QString& datFile, const TWizIO::TFormPath& source, const QString& newAlias,
                   const TMove& move);
    TWizIO::TFormPath ReadFormPath(const QString& alias, const QString& datFile) const;
    void UpdateProperties(const TWizIO::TFormPath& entry, const TWizIO::TFormPath& changed);
    // A free alias for a copy of the base among the listed forms.
    QString ProposedAlias(const QString& base) const;
    // The designers of the kind asked again which listed forms they edit.
    void RescanDesigners();
    // A table-form link changed: its state is read again.
    void ForgetTableForm(const QString& tfAlias);

    void NewBtnClick();
    void NewFromBtnClick();
    void ImportBtnClick();
    void DelBtnClick();
    void ChngBtnClick();
    void bPropertiesClick();
    void bTFormClick();
    void bWordVersionClick();
    void bDatFilesClick();
    void bCheckWordClick();
    void HelpBtnClick();
    void HeaderSectionClick(int section);

    // TWizardHost
    void WizardModifiedChanged(const QString& datFile, const QString& alias) override;
    void WizardClosed(const QString& datFile, const QString& storedAlias) override;
    void WizardSaved(const QString& storedAliasBefore, const QString& alias, const QString& caption,
                     const QString& datFile) override;

    QToolButton* btDatFiles;
    QToolButton* btCheckWord;
    QToolButton* btHelp;
    QToolButton* SBexit;
    QTreeWidget* FrmList;
    QPushButton* NewBtn;
    QPushButton* NewFromBtn;
    QPushButton* ImportBtn;
    QPushButton* DelBtn;
    QPushButton* ChngBtn;
    QPushButton* bTForm;
    QPushButton* bProperties;
    QPushButton* bWordVersion;
    QPushButton* bDatFiles;
    QPushButton* bCheckWord;
    QPushButton* ExitBtn;
    QPushButton* HelpBtn;
    QWidget* WordPanel;
    QLabel* lWordVersion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TWMan& Man() const;
    TWizForms Family() const { return printed_ ? TWizForms::Printed : TWizForms::Screen; }
    QString Base() const;
    static QString Key(const QString& datFile, const QString& alias) { return datFile + u'\n' + alias; }
    void AddRow(int entry);
    void SetRow(int entry);
    void RepaintEntry(const QString& datFile, const QString& alias);
    void CheckDuplicates();
    void SortEntries(int section);
    int WordImage(const TWizIO::TFormPath& path) const;
    // The table form's list of bound printed forms; empty when it cannot be read.
    std::optional<QStringList> BoundForms(const QString& tfAlias);
    const TFormOpener& OpenerFor(const TWizIO::TFormPath& path) const;
    // The copy of a Word template form: its alias, caption, template file and versions.
    bool CopyDocDialog(TWizIO::TFormPath& path, const QString& caption);
    void Place();
    void SavePlacement();

    bool printed_;
    TFormOpener first_;
    TFormOpener second_;
    int wordVersion_ = -1;
    int linkState_ = lsNone;
    std::vector<TWizIO::TFormPath> entries_;
    TWizIO::TFormPath scratch_;
    // The listed forms open in a designer: key of DAT file and stored alias, and whether the
    // designer holds unsaved changes.
    QHash<QString, bool> open_;
    // The printed forms bound to each table form, as read last; none when it failed.
    QHash<QString, std::optional<QStringList>> bound_;
    bool placed_ = false;
    QString importFolder_;  // where the last import's file was chosen
};

// The open list of the kind; nullptr when none.
TFrmNew* FindFormList(bool printed);
// Brings the open list of the kind to the front, or makes one as a child of the main window.
// Only administrators open it ("Команда доступна только администратору"); the list opened is
// answered, none when refused.
TFrmNew* OpenFormList(bool printed);
// "Мастер экранных форм" and "Мастер печатных форм" open their lists.
void InstallFormLists();
