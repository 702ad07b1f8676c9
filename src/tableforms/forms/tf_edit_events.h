#pragma once
// The group "Реакция на события" of the designer's page "Инструменты": the nine event
// procedures of the description, each none, a procedure's alias or a procedure's text. An
// event's procedure is written back when the focus leaves the group's editors.

#include <QObject>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;
class TTfEditForm;

class TTfEditEvents : public QObject {
    Q_OBJECT
public:
    TTfEditEvents(TTfEditForm& form, QWidget* group);
    static TTfEditEvents* Of(TTfEditForm& form);

    // Shows the selected event's procedure.
    void EvListClick();
    void EventActionGroupClick();
    // The selected event's procedure from the editors.
    void StoreEvent();
    void SetReadOnly();
    void BPNameChoose();
    void BPListClick();

    TTfEditForm& Form;
    QGroupBox* EventActionGroup = nullptr;
    QRadioButton* EventRbtn[3] = {};  // RadioButton4, 5 and 6: нет, псевдоним, текст
    QStackedWidget* EventOptNoteBook = nullptr;
    QLineEdit* edEventBPName = nullptr;
    QToolButton* btEventBPName = nullptr;
    QPushButton* btnEventEdit = nullptr;
    QPlainTextEdit* Memo2 = nullptr;

private:
    bool Inside(const QWidget* w) const;
    int Kind() const;
};
