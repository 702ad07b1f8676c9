#pragma once
// The designers' dialog "Свойства": the name, the text and the bounds of the selected controls
// with their property pages as further tabs, or the form's caption, alias, bounds, centring,
// table and table form. Nothing changes until OK, and OK first checks the page "Макет".

#include <QDialog>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TWizCtl;
class TWizEngine;

class TWizInspect final : public QDialog {
    Q_OBJECT
public:
    // With `formFlag` the form is inspected even while controls are selected.
    TWizInspect(bool formFlag, TWizEngine& designer, QWidget* owner = nullptr);
    ~TWizInspect() override;

    // 0 one control, 1 several controls, 2 the form.
    int Mode() const { return mode_; }
    // The page "Макет" as OK takes it: false, with the message shown and the focus on the
    // field, when a value is refused.
    bool CheckLayout();
    // The pages as OK takes them: false, with the refusing page's tab shown.
    bool CheckPages();
    // Runs the table or table-form chooser as the right press on its field does.
    void ChooseTable();
    void ChooseTableForm();

    // "(нет)"; the alias, " - [", the name, "]"; or the alias and " - [???]".
    static QString PickerText(const QString& alias, const QString& name, bool known);
    // The alias of a picker text: what stands before " - ["; empty for "(нет)".
    static QString AliasPart(const QString& text);

    QTabWidget* pcPages;
    QWidget* tsMaket;
    QLabel* lbName;
    QLineEdit* eName;
    QLabel* lbText;
    QLineEdit* eText;
    QGroupBox* gbCoords;
    QLineEdit* eLeft;
    QLineEdit* eTop;
    QLineEdit* eWidth;
    QLineEdit* eHeight;
    QCheckBox* cbCenter;
    QCheckBox* cbNewTov;
    QLabel* lbTF;
    QLineEdit* LinkTfEdit;
    QToolButton* LinkTfBtn;
    QLabel* Label5;
    QLineEdit* TblAliasEdit;
    QToolButton* TblAliasBtn;
    QPushButton* bOk;
    QPushButton* bCnacel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void Build();
    void Open();
    void bOkClick();
    void eNameExit();
    void ApplyControls();
    bool ApplyForm();
    bool Printed() const;
    bool CheckCoordField(QLineEdit* field);
    std::vector<TWizCtl*> Selected() const;

    TWizEngine& designer_;
    bool formFlag_;
    QString displayName_;
    int mode_ = 2;
    QString storedAlias_;
    std::vector<TWizCtl*> paged_;  // the controls whose pages are open
    int lastPage_ = 0;
};

// Installs the inspector as the designers' "Свойства".
void InstallWizInspector();
