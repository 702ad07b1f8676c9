#pragma once
// "Конструктор формул": the dialog in which a user builds one formula for an evaluator the
// caller prepared with its identifier sets. Buttons type operators, digits, brackets and
// templates; four lists offer the basic functions; the tree "Функции и переменные" lists every
// identifier of the evaluator's sets by group, with a description and a find line; the
// formula is checked as it is typed and its names translated between local and Latin forms.
// On OK the evaluator holds the edited text.

#include "common/forms/kget_form.h"
#include "formula/expr_arg_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEvaluate;
class TEvId;
class TEvIds;
class TGetButton;
class TGetComboBox;

class TExprBuilder : public TKGetForm {
    Q_OBJECT
public:
    // The data of one tree node.
    struct TMyId {
        QString Name;       // the identifier's name; empty for a group node
        quint8 Kind = 1;    // 1 group node, 2 identifier node
        qint32 Order = 0;   // of a group node: the largest group number of its identifiers
    };

    // Identifiers the tree takes in one step of its filling.
    static constexpr int kFillSlice = 200;

    TExprBuilder(TEvaluate& evaluator, int resultType, const TExprArgTypes& types, QWidget* parent = nullptr);
    ~TExprBuilder() override;

    // The kept form of a launcher gets the evaluator's current text.
    void TakeText();

    // Typing into the formula: `a` (from 1) puts the caret inside the inserted text, `b`
    // selects that many characters after it.
    void InsertFormulaText(const QString& text, int a, int b);
    void InsertIdCall(TEvId& id);
    // From the evaluator's sets, or (`basic`) from the basic functions.
    void InsertIdByName(const QString& name, bool basic);
    void FillStdCombos();
    void CheckFormulaQuiet();
    QString IdDisplayName(const TEvId& id) const;
    static QString IdHelpKeyword(const TEvId& id);
    bool LatinMode() const;

    // The tree and the find.
    bool Filling() const;
    static bool FindMatches(int mode, const QStringList& words, const QString& text);
    void FindInTree();
    void ShowIdInfo(const TMyId* data);

    // Controls, by the names they have in the form.
    TGetComboBox *cbStr, *cbNum, *cbDate, *cbBool;
    QPlainTextEdit* eFormula;
    QToolButton* sbCheck;
    QToolButton* sbTranslate;
    QToolButton* sbUndo;
    QToolButton* sbArg[5];
    QWidget* pArgs;
    QWidget* pBottom;
    QLabel* lMsg;
    QGroupBox* GroupBox2;
    QTreeWidget* tvFuncs;
    QCheckBox* cbEnglish;
    QPushButton* bAdd;
    QLabel *lName, *lType, *lDescr, *Label8;
    QComboBox* cbFindSign;
    QLineEdit* eFindVal;
    QToolButton *FindBtn, *FindNextBtn;
    TGetButton *gbOk, *GetButton2, *gbHelp;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    class TreeItem;

    void BuildUpper();
    void BuildLower();
    QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& caption, const QString& hint);
    void ButtonClicked(QToolButton* button, const QString& insert);
    void Bracket(QChar open, QChar close);
    void SendKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
    void StdComboChosen(TGetComboBox* combo, TValidInfo& res);
    void FormulaChanged();
    void FormulaEntered();
    void FormulaLeft();
    void EnglishClicked();
    void TranslateClicked();
    void CheckClicked();
    void HelpClicked();
    bool ComboHelp();
    void ShowMessage(const QString& text);
    QString TranslateHint(bool latin) const;

    void StartFill();
    void FillStep();
    void StopFill();
    void AddTreeId(TEvIds& set, TEvId& id);
    void FlushChildren();
    void SortLevel(QTreeWidgetItem* parent);
    void TreeSelectionChanged();
    void AddSelected();
    void SelectFoundNode(QTreeWidgetItem* item);
    void FindFirstClicked();
    void FindTextChanged();
    void FindEntered();
    void FindLeft();
    void SetFindTextQuietly(const QString& text);
    void FlashFindText(const QString& text, const QColor& color, int waitMs);
    void UpdateDefaultButton();
    const TMyId* NodeData(const QTreeWidgetItem* item) const;

    TEvaluate& FEvaluate;
    QString FArgsIdsName;
    int FResultType;
    bool FInserting = false;
    std::vector<std::unique_ptr<TMyId>> FNodeData;
    TGetComboBox* FHelpCombo = nullptr;
    bool FFindPrompt = true;
    int FFindPos = 0;
    bool findQuiet_ = false;

    // The filling of the tree: the set and its walk under way, the groups made so far.
    QTimer* fillTimer_ = nullptr;
    int fillSet_ = 0;
    int fillSetCount_ = 0;
    TEvIds* fillIds_ = nullptr;
    TEvId* fillId_ = nullptr;
    std::map<QString, QTreeWidgetItem*> groupNodes_;
    std::map<QTreeWidgetItem*, QList<QTreeWidgetItem*>> pendingChildren_;
};

// The launchers. A kept form (a pointer the caller holds, null the first time) is made once
// and only receives the evaluator's text at later calls; the caller destroys it. The result is
// true when the user closed the dialog with OK; the evaluator then holds the new text.
bool ShowExprBuilderEx(TExprBuilder** kept, TEvaluate& evaluator, int resultType, const QString& caption);
bool ShowExprBuilderForTypesEx(TExprBuilder** kept, TEvaluate& evaluator, const TExprArgTypes* types,
                               int resultType);

