/*
 * Loads, edits and saves nine font flags, three for each kind of formula place. They live in one
 * block shared by the whole program, which WordFmlStyleFor fills from the store on first need. The
 * dialog works on its own copy: Show brings one kind's flags to the check boxes, Store takes them
 * back, and accept replaces the shared block and saves it. Loading and saving number the flags
 * through the same function, so the two always agree on the order.
 */
#include "screenforms/forms/wrd_preferences.h"

#include "common/forms/get_messages.h"
#include "config/config_base.h"
#include "platform/base/utf16_text.h"
#include "screenforms/forms/word_prt_messages.h"
#include "tables/xtable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace L = WordPrtText;

namespace {

// The flags in their stored order: by place, then bold, italic, underline.
bool& Flag(TWordDesignerPrefs& prefs, int number)
{
    // Valid numbers are 0 to 8. Number 5, for instance, gives Styles[5 / 3], that is Styles[1],
    // and the remainder 2 picks Underline. Changing this order would give flags already stored
    // another meaning.
    TWordFmlStyle& s = prefs.Styles[number / 3];
    return number % 3 == 0 ? s.Bold : number % 3 == 1 ? s.Italic : s.Underline;
}

}  // namespace

TWordDesignerPrefs& WordDesignerPrefs()
{
    static TWordDesignerPrefs prefs;
    return prefs;
}

void LoadWordDesignerPrefs(bool again)
{
    TWordDesignerPrefs& prefs = WordDesignerPrefs();
    if (prefs.Loaded && !again) return;
    // Set before the store is opened, so a failed open counts as loaded too: the flags keep their
    // values and later calls don't try again unless asked to.
    prefs.Loaded = true;
    TConfigBase store;
    if (!store.Open(GetConfigDatName(), false, QString())) return;
    if (const int part = store.OpenPart(-1, T(L::PrefsPart), false); part > 0) {
        if (const int coll = store.OpenCollection(part, T(L::PrefsCollection), false); coll > 0) {
            for (int n = 0; n < 9; ++n) {
                bool value = false;
                // The flag is touched only when the read succeeds, so with `again` a flag absent
                // from the store keeps its present value, not the plain one.
                if (store.ReadBool(coll, n, value)) Flag(prefs, n) = value;
            }
            store.CloseCollection(coll);
        }
        store.ClosePart(part);
    }
    store.Close();
}

void SaveWordDesignerPrefs()
{
    TWordDesignerPrefs& prefs = WordDesignerPrefs();
    TConfigBase store;
    // The true passed here and below, where loading passes false, is what lets missing parts of
    // the store be created.
    if (!store.Open(GetConfigDatName(), true, QString())) return;
    if (const int part = store.OpenPart(-1, T(L::PrefsPart), true); part > 0) {
        if (const int coll = store.OpenCollection(part, T(L::PrefsCollection), true); coll > 0) {
            for (int n = 0; n < 9; ++n) store.WriteBool(coll, n, Flag(prefs, n));
            store.CloseCollection(coll);
        }
        store.ClosePart(part);
    }
    store.Close();
}

const TWordFmlStyle& WordFmlStyleFor(TWordFmlPlace place)
{
    LoadWordDesignerPrefs();
    return WordDesignerPrefs().For(place);
}

// The copy is taken before the body runs and nothing here loads the block, so the caller must load
// it first, as EditWordDesignerPrefs does.
TWrdPreferences::TWrdPreferences(QWidget* owner) : QDialog(owner), working_(WordDesignerPrefs())
{
    setWindowTitle(T(L::Preferences));
    auto* column = new QVBoxLayout(this);
    auto* group = new QGroupBox(T(L::StyleGroup), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(T(L::FormulaKind), group), 0, 0);
    rbRegular = new QRadioButton(T(L::KindRegular), group);
    rbDetailt = new QRadioButton(T(L::KindInTable), group);
    rbItogi = new QRadioButton(T(L::KindInTotals), group);
    cbBold = new QCheckBox(T(L::Bold), group);
    cbItalic = new QCheckBox(T(L::Italic), group);
    cbUnderline = new QCheckBox(T(L::Underline), group);
    auto* kinds = new QButtonGroup(this);
    int row = 1;
    for (QRadioButton* rb : {rbRegular, rbDetailt, rbItogi}) {
        kinds->addButton(rb);
        grid->addWidget(rb, row++, 0);
    }
    row = 1;
    for (QCheckBox* cb : {cbBold, cbItalic, cbUnderline}) grid->addWidget(cb, row++, 1);
    column->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    bOk = buttons->addButton(T(GetText::OkText), QDialogButtonBox::AcceptRole);
    bCancel = buttons->addButton(T(GetText::CancelText), QDialogButtonBox::RejectRole);
    bOk->setDefault(true);
    column->addWidget(buttons);
    rbRegular->setChecked(true);
    Show(TWordFmlPlace::Regular);

    // The radio buttons use clicked, which setChecked doesn't emit, so the first kind is shown by
    // the direct call above.
    connect(rbRegular, &QRadioButton::clicked, this, [this] { Show(TWordFmlPlace::Regular); });
    connect(rbDetailt, &QRadioButton::clicked, this, [this] { Show(TWordFmlPlace::InTable); });
    connect(rbItogi, &QRadioButton::clicked, this, [this] { Show(TWordFmlPlace::InTotals); });
    for (QCheckBox* cb : {cbBold, cbItalic, cbUnderline}) connect(cb, &QCheckBox::toggled, this, [this] { Store(); });
    // accept is virtual, so this connection reaches TWrdPreferences::accept, which does the
    // saving.
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TWrdPreferences::Show(TWordFmlPlace place)
{
    shown_ = place;
    const TWordFmlStyle& s = working_.For(place);
    // Each setChecked that changes a box emits toggled and would call Store. As shown_ already
    // names the new kind, setting Bold would then write the previous kind's Italic and Underline,
    // still in the boxes, over the new kind's flags.
    updating_ = true;
    cbBold->setChecked(s.Bold);
    cbItalic->setChecked(s.Italic);
    cbUnderline->setChecked(s.Underline);
    updating_ = false;
}

void TWrdPreferences::Store()
{
    if (updating_) return;
    TWordFmlStyle& s = working_.Styles[int(shown_)];
    s.Bold = cbBold->isChecked();
    s.Italic = cbItalic->isChecked();
    s.Underline = cbUnderline->isChecked();
}

void TWrdPreferences::accept()
{
    // The whole block is replaced, Loaded included; were it false, the next WordFmlStyleFor would
    // read the store again over the flags just chosen.
    working_.Loaded = true;
    WordDesignerPrefs() = working_;
    SaveWordDesignerPrefs();
    QDialog::accept();
}

bool EditWordDesignerPrefs(QWidget* owner)
{
    LoadWordDesignerPrefs();
    TWrdPreferences dialog(owner);
    return dialog.exec() == QDialog::Accepted;
}
