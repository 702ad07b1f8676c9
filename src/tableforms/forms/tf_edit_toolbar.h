#pragma once
// The group "Список кнопок" of the designer's page "Инструменты": the list of the form's
// toolbar buttons with its buttons and the editor of the current button on three sheets (the
// button with its picture, hint and identifier; its action; its entry in the local menu).
// A button is shown when its line is selected and checked and written back when it is left
// (another line, the page left, the form saved or tested); the group "Реакция на события"
// beside it is tf_edit_events.h.

#include "tableforms/tf_edit_pages.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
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
class TTfEditForm;
class TTfToolItem;

namespace TfToolMsg {
inline constexpr char16_t DeleteButton[] = u"Удалить описание кнопки?";
inline constexpr char16_t PictureFilter[] = u"Bitmap files (*.bmp)|*.bmp";
inline constexpr char16_t PictureTitle[] = u"Загрузить рисунок кнопки";
inline constexpr char16_t BadPicture[] = u"Файл \"%1\" не является рисунком BMP или поврежден";
inline constexpr char16_t BadClipboardPicture[] = u"Рисунок в буфере обмена не является рисунком BMP или поврежден";
inline constexpr char16_t PictureTooLarge[] = u"Рисунок кнопки не может быть больше 4096 на 4096 точек";
inline constexpr char16_t NoClipboardPicture[] = u"В буфере обмена нет рисунка";
inline constexpr char16_t DetailChooser[] = u"Выбор подчиненной табличной формы";
inline constexpr char16_t FormulaCheck[] = u"Проверка формулы";
inline constexpr char16_t NoErrors[] = u"Ошибок нет";
inline constexpr char16_t NotString[] = u"Формула должна возвращать строковый тип!";
inline constexpr char16_t Unknown[] = u" - [???]";
}  // namespace TfToolMsg

// The largest side of a button's picture.
inline constexpr int kMaxPictureSide = 4096;
// A BMP read within that bound: the image, or a null image and the message that refuses it.
QImage ReadButtonPicture(const QByteArray& bytes, QString* refusal);

// A picture as BMP bytes; empty when it cannot be written.
QByteArray BmpBytes(const QImage& image);
// A button's picture from a BMP file, or from the clipboard (a bitmap, or a picture of
// another format turned into one); false with the refusal shown.
bool LoadButtonPicture(const QString& path, QImage& image, QByteArray& bytes);
bool PasteButtonPicture(QImage& image, QByteArray& bytes);

// The alias an edit of a procedure shows: the alias of "alias - [title]", else the text typed.
QString ProcAliasOf(const QString& text);
// "alias - [title]" of a procedure, or the alias and " - [???]" when the store lacks it.
QString ProcDisplayText(const QString& alias);

class TTfEditToolbar : public QObject {
    Q_OBJECT
public:
    TTfEditToolbar(TTfEditForm& form, QWidget* group);
    static TTfEditToolbar* Of(TTfEditForm& form);

    // The list from the working toolbar, its first button shown.
    void ShowTools();
    void SetReadOnly();

    void ToolsListClick();
    void EnableToolControls(bool on);
    bool CheckToolItem();
    void StoreToolItem();
    // The check and, when it passes, the store; true at once without a current button.
    bool AcceptToolItem();

    void NewToolBtnClick();
    void DelToolBtnClick();
    void MoveToolBtn(int step);
    void ToolHintEditChange();
    void ToolIDEditChange();
    void PictNumGlyphsEditExit();
    void PictLoadBtnClick();
    void PictCopyBtnClick();
    void PictPasteBtnClick();
    void ToolIDBtnClick();
    void RadioButton1Click();
    void LocalMenuChkBoxClick();
    void ButtonEdited();
    void BPNameChoose();
    void BPListClick();
    void LinkTFDetailChoose();
    void CaptionWizardClick();
    void CaptionCheckClick();

    // The button the editor shows; null when none.
    TTfToolItem* Current = nullptr;
    QString PictDir;  // the folder a picture was last loaded from

    TTfEditForm& Form;
    QListWidget* ToolsList = nullptr;
    QPushButton *NewToolBtn = nullptr, *DelToolBtn = nullptr, *UpToolBtn = nullptr, *DownToolBtn = nullptr;
    QTabWidget* ToolPropPage = nullptr;
    QWidget *ToolBtnSheet = nullptr, *BProcSheet = nullptr, *MenuSheet = nullptr;
    // "Кнопка".
    QLabel *ToolHintLabel = nullptr, *ToolIDLabel = nullptr, *PictNumGlyphsLabel = nullptr;
    QLineEdit *ToolHintEdit = nullptr, *ToolIDEdit = nullptr, *PictNumGlyphsEdit = nullptr;
    QToolButton *ToolIDBtn = nullptr, *PictBtn = nullptr;
    QPushButton *PictLoadBtn = nullptr, *PictCopyBtn = nullptr, *PictPasteBtn = nullptr;
    QCheckBox* ToolDisableChkBx = nullptr;
    // "Действие".
    QWidget* ToolBPPanel = nullptr;
    QGroupBox* BPSourceGroup = nullptr;
    QRadioButton* ActionRbtn[4] = {};  // RadioButton1, 2, 3 and 7: нет, процедура, программа, таблица
    QStackedWidget* ToolBtnBPOptNoteBook = nullptr;
    QWidget* BPNamePanel = nullptr;
    QLineEdit* edBPName = nullptr;
    QToolButton* btBPName = nullptr;
    QPushButton* btnEdit = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QTabWidget* pcDetailT = nullptr;
    QWidget *tsDetailT = nullptr, *tsKeyFields = nullptr, *tsCaption = nullptr;
    QLineEdit *LinkTFDetail = nullptr, *MasterKeyEdit = nullptr, *DetailKeyEdit = nullptr, *DetailCaptionEdit = nullptr;
    QToolButton *btTFDetail = nullptr, *btMasterKey = nullptr, *btDetailKey = nullptr;
    QCheckBox* cbDetailReadonly = nullptr;
    QPushButton *btCaptionWizard = nullptr, *btCaptionCheck = nullptr;
    // "Пункт меню".
    QGroupBox* LocalMenuGroupBox = nullptr;
    QCheckBox* LocalMenuChkBox = nullptr;
    QLabel* HotKeyLabel = nullptr;
    QKeySequenceEdit* HotKeyCmb = nullptr;

private:
    void BuildButtonSheet(QWidget* sheet);
    void BuildActionSheet(QWidget* sheet);
    void BuildMenuSheet(QWidget* sheet);
    void MarkChanged();
    void SelectRow(int row);
    void SetAction(int action);
    int Action() const;
    // The picture the button shows, from BMP bytes; false when they are not a usable picture.
    void ShowPicture();
    // A picture taken (loaded, pasted or chosen): shown, its variants counted.
    void TakePicture(const QImage& image, const QByteArray& bytes);
    void UpdateCopyEnabled();
    quint16 HotKey() const;
    void SetHotKey(quint16 key);

    QImage picture_;      // the picture button's bitmap; null when none
    QByteArray pictureBytes_;  // its BMP bytes
    int glyphs_ = 1;      // the picture button's number of variants
    int shownRow_ = -1;
    bool selecting_ = false;
};

// Installs the page's steps (the toolbar and the events) into the designer's page steps.
void InstallTfEditTools();
