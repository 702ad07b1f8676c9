#pragma once
// The one-value input dialog: an explanation over one typed field with the F7 choice from a
// table field's reference book or, for dates, from the calendar.

#include "common/forms/kget_form.h"
#include "commondb/input_param.h"

class QGroupBox;
class QIcon;
class QLabel;
class QWidget;
class TGetButton;
class TGetEdit;
struct TF7Info;

class TInpAll : public TKGetForm {
    Q_OBJECT
public:
    explicit TInpAll(QWidget* parent = nullptr);

    // Lays the dialog out for the arguments (steps before showing).
    void Prepare(const TInputParamArgs& args);

    QGroupBox* InputBox = nullptr;
    QLabel* DescLabel = nullptr;
    QLabel* lbValue = nullptr;
    TGetEdit* geValue = nullptr;
    QWidget* BottomPanel = nullptr;
    TGetButton* OkButton = nullptr;
    TGetButton* CancelButton = nullptr;
    TGetButton* HelpButton = nullptr;
    qint32 HelpContext = 0;
    TTblField* Field = nullptr;

    void TableLookup(TGetEdit* sender, TF7Info& info);
    void CalendarLookup(TGetEdit* sender, TF7Info& info);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool laidOut_ = false;
};

// "PRINTGLYPH": the small printer an OK button captioned "Печать" shows.
QIcon PrintGlyph();

// The window of the one-value input.
int ShowInputParamDialog(TInputParamArgs& args);
