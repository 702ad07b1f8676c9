#pragma once
// The property pages of the screen-form kinds that the inspector shows as further tabs: the
// label's link, word wrap and font; the edit's place, format and options; the check box's,
// radio group's and combo box's place and states; the image's place. A page reads the
// control's properties when loaded and writes them back only when the inspector closes with
// OK (Apply).

#include "common/value_type.h"

#include <QFont>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TMasOb;
class TWizCtl;

// "Недопустимый символ \"" + the character + "\"" for a text holding ";" and then "@", which
// would break a Place text; false then, after the message.
bool StateTextAccepted(const QString& text);

class TWizPage : public QWidget {
    Q_OBJECT
public:
    TWizPage(TWizCtl& control, const QString& caption);
    ~TWizPage() override;
    virtual void Load() = 0;
    virtual void Apply() = 0;
    // What OK asks before any control is written: false keeps the inspector open, the page
    // having said why and shown where.
    virtual bool Check() { return true; }
    QWidget* PageControl() const;

    QTabWidget* pcPages;

protected:
    // The box "&Источник данных" on the page: the place shown, its description, and the
    // buttons that choose it (of the type `filter`) and clear it.
    QWidget* MakeSourceBox(QWidget* page, quint16 filter);
    // Stores the name as the current place and shows it; the place's type is taken (7 for a
    // name the form's places lack).
    void ShowPlace(const QString& name);
    // Called after a place was chosen or cleared.
    virtual void PlaceChanged() {}
    TMasOb* Places() const;
    QString PlaceProp() const;

    TWizCtl& control_;
    QString placeName_;
    TValueType placeType_ = vtOther;
    QLabel* lData = nullptr;
    QLabel* lDescr = nullptr;
    QPushButton* bSelect = nullptr;
    QPushButton* Button1 = nullptr;

private:
    quint16 filter_ = vtOther;
    QPointer<QTabWidget> pagesGuard_;
};

class TWizPGLabel final : public TWizPage {
    Q_OBJECT
public:
    explicit TWizPGLabel(TWizCtl& control);
    void Load() override;
    void Apply() override;

    QComboBox* cbWctls;
    QPushButton* bUnLink;
    QCheckBox* cbWordWrap;
    QPushButton* bFont;
    QLabel* lSample;

private:
    void ChooseFont();
    QFont font_;
    qint32 colour_ = 0;
    int charSet_ = 1;
};

class TWizPGEdit final : public TWizPage {
    Q_OBJECT
public:
    explicit TWizPGEdit(TWizCtl& control);
    void Load() override;
    void Apply() override;

    QComboBox* cbPicture;
    QWidget* pPicture;
    QCheckBox* cbOCButtons;
    QCheckBox* cbWordWrap;
    QLineEdit* geFormula;
    QCheckBox* cbReadOnly;
    QComboBox* gcbAlignment;

    // F7 in the formula field: the formula constructor on its text.
    void OpenConstructor();
    // The sample box "Образец" for the format typed.
    void ShowSample();
    QLabel* sample_[2][3] = {};

protected:
    void PlaceChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillFormats(const QString& format);
};

// The page of a check box, a radio group or a combo box: the place and its states.
class TWizPGStates : public TWizPage {
    Q_OBJECT
public:
    TWizPGStates(TWizCtl& control, const QString& caption);
    QLabel* eType;
    QWidget* pStates;
    QCheckBox* cbUseValid;

    // "Текст", "Число", "Целое", "Логический", "Дата", "Двоичный" for raw bytes; empty for 7.
    static QString TypeName(TValueType type);

protected:
    void ShowType();
    QString kept_;  // the whole Place text
};

class TWizPGCheckBox final : public TWizPGStates {
    Q_OBJECT
public:
    explicit TWizPGCheckBox(TWizCtl& control);
    void Load() override;
    void Apply() override;

    QComboBox* gcbLeftRight;
    QComboBox* cbPush;
    QComboBox* cbPop;
    QLineEdit* gePush;
    QLineEdit* gePop;

protected:
    void PlaceChanged() override;

private:
    void ShowStates();
};

class TWizPGList final : public TWizPGStates {
    Q_OBJECT
public:
    // The radio group's page (with its columns) or the combo box's (with its style).
    TWizPGList(TWizCtl& control, bool radio);
    void Load() override;
    void Apply() override;

    QListWidget* lbStates;
    QPushButton* bAdd;
    QPushButton* bEdit;
    QPushButton* bDel;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QSpinBox* seColumns = nullptr;
    QComboBox* rgStyle = nullptr;

    void AddItem();
    void EditItem();
    void DeleteItem();
    void MoveItem(int step);

protected:
    void PlaceChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowStates();
    void Buttons();
    bool radio_;
};

class TWizPGImage final : public TWizPage {
    Q_OBJECT
public:
    explicit TWizPGImage(TWizCtl& control);
    void Load() override;
    void Apply() override;
};

// The page operations of a kind: 0 make the page, 1 load it, 2 its page control, 3 check it
// (its page control when it refuses OK, else null), 4 apply and free it, 5 free it.
template <class Page, class... Args>
QWidget* RunPageOp(std::shared_ptr<TWizPage>& page, TWizCtl& control, int step, Args... args)
{
    switch (step) {
    case 0: page = std::make_shared<Page>(control, args...); return page.get();
    case 1:
        if (page) page->Load();
        return nullptr;
    case 2: return page ? page->PageControl() : nullptr;
    case 3: return page && !page->Check() ? page->PageControl() : nullptr;
    case 4:
        if (page) {
            const std::shared_ptr<TWizPage> applied = std::move(page);
            applied->Apply();
        }
        return nullptr;
    case 5: page.reset(); return nullptr;
    default: return nullptr;
    }
}
