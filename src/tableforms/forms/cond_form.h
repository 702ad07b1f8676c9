#pragma once
// The condition editor: the dialog in which the user sets each condition of a group to an
// operator with its values and saves, chooses and deletes named settings of the group; the
// filter editor (the default scheme and the import of another user's schemes) and the
// colour-rule editor of a table's sixteen rules derive from it.

#include "tables/cond_group.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;
class TConfigBase;
class TDataSet;
class TXTable;

class TCondForm : public QDialog {
    Q_OBJECT
public:
    explicit TCondForm(QWidget* owner = nullptr);
    ~TCondForm() override;

    // One operator of the panel: its radio button, value fields (the second for the range
    // only) and icon.
    struct TOpEntry {
        int Code = coNone;
        QRadioButton* Radio = nullptr;
        QLineEdit* Edit1 = nullptr;
        QLineEdit* Edit2 = nullptr;
        QLabel* Icon = nullptr;
        bool TextOnly = false;
        int Row = 0;  // the panel's grid row of the radio button
    };

    QListWidget* CondList;
    std::array<TOpEntry, 14> OpEntries;
    QWidget* pAll;
    QToolButton* bAll;
    QWidget* pRangeTo;
    QToolButton* bRangeTo;
    QLabel* RangeToLabel;
    QPushButton* ClearAll;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QGroupBox* SchemaBox;
    QComboBox* SchemaCmb;
    QPushButton* SaveBtn;
    QPushButton* DelBtn;

    TCondItem* CurCond = nullptr;
    bool Accepted = true;
    TCondGroup* CallerGroup = nullptr;
    // The working copy the list shows; in the colour-rule editor the rule being edited.
    TCondGroup* WorkGroup = nullptr;
    QString StoreName;
    QString StorePath;
    int SetCount = 0;
    bool FilterMode = false;
    bool NoMemo = false;
    TXTable* Table = nullptr;
    int CurIdx = -1;
    bool DefaultFlag = false;

    // The group's copy the form keeps for the caller; its conditions share the caller's
    // bound fields.
    void TakeGroup(TCondGroup& group);
    // Adds a list row for every condition of the group, counting the active ones.
    void FillConditions(TCondGroup& group);
    // The names of the settings saved below StorePath; false when the store does not open.
    bool ReadSchemes();

    void ShowCondition(TCondItem& condition);
    void HideEdits(bool uncheck);
    void SaveSchemeAs(const QString& name, bool withConditions);
    bool CheckValue(QLineEdit* edit, TParam& value);
    void DropIfEmpty();
    void SetOperator(int code);
    // Whether "···" offers a value for the condition.
    bool OffersValueChoice(const TCondItem& condition) const;
    TCondItem* RowCondition(int row) const;
    TOpEntry& EntryOf(int code) { return OpEntries[size_t(code)]; }

    // Handlers; the derived editors extend them, calling these first.
    virtual void ShowSetup();
    virtual void CondSelect();
    virtual void RadioButtonClick(int code);
    virtual void IconClick(int code);
    virtual void EditExitNotify(QWidget* sender);
    virtual bool EditKeyDown(QLineEdit* edit, int key);
    virtual void bAllClick(bool rangeTo);
    virtual void ClearAllClick();
    virtual void OkClick();
    virtual void HelpBtnClick();
    virtual void SaveBtnClick();
    virtual void DelBtnClick();
    virtual void SelSchema();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a handler; its error is shown and the dialog stays.
    template <class Work>
    void Guarded(Work work);
    // The store opened and the node of StorePath (missing parts made); false when it did not open.
    bool OpenStoreNode(TConfigBase& store, int& node);
    QString EditText(const QLineEdit* edit) const;

    QGridLayout* opGrid_ = nullptr;
    QWidget* buttonColumn_ = nullptr;

private:
    void BuildControls();
    std::unique_ptr<TCondGroup> ownWork_;
    bool shown_ = false;
    int checking_ = 0;
};

// The filter editor: the default flag of the chosen scheme and the import of all the schemes
// of the same table form from another store.
class TCondFilterForm : public TCondForm {
    Q_OBJECT
public:
    explicit TCondFilterForm(QWidget* owner = nullptr);

    QCheckBox* cbDefalt;
    QLabel* Label1;
    QPushButton* ImportBtn;
    // The directory last chosen for an import.
    QString FilterImportDir;

    void ShowSetup() override;
    void SaveBtnClick() override;
    void DelBtnClick() override;
    void SelSchema() override;
    void cbDefaltClick();
    void ImportBtnClick();
    // Replaces the schemes of the own store by those of the file, after the user agreed.
    void ImportFrom(const QString& fileName);
    // The scheme named by the working group's name below `schemes`: read into the working
    // group (its default mark and the conditions it has), or written from it.
    void ReadScheme(TConfigBase& store, int schemes);
    void WriteScheme(TConfigBase& store, int schemes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMarkAvailability();
};

// The colour-rule editor ("Настройки раскрашивания") over a table's sixteen colour slots.
class TCondColorForm : public TCondForm {
    Q_OBJECT
public:
    explicit TCondColorForm(QWidget* owner = nullptr);
    ~TCondColorForm() override;

    QGroupBox* gbNastrList;
    QListWidget* NastrNameList;
    QLineEdit* NastrNameEdit;
    QPushButton* NewNastrBtn;
    QPushButton* DelNastrBtn;
    QToolButton* CondMovUpBtn;
    QToolButton* CondMovDownBtn;
    QPushButton* ImportBtn;
    QGroupBox* gbNastrColor;
    QLabel* Label3;
    QLabel* InstColor;
    QPushButton* EditColorBtn;
    QRadioButton* ColChar;
    QRadioButton* ColBackgr;
    QCheckBox* cbActiveGroup;

    // Something changed since the dialog was shown.
    bool Modified = false;
    // The colours (stored values) last used for the characters and the background of the
    // current setting, and those of a new grid of table forms.
    quint32 CharColor = 0;
    quint32 BackColor = kCondWhite;
    quint32 GridFontColor = 0;
    quint32 GridBackColor = kCondWhite;
    QString ColorImportDir;

    // The settings of the slots whose Position is set, the template's conditions for new ones.
    void Setup(const TCondGroup& templ, std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots);
    int RuleCount() const { return int(rules_.size()); }
    TCondGroup& Rule(int index) const { return *rules_.at(size_t(index)); }

    // Shows the current setting: its name, colour, kind, active flag and conditions.
    void ShowSetting();
    // Replaces the settings by those of a store file, after the user agreed.
    void ImportFrom(const QString& fileName);

    void ShowSetup() override;
    void RadioButtonClick(int code) override;
    void EditExitNotify(QWidget* sender) override;
    void ClearAllClick() override;
    void OkClick() override;
    void NewNastrBtnClick();
    void DelNastrBtnClick();
    void MoveSetting(int delta);
    void NastrNameListClick(int row);
    void EditColorBtnClick();
    void ColCharClick();
    void ImportBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnableRuleControls(bool on);
    // A new setting with the template's conditions, all off.
    std::unique_ptr<TCondGroup> NewSetting() const;
    void SetColor(quint32 color);

    std::unique_ptr<TCondGroup> template_;
    std::vector<std::unique_ptr<TCondGroup>> rules_;
    std::array<std::unique_ptr<TCondGroup>, 16>* colorSlots_ = nullptr;
    bool showingRule_ = false;
};

// TSvSchemaForm: the name under which settings are saved.
class TSvSchemaForm : public QDialog {
    Q_OBJECT
public:
    TSvSchemaForm(QWidget* owner, QString& name);

    QLineEdit* NameEdit;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void CheckName();

private:
    QString& name_;
};

// The editor of the group made ready to show: its working copy, the names of the saved
// settings; null when the store does not open (it has said why).
std::unique_ptr<TCondForm> MakeCondForm(TCondGroup& group, const QString& storeName, const QString& path,
                                        TDataSet* dataSet, bool filterEditor, QWidget* owner = nullptr);
// Edits the group; true when the user confirmed with OK and the group took the edit (its
// Name the chosen scheme, or empty). A store that does not open is told and gives false.
bool EditCondGroup(TCondGroup& group, const QString& storeName, const QString& path, TDataSet* dataSet,
                   bool filterEditor);
// The colour-rule editor over the table's colour slots, new rules made from the template's
// conditions; true when it ended with OK (the settings then stored as the part `path` names).
bool EditColorConds(const TCondGroup& templ, std::array<std::unique_ptr<TCondGroup>, 16>& colorSlots,
                    const QString& storeName, const QString& path, TXTable& table);

// Registers both editors with the table layer.
void InstallCondEditors();
