#pragma once
// The button's property page "Свойства кнопки": what the button does (a command place, a
// business procedure, a program of its own, OK, cancel, save or print), its keyboard roles,
// its picture and its hint.

#include "screenforms/forms/wiz_pages.h"

#include <QImage>

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

class TWizPGButton final : public TWizPage {
    Q_OBJECT
public:
    explicit TWizPGButton(TWizCtl& control);
    void Load() override;
    void Apply() override;

    // The item of the result kind: 0 command, 1 procedure, 2 OK, 3 cancel, 4 save, 5 print,
    // 6 program.
    int Item() const;
    void SetItem(int item);
    // The picture as "Загрузить..." and "Вставить" give it: the variants from its proportions.
    void SetPicture(const QImage& picture);

    QButtonGroup* rgRes;
    QCheckBox* cbDefault;
    QCheckBox* cbCancel;
    QStackedWidget* NoteREZ;
    QLineEdit* edBPName;
    QPushButton* btBPName;
    QPushButton* btnEdit;
    QPlainTextEdit* EvalFormula;
    QCheckBox* cbReadOnly;
    QLabel* PictBtn;
    QPushButton* PictCopyBtn;
    QSpinBox* PictNumGlyphsEdit;
    QLineEdit* eHint;

private:
    void rgResClick(int item);
    // The procedure chosen in "Бизнес-процедуры" shown as alias " - [" description "]".
    void ChooseProcedure();
    void InsertPlace(quint16 filter);
    QString ProcedureText(const QString& alias) const;

    QString hint_;
    QString bpShown_;  // the procedure's name as Load showed it
    QImage picture_;
    QByteArray storedGlyph_;
    bool pictureChanged_ = false;
    int item_ = 0;
};
