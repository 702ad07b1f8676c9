#pragma once
// The property pages of the printed-form designer's controls, which the inspector embeds
// beside its own fields: the field's "Свойства поля ввода", the frame's "Свойства рамки" and
// the table's "Свойства таблицы"; and "Выбор таблицы", the chooser of a print data array or a
// named query for a table being placed. A page is filled from its control's properties and
// written back into them only when the inspector is confirmed.

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class TTovsList;
class TWizCtlEditPrt;
class TWizCtlGridPrt;
class TWizCtlShapePrt;

// The colour chosen from a starting colour; none when the choice is cancelled.
using TPrtColourChooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
// The pages' colour dialog (QColorDialog; tests put their own).
TPrtColourChooser& PrtPageColourChooser();

class TPrtPage : public QDialog {
    Q_OBJECT
public:
    explicit TPrtPage(const QString& caption);
    virtual void Fill() = 0;
    // Raises when the page cannot be stored; then nothing of it is.
    virtual void Store() = 0;
    QWidget* pcPages;  // what the inspector embeds

protected:
    // A lowered panel showing a colour.
    static QFrame* ColourPanel(QWidget* parent, const char* name, const QColor& colour);
    static void SetPanelColour(QFrame* panel, const QColor& colour);
    static QColor PanelColour(const QFrame* panel);
    void ChooseInto(QFrame* panel);
};

class TPrtPGEdit final : public TPrtPage {
    Q_OBJECT
public:
    explicit TPrtPGEdit(TWizCtlEditPrt& field);
    void Fill() override;
    void Store() override;

    QCheckBox* cbFixHeight;
    QCheckBox* cbDrawBorder;
    QPushButton* btColor;
    QFrame* pnColor;
    QPushButton* btBColor;
    QFrame* pnBColor;

private:
    void ShowBorder(bool shown);
    TWizCtlEditPrt& field_;
};

class TPrtPGShape final : public TPrtPage {
    Q_OBJECT
public:
    explicit TPrtPGShape(TWizCtlShapePrt& frame);
    void Fill() override;
    void Store() override;

    QLabel* IMView;
    QPushButton* btBColor;
    QFrame* pnBColor;
    QPushButton* btImage;
    QLineEdit* edImage;

private:
    void ChoosePicture();
    void ShowPicture();
    TWizCtlShapePrt& frame_;
};

class TPrtPGGrid final : public TPrtPage {
    Q_OBJECT
public:
    explicit TPrtPGGrid(TWizCtlGridPrt& table);
    void Fill() override;
    // A query table with no query chosen raises "Сначала выберите SQL запрос".
    void Store() override;

    // The named queries of the library, each its full name, a blank and its description in
    // square brackets (the query library's; tests put their own).
    static std::function<QStringList()>& QueryList();

    QWidget* pTF;
    QLineEdit* LinkTfEdit;
    QToolButton* LinkTfBtn;
    QPushButton* bTableReg;
    QComboBox* gcbSQL;
    QLabel* lSQLDescr;

    QString TableForm;
    QString TableAlias;
    QString Condition;
    QString QueryName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseTableForm();
    void TableParams();
    void ShowQueryDescription();
    TWizCtlGridPrt& table_;
};

// "Выбор таблицы" over the document's print data arrays, or "Выбор SQL запроса" over the
// queries' texts. After OK Index is the chosen line and Chosen its text (a query's full name).
class TListTovs final : public QDialog {
    Q_OBJECT
public:
    explicit TListTovs(TTovsList& arrays, QWidget* parent = nullptr);
    explicit TListTovs(const QStringList& queries, QWidget* parent = nullptr);

    QLabel* Label1;
    QListWidget* lbTbls;
    QPushButton* bOk;
    QPushButton* bCancel;
    int Index = -1;
    QString Chosen;

public slots:
    void accept() override;

private:
    void Build(bool queries);
    TTovsList* arrays_ = nullptr;
};
