#pragma once
// The preferences of the Word template designer: the font style a new formula field is given,
// by the kind of place it goes to. One block for the program run, shared by every designer
// window, kept in CONFIG.DAT; and "Предпочтения", the dialog that edits it.

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

// Where a formula field stands: outside tables or above a table's detail row, on the detail
// row, below it. The numbers are those of the designer's row kinds.
enum class TWordFmlPlace { Regular = 0, InTable = 1, InTotals = 2 };

struct TWordFmlStyle {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool operator==(const TWordFmlStyle&) const = default;
};

struct TWordDesignerPrefs {
    TWordFmlStyle Styles[3];  // by TWordFmlPlace
    bool Loaded = false;
    const TWordFmlStyle& For(TWordFmlPlace place) const { return Styles[int(place)]; }
};

// The program's block; all plain until loaded.
TWordDesignerPrefs& WordDesignerPrefs();
// Reads the block from CONFIG.DAT once per run (again when asked); what is missing stays as
// it is.
void LoadWordDesignerPrefs(bool again = false);
// Writes the block, making its part and collection when missing.
void SaveWordDesignerPrefs();
// The style of a new formula field at the place (the block loaded first).
const TWordFmlStyle& WordFmlStyleFor(TWordFmlPlace place);

// "Предпочтения": edits a copy of the block; OK puts it in place and writes it.
class TWrdPreferences final : public QDialog {
    Q_OBJECT
public:
    explicit TWrdPreferences(QWidget* owner = nullptr);

    const TWordDesignerPrefs& Working() const { return working_; }
    void accept() override;

    QRadioButton* rbRegular;
    QRadioButton* rbDetailt;
    QRadioButton* rbItogi;
    QCheckBox* cbBold;
    QCheckBox* cbItalic;
    QCheckBox* cbUnderline;
    QPushButton* bOk;
    QPushButton* bCancel;

private:
    void Show(TWordFmlPlace place);
    void Store();

    TWordDesignerPrefs working_;
    TWordFmlPlace shown_ = TWordFmlPlace::Regular;
    bool updating_ = false;
};

// Shows the dialog modally; true when it closed with OK.
bool EditWordDesignerPrefs(QWidget* owner);
