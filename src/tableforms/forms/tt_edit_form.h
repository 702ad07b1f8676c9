#pragma once
// "Описание типа таблицы": one table type edited — its name and full name, version notes, the
// module and function of its document templates, and its toolbar buttons (identifier, hint,
// picture, variants, visibility, business procedure, local-menu item and hot key). The editor
// stores the type through the manager as often as "Сохранить" is pressed; closing never
// stores without the user's consent.

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>

class QCheckBox;
class QGroupBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TTTypeInfo;
class TTTypeMan;
class TTfToolItem;

class TTTypeEditForm : public QDialog {
    Q_OBJECT
public:
    TTTypeEditForm(TTTypeMan& manager, TTTypeInfo& info, bool readOnly, QWidget* owner);

    void ShowInfo();
    void GetFields();
    bool SaveInfo();
    void MarkChanged();
    bool AskSave();
    bool CheckNameUnique();
    void EnableButtonControls(bool on);
    bool ValidateButtonId();
    bool CommitButton();
    void StoreButtonFields();
    static QString ExtractBPAlias(const QString& text);

    void OkBtnClick();
    void SaveBtnClick();
    void CancelBtnClick();
    void ToolsListClick();
    void NewToolBtnClick();
    void DelToolBtnClick();
    void MoveToolBtn(int step);
    void ToolHintEditChange();
    void PictNumGlyphsEditExit();
    void PictLoadBtnClick();
    void PictCopyBtnClick();
    void PictPasteBtnClick();
    void ToolIDBtnClick();
    void LocalMenuChkBoxClick();
    void HotKeyCmbExit();
    void RadioButtonClick();
    void BPNameChoose();
    void btnEditClick();

    bool Filled = false;
    TTfToolItem* CurrentButton = nullptr;
    QString PictDir;
    TTTypeMan& Manager;
    TTTypeInfo& Info;
    bool Saved = false;
    bool ReadOnly = false;

    QTabWidget* TTypePage;
    QWidget *TTypeSheet, *TmplSheet, *TTypeSpecSheet;
    QLineEdit *TTypeDescEdit, *TTypeNameEdit, *edVerBeg, *edVerEnd, *TmplModuleEdit, *TmplFuncEdit;
    QPlainTextEdit* meOpis;
    QListWidget* ToolsList;
    QPushButton *NewToolBtn, *DelToolBtn;
    QToolButton *UpToolBtn, *DownToolBtn;
    QTabWidget* PageControl1;
    QWidget *ToolBtnSheet, *BProcSheet, *MenuSheet;
    QLabel *ToolHintLabel, *ToolIDLabel, *PictNumGlyphsLabel;
    QLineEdit *ToolHintEdit, *ToolIDEdit, *PictNumGlyphsEdit;
    QToolButton *ToolIDBtn, *PictBtn;
    QPushButton *PictLoadBtn, *PictCopyBtn, *PictPasteBtn;
    QCheckBox* ToolDisableChkBx;
    QGroupBox* BPSourceGroup;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QStackedWidget* ToolBtnBPOptNoteBook;
    QWidget* ToolBPPanel;
    QLineEdit* edBPName;
    QToolButton* btBPName;
    QPushButton* btnEdit;
    QPlainTextEdit* Memo1;
    QGroupBox* LocalMenuGroupBox;
    QCheckBox* LocalMenuChkBox;
    QLabel* HotKeyLabel;
    QKeySequenceEdit* HotKeyCmb;
    QPushButton *OkBtn, *CancelBtn, *SaveBtn, *HelpBtn;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCaption();
    void TakePicture(const QImage& image, const QByteArray& bytes);
    void ShowPicture();
    void UpdateCopyEnabled();
    void SetRadioSilently(int index);
    void ShowToolsPage();
    int ProcSource() const;

    QImage picture_;
    QByteArray pictureBytes_;
    int glyphs_ = 1;
    int shownRow_ = -1;
    int page_ = 0;
    bool shown_ = false;
};
