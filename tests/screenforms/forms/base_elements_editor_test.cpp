// "Редактор базовых элементов" driven by keys and clicks over a MASOB.DAT made for the test:
// the rows by table type, creating, editing, copying and deleting bases with what MASOB.DAT
// then reads back and the audit texts, a store that refuses a change, a closed store, a user
// who is no administrator; the dialog "Базовое место" with its checks, hints, standard names
// and kinds of action; the wizard's additions and one state.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "configdb/config_db_services.h"
#include "screenforms/forms/edit_tt.h"
#include "screenforms/forms/ne_base.h"
#include "screenforms/forms/wiz_info.h"
#include "support/bp_store.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/field_actions.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/tt_man.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Stores a picture of the widget beside the test program. It is there to be looked at only: no
// test reads it back, and a failed save goes unnoticed.
void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `act` on the first modal window of the class once it is shown; the flag tells whether it ran.
template <class Window>
std::shared_ptr<bool> WhenModal(std::function<void(Window*)> act)
{
    // The flag is shared between the caller and the timer's handler, so either may outlive the
    // other. The caller reads it after the click that opened the dialog has returned.
    auto ran = std::make_shared<bool>(false);
    // A repeating timer rather than a single shot, because a window may open only after several
    // other steps. WhenModal must be called before the click that opens the window, since that
    // click blocks until the window closes.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += 10;
        // A modal window of another class gives null here, and the poll goes on waiting. That lets
        // the handler for an inner dialog be set up before the outer one is even open.
        auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (w && w->isVisible()) {
            // Stopped before `act` runs: `act` may open a further modal dialog whose event loop
            // keeps timers running, and this handler would then be entered a second time.
            poll->stop();
            poll->deleteLater();
            *ran = true;
            QApplication::setActiveWindow(w);
            act(w);
            return;
        }
        // Gives up after 2001 ticks, when the count reaches 20010, which is roughly twenty
        // seconds. The flag then stays false, and the test that checks it fails.
        if (*waited > 20000) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
    return ran;
}

// Types any text, Cyrillic included, into a value edit and accepts it with Enter.
void Retype(TGetEdit* edit, const QString& text)
{
    edit->setFocus();
    // Ensures the edit holds something to erase even if it was empty, so that an empty `text`
    // arrives at Enter as a deliberate clearing.
    QTest::keyClicks(edit, QStringLiteral("x"));
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Clicks near the left edge instead of the centre, because a radio button reacts only on its
// indicator and label, and a wide one may have neither at its middle.
void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2)); }

// Chooses a combo's entry by keys from the top, as the user steps through it.
void ChooseEntry(QComboBox* combo, int index)
{
    // Works on the closed combo: Home goes to entry 0 and each Down moves one further, so index 3
    // takes three Downs. The entries passed on the way become current too, and their change
    // handlers run.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
}

// Takes the first two columns, code and caption, in the order shown, so a comparison with it
// checks the sorting as well.
QStringList Rows(const QTreeWidget* view)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(0) + u'|' + view->topLevelItem(i)->text(1);
    return out;
}

QStringList Items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

QStringList Entries(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
// view. The modifiers allow a Ctrl click that extends the selection.
void ClickRow(QTreeWidget* view, int row, Qt::KeyboardModifiers mods = {})
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualItemRect(view->topLevelItem(row)).center());
}

// Returns -1 when no row has the code; such a result must not be handed to ClickRow, which needs
// an existing row.
int RowOf(const QTreeWidget* view, const QString& code)
{
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (view->topLevelItem(i)->text(0) == code) return i;
    return -1;
}

// Stands in for the configuration services while it lives and puts the former ones back when
// destroyed. Tests flip `admin` to become an ordinary user.
class Administrator final : public ConfigDBServices {
public:
    Administrator() { previous_ = SetConfigDBServices(this); }
    ~Administrator() override { SetConfigDBServices(previous_); }
    bool IsAdministrator() override { return admin; }
    bool admin = true;

private:
    ConfigDBServices* previous_ = nullptr;
};

// The audit texts of metadata changes.
class AuditLog final : public TblServices {
public:
    // Swaps itself in for the table services, and the destructor restores the former ones, so no
    // test sees the texts of another.
    AuditLog() { previous_ = SetTblServices(this); }
    ~AuditLog() override { SetTblServices(previous_); }
    // Texts are kept in the order of the calls, so comparing the whole list also proves the order
    // and that nothing else was logged.
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

// Writes the class name and then each state as ";caption=type:value", for example
// "TWizCtlRadioGroup;Первый=8:1;Второй=8:2". The type is the number of the value type, 8 for
// vtInteger and 3 for vtLogical in the texts expected below.
QString StatesText(const TWizCtlInfo* states)
{
    if (!states) return QStringLiteral("<none>");
    QString out = states->Text;
    for (const TWizCtlItem* item : states->Items)
        out += u';' + item->Caption + u'=' + QString::number(item->Value.Type()) + u':' + item->Value.AsString();
    return out;
}

QString CallText(const TMCall* call)
{
    return call ? call->Module + u'/' + call->Proc : QStringLiteral("<none>");
}

// Everything MASOB.DAT keeps of a base, one text.
QString BaseText(const TMBase* base)
{
    if (!base) return QStringLiteral("<none>");
    // Fourteen parts are always present, joined by '#'. A test can therefore compare a whole base
    // in one go, and a field lost on the way to the file shows up even if the test was not about
    // it.
    QStringList parts = {base->Name, base->Caption, base->Description, base->TableType, base->Category,
                         QString::number(base->ValueType), CallText(base->Valid), CallText(base->Spr),
                         CallText(base->Alt), CallText(base->Init), base->VerFrom, base->VerTo, base->History,
                         StatesText(base->States)};
    // The parts from here on exist only with their call, so they stand at the end, where a missing
    // one does not move the fixed fields.
    if (base->Valid) parts << QString::number(base->Valid->After);
    if (base->Spr) parts << base->Spr->Hint;
    if (base->Alt) parts << base->Alt->AltHint + u'|' + base->Alt->CtrlHint + u'|' + base->Alt->ShiftHint;
    return parts.join(u'#');
}

// Each test starts with two table types, OCT and REE, and a new MASOB.DAT holding four bases,
// which is made the current list. The editor works on that list, while Stored and StoredCodes read
// the file again on their own.
class BaseElementsEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTTypeMan& types = *GetTTypeMan();
        // The list of table types is shared by the whole program, so its mark is remembered here
        // for TearDown before the test's own two names go in.
        wasLoaded_ = types.Loaded;
        types.Loaded = true;
        types.GetItems().Clear();
        for (const char* name : {"OCT", "REE"}) types.GetItems().Add()->Info.Name = QLatin1String(name);

        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(1, QStringLiteral("EM"));
        // The store is closed before the writer below opens the same path.
        store.Close();
        {
            // The writer lives in this block only. The list made after it must read the bases from
            // the file and shares no object with the writer.
            TMBases writer(path);
            // A base with no table type: it belongs to every type and appears in the editor only
            // while no type is chosen.
            auto* text = new TMBase(vtString, QStringLiteral("PLTEXT"), QStringLiteral("Текст"), QString(), QString(),
                                    QString(), nullptr, nullptr, nullptr, nullptr, nullptr, QString(), QString(), QString());
            ASSERT_TRUE(writer.AddBase(text));
            // Three numbered states, so that a test can remove the last one and still see the
            // order of the others.
            auto* states = new TWizCtlInfo(QStringLiteral("TWizCtlRadioGroup"));
            states->Add(new TWizCtlItem(QStringLiteral("Первый"), TMValue(1)));
            states->Add(new TWizCtlItem(QStringLiteral("Второй"), TMValue(2)));
            states->Add(new TWizCtlItem(QStringLiteral("Третий"), TMValue(3)));
            // The base with everything: validation, look-up, states, shifted look-up and
            // initialisation are all set. The edit, copy and failure tests use it, because a
            // dropped part would show in its text. BpModule() as the look-up's module marks it as
            // a procedure.
            ASSERT_TRUE(writer.AddBase(new TMBase(
                vtInteger, QStringLiteral("OC_A"), QStringLiteral("Вид операции"), QStringLiteral("Операция"),
                QStringLiteral("OCT"), QStringLiteral("OC"), new TMValid(QStringLiteral("TOc_aValidaction"), QStringLiteral("DEPS"), 1),
                new TMSpr(QStringLiteral("PICK"), BpModule(), QStringLiteral("Выбор")), states,
                new TMShiftSpr(QStringLiteral("ALT"), QStringLiteral("DEPS"), QStringLiteral("Карточка"), QString(), QString()),
                new TMInit(QStringLiteral("TOc_aInitaction"), QString()), QStringLiteral("10.1"), QString(),
                QStringLiteral("введено\nв декабре"))));
            // The plain counterpart of OC_A in the same table type, with all optional parts null.
            ASSERT_TRUE(writer.AddBase(new TMBase(vtString, QStringLiteral("OC_C"), QStringLiteral("Примечание"), QString(),
                                                  QStringLiteral("OCT"), QString(), nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, QString(), QString(), QString())));
            ASSERT_TRUE(writer.AddBase(new TMBase(vtDate, QStringLiteral("REE_B"), QStringLiteral("Дата реестра"), QString(),
                                                  QStringLiteral("REE"), QString(), nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, QString(), QString(), QString())));
        }
        // Made only after the file is complete; SetMBases hands out a raw pointer, and the fixture
        // stays the owner.
        bases_ = std::make_unique<TMBases>(path);
        previous_ = SetMBases(bases_.get());
    }
    void TearDown() override
    {
        // The setting is static and would outlive the test. Clearing it here covers a test that
        // stopped early on a failed ASSERT.
        TConfigBaseFile::SetFailChangeAt(0);
        // The former list goes back in place before `bases_` is destroyed with the fixture, so the
        // current list never points to a dead object.
        SetMBases(previous_);
        TTTypeMan& types = *GetTTypeMan();
        types.GetItems().Clear();
        types.Loaded = wasLoaded_;
    }

    // The base as a fresh list reads it from MASOB.DAT.
    QString Stored(const QString& code)
    {
        // A new list for each call, so the answer comes from the file and not from what the
        // editor's list holds in memory.
        TMBases reader(path);
        return BaseText(reader.FindBase(code));
    }
    QStringList StoredCodes()
    {
        TMBases reader(path);
        QStringList out;
        for (const TMBase* b = reader.First(); b; b = reader.Next()) out << b->Name;
        return out;
    }

    // Opens the editor and runs `act` on it while it is shown; closes it afterwards.
    void WithEditor(const std::function<void(TEditTT&)>& act)
    {
        // The editor is made anew for each call and shown without blocking, so `act` can run
        // directly on it. Only the dialogs it opens are modal and need WhenModal.
        TEditTT editor;
        editor.show();
        // ASSERT leaves only this helper: `act` is then skipped, but the calling test goes on to
        // its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        QApplication::setActiveWindow(&editor);
        act(editor);
        editor.close();
    }

    ScriptedPrompts prompts;
    Administrator admin;
    AuditLog audit;
    // The order of these members matters: `path` and `procedures` are initialised from `folder`,
    // so it must be declared before them.
    TempFolder folder;
    QString path = folder.File(QStringLiteral("MASOB.DAT"));
    // PICK and FILL are the procedures that a dialog can accept by name; any other name, such as
    // NOPE below, is unknown to the store.
    TestProcedureStore procedures{folder.File(QStringLiteral("BP.DAT")),
                                  {{QString(), QStringLiteral("PICK"), QStringLiteral("Return 1")},
                                   {QString(), QStringLiteral("FILL"), QStringLiteral("Return 1")}}};

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previous_ = nullptr;
    bool wasLoaded_ = false;
};

TEST_F(BaseElementsEditor, RowsByTableTypeAndButtonsThatFollowTheSelection)
{
    WithEditor([&](TEditTT& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Редактор базовых элементов"));
        EXPECT_EQ(e.Label1->text(), QStringLiteral("Тип таблицы:"));
        EXPECT_EQ(Items(e.cbGroup), (QStringList{"<Все>", "OCT", "REE"}));
        // PLTEXT was written first but stands third: the rows are sorted by code, not by their
        // order in the file.
        EXPECT_EQ(Rows(e.lvTypes), (QStringList{"OC_A|Вид операции", "OC_C|Примечание", "PLTEXT|Текст", "REE_B|Дата реестра"}));
        for (QPushButton* b : {e.bNew, e.bEdit, e.bCopy, e.bDel, e.bClose}) EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(e.bCopy->text(), QStringLiteral("&Копия..."));
        // The first row holds the focus mark but is not selected.
        EXPECT_EQ(e.lvTypes->currentItem(), e.lvTypes->topLevelItem(0));
        // The current row alone is not enough for the editing buttons; they depend on the
        // selection, which is still empty.
        EXPECT_EQ(e.lvTypes->selectedItems().size(), 0);
        EXPECT_FALSE(e.bEdit->isEnabled() || e.bCopy->isEnabled() || e.bDel->isEnabled());
        EXPECT_TRUE(e.bNew->isDefault());
        Picture(&e, "edit_tt_all");
        ClickRow(e.lvTypes, 1);
        EXPECT_TRUE(e.bEdit->isEnabled() && e.bCopy->isEnabled() && e.bDel->isEnabled());
        // The default button moves with the selection: Enter means a new base while nothing is
        // selected, and editing once a row is.
        EXPECT_TRUE(e.bEdit->isDefault());
        EXPECT_FALSE(e.bNew->isDefault());

        // A type chosen shows its bases only; a base for every type stays under "<Все>".
        ChooseEntry(e.cbGroup, 1);
        EXPECT_EQ(Rows(e.lvTypes), (QStringList{"OC_A|Вид операции", "OC_C|Примечание"}));
        ChooseEntry(e.cbGroup, 2);
        EXPECT_EQ(Rows(e.lvTypes), (QStringList{"REE_B|Дата реестра"}));
        // F5 reads the list again: a base stored meanwhile shows.
        ASSERT_TRUE(GetMBases().AddBase(new TMBase(vtNumber, QStringLiteral("REE_A"), QStringLiteral("Сумма"), QString(),
                                                   QStringLiteral("REE"), QString(), nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, QString(), QString(), QString())));
        e.lvTypes->setFocus();
        // Shift+F5 must do nothing: the row count stays at 1, and only the plain key brings in
        // REE_A.
        QTest::keyClick(e.lvTypes, Qt::Key_F5, Qt::ShiftModifier);
        EXPECT_EQ(e.lvTypes->topLevelItemCount(), 1);
        QTest::keyClick(e.lvTypes, Qt::Key_F5);
        EXPECT_EQ(Rows(e.lvTypes), (QStringList{"REE_A|Сумма", "REE_B|Дата реестра"}));
        Picture(&e, "edit_tt_ree");
    });
    // The base added above went in without the editor and left no audit text, so looking,
    // filtering and refreshing must not have logged anything either.
    EXPECT_TRUE(audit.texts.isEmpty());
}

// A new base from the editor with every control of the dialog: the type of the selected row
// preselected whatever the filter, the standard name by F7, a procedure, the validation mode,
// the hints, the version and the wizard's additions; MASOB.DAT reads back what was entered.
TEST_F(BaseElementsEditor, ANewBaseIsStoredWithEverythingEnteredAndLogged)
{
    WithEditor([&](TEditTT& e) {
        // The filter is moved to OCT and back to "<Все>" before the row is chosen. The type
        // preselected later must then come from the selected row, REE_B, and not from a filter
        // used earlier.
        ChooseEntry(e.cbGroup, 1);
        ChooseEntry(e.cbGroup, 0);
        ClickRow(e.lvTypes, RowOf(e.lvTypes, QStringLiteral("REE_B")));
        // Set up before the base dialog's handler, since that handler checks this flag. It waits
        // through the opening of the base dialog and acts when the additions' window appears.
        auto states = WhenModal<TWizInfo>([&](TWizInfo* w) {
            // "<Нет>" is entry 0, so entry 3 is the check box, as the next check confirms.
            ChooseEntry(w->cbCN, 3);
            EXPECT_EQ(w->cbCN->currentText(), QStringLiteral("TWizCtlCheckBox"));
            for (const auto& [caption, on] : {std::pair{QStringLiteral("Включено"), true}, std::pair{QStringLiteral("Выключено"), false}}) {
                // A new handler for each round, because each one serves a single window. The
                // captures are spelled out as copies since C++17 does not let a lambda capture
                // structured bindings directly.
                auto item = WhenModal<TWizAddEditItem>([&, caption = caption, on = on](TWizAddEditItem* d) {
                    Retype(d->geText, caption);
                    ChooseEntry(d->cbType, 3);
                    EXPECT_EQ(d->GetValueType(), vtLogical);
                    // Choosing the logical type must also turn the value edit into a yes/no one,
                    // before the value is put in.
                    EXPECT_EQ(d->geVal->GetType(), gtBool);
                    d->geVal->SetValue(TMValue(on));
                    Click(d->bOk);
                });
                Click(w->bAdd);
                // The click on bAdd returns only when the state's dialog has closed, so the flag
                // is final here.
                EXPECT_TRUE(*item);
            }
            EXPECT_EQ(Entries(w->lbStates), (QStringList{"Включено", "Выключено"}));
            Picture(w, "wiz_info_states");
            Click(w->bOk);
        });
        auto dialog = WhenModal<TNEBase>([&](TNEBase* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Базовое место"));
            EXPECT_EQ(Items(d->cbGroup), (QStringList{"<Для всех>", "OCT", "REE"}));
            // The filter stands on "<Все>", so REE can only have come from the row that was
            // selected when the button was pressed.
            EXPECT_EQ(d->cbGroup->currentText(), QStringLiteral("REE"));
            EXPECT_EQ(d->geHint->GetText(), QStringLiteral("Справочник"));
            EXPECT_TRUE(d->geVerBeg->isEnabled() && d->geVerEnd->isEnabled() && d->geOpis->isEnabled());
            Retype(d->geField, QStringLiteral("NEWB"));
            // Entry 2 is the integer type; it comes back as the 8 after the empty category in the
            // stored text.
            ChooseEntry(d->cbType, 2);
            Retype(d->geTitle, QStringLiteral("Флаг реестра"));
            Retype(d->geDescr, QStringLiteral("Отметка строки"));
            // The look-up's module fills the empty validation module.
            Retype(d->actSpr.module, QStringLiteral("REEMOD"));
            EXPECT_EQ(d->actValid.module->GetText(), QStringLiteral("REEMOD"));
            d->actValid.name->setFocus();
            QTest::keyClick(d->actValid.name, Qt::Key_F7);
            // The standard name is built from the code: NEWB becomes "Newb", with "T" before it
            // and "Validaction" after it.
            EXPECT_EQ(d->actValid.name->GetText(), QStringLiteral("TNewbValidaction"));
            // The entry's index is the validation mode: 2 here comes back as the "#2" behind the
            // states.
            ChooseEntry(d->cmbFieldValid, 2);
            // Choosing a procedure hides the module, because a procedure's module is fixed; it is
            // stored as "<BP.DAT>" without being typed.
            Click(d->actInit.proc);
            EXPECT_FALSE(d->actInit.module->isVisible());
            Retype(d->actInit.name, QStringLiteral("FILL"));
            // Typed with no module, so the stored call must read "/TNewbShiftSpraction" and take
            // none from the other actions.
            Retype(d->actAlt.name, QStringLiteral("TNewbShiftSpraction"));
            Retype(d->geCtrlHint, QStringLiteral("Реестр"));
            Retype(d->geVerBeg, QStringLiteral("11.2"));
            d->geOpis->setFocus();
            QTest::keyClicks(d->geOpis, QStringLiteral("new"));
            // Opens the additions' window, which the handler set up at the start of the test fills
            // in and closes. The click returns after that.
            Click(d->GetButton1);
            EXPECT_TRUE(*states);
            Picture(d, "ne_base_new");
            Click(d->bOk);
        });
        Click(e.bNew);
        // A failed ASSERT here leaves only the lambda; the checks after WithEditor still run.
        ASSERT_TRUE(*dialog);
        // NEWB sorts before OC_A, so the new row appears at the top and not at the end, and it
        // must be the selected one there.
        EXPECT_EQ(RowOf(e.lvTypes, QStringLiteral("NEWB")), 0);
        EXPECT_TRUE(e.lvTypes->topLevelItem(0)->isSelected());
        EXPECT_EQ(e.lvTypes->currentItem(), e.lvTypes->topLevelItem(0));
        EXPECT_EQ(e.lvTypes->topLevelItem(0)->text(1), QStringLiteral("Флаг реестра"));
    });
    EXPECT_EQ(audit.texts, QStringList{QStringLiteral("Создан базовый элемент МОМ NEWB")});
    EXPECT_EQ(Stored(QStringLiteral("NEWB")),
              QStringLiteral("NEWB#Флаг реестра#Отметка строки#REE##8#REEMOD/TNewbValidaction#<none>#/TNewbShiftSpraction#"
                             "<BP.DAT>/FILL#11.2##new#TWizCtlCheckBox;Включено=3:True;Выключено=3:False#2#|Реестр|"));
    // The whole entry was valid, so no message may have come up; the texts are printed if one did.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// Editing without a change of code drops a state for good; a changed code moves the base to
// the new code, the old one gone from the store and the list; what the dialog does not show
// (the category) stays.
TEST_F(BaseElementsEditor, EditingRewritesTheBaseAndAChangedCodeReplacesTheOldOne)
{
    // Taken from the file before the editor opens. The expected texts below are derived from it,
    // so every field not touched on purpose must stay the same.
    const QString before = Stored(QStringLiteral("OC_A"));
    WithEditor([&](TEditTT& e) {
        ClickRow(e.lvTypes, RowOf(e.lvTypes, QStringLiteral("OC_A")));
        auto states = WhenModal<TWizInfo>([&](TWizInfo* w) {
            EXPECT_EQ(w->cbCN->currentText(), QStringLiteral("TWizCtlRadioGroup"));
            // Rows count from 0, so row 2 is "Третий".
            w->lbStates->setCurrentRow(2);
            Click(w->bDel);
            EXPECT_EQ(Entries(w->lbStates), (QStringList{"Первый", "Второй"}));
            Click(w->bOk);
        });
        auto edited = WhenModal<TNEBase>([&](TNEBase* d) {
            // Every value of the base is preset.
            EXPECT_EQ(d->geField->GetText(), QStringLiteral("OC_A"));
            EXPECT_EQ(d->cbGroup->currentText(), QStringLiteral("OCT"));
            EXPECT_EQ(d->GetValueType(), vtInteger);
            EXPECT_EQ(d->actValid.module->GetText(), QStringLiteral("DEPS"));
            // The look-up was stored with BpModule() as its module, and the dialog must recognise
            // it by that: the procedure button is on and the module hidden.
            EXPECT_TRUE(d->actSpr.proc->isChecked());
            EXPECT_FALSE(d->actSpr.module->isVisible());
            EXPECT_EQ(d->actSpr.name->GetText(), QStringLiteral("PICK"));
            // The base was written with validation mode 1, which is the entry at index 1.
            EXPECT_EQ(d->cmbFieldValid->currentIndex(), 1);
            EXPECT_EQ(d->geAltHint->GetText(), QStringLiteral("Карточка"));
            EXPECT_EQ(d->geOpis->toPlainText(), QStringLiteral("введено\nв декабре"));
            Picture(d, "ne_base_edit");
            Click(d->GetButton1);
            EXPECT_TRUE(*states);
            Click(d->bOk);
        });
        Click(e.bEdit);
        ASSERT_TRUE(*edited);
        QString expected = before;
        // Removes exactly one state from the old text, type 8 and value 3 included; nothing else
        // may differ.
        expected.replace(QStringLiteral(";Третий=8:3"), QString());
        EXPECT_EQ(Stored(QStringLiteral("OC_A")), expected);

        auto renamed = WhenModal<TNEBase>([&](TNEBase* d) {
            Retype(d->geField, QStringLiteral("OC_Z"));
            Click(d->bOk);
        });
        // A double click on the row must open the same dialog as the button. The rectangle is
        // looked up now because rows may have moved since the last change.
        QTest::mouseDClick(e.lvTypes->viewport(), Qt::LeftButton, {},
                           e.lvTypes->visualItemRect(e.lvTypes->topLevelItem(RowOf(e.lvTypes, QStringLiteral("OC_A")))).center());
        ASSERT_TRUE(*renamed);
        EXPECT_EQ(Rows(e.lvTypes), (QStringList{"OC_C|Примечание", "OC_Z|Вид операции", "PLTEXT|Текст", "REE_B|Дата реестра"}));
        // OC_Z sorts between OC_C and PLTEXT, and the selection follows the base to its new row.
        EXPECT_TRUE(e.lvTypes->topLevelItem(1)->isSelected());
        // The '#' is part of the search text, so only the code at the start is replaced. The
        // function names built from the former code, such as TOc_aValidaction, stay as they were
        // stored.
        expected.replace(QStringLiteral("OC_A#"), QStringLiteral("OC_Z#"));
        EXPECT_EQ(Stored(QStringLiteral("OC_Z")), expected);
        EXPECT_EQ(StoredCodes(), (QStringList{"OC_C", "OC_Z", "PLTEXT", "REE_B"}));
    });
    // A change of code is logged as one change under the new code, not as a deletion and a
    // creation.
    EXPECT_EQ(audit.texts, (QStringList{QStringLiteral("Изменен базовый элемент МОМ OC_A"),
                                        QStringLiteral("Изменен базовый элемент МОМ OC_Z")}));
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();
}

// A copy keeps every value but the code, which must be one no base has; the source stays.
// Cancelling the dialog after the additions' OK leaves the base as stored.
TEST_F(BaseElementsEditor, ACopyTakesANewCodeAndLeavesItsSource)
{
    const QString source = Stored(QStringLiteral("OC_A"));
    WithEditor([&](TEditTT& e) {
        ClickRow(e.lvTypes, RowOf(e.lvTypes, QStringLiteral("OC_A")));
        // The additions' window is closed with OK and the base dialog with Cancel, to see that the
        // removed state does not reach the base.
        auto cancelled = WhenModal<TNEBase>([&](TNEBase* d) {
            auto states = WhenModal<TWizInfo>([&](TWizInfo* w) {
                Click(w->bDel);
                Click(w->bOk);
            });
            Click(d->GetButton1);
            EXPECT_TRUE(*states);
            Click(d->bCancel);
        });
        Click(e.bCopy);
        ASSERT_TRUE(*cancelled);
        // Looks at the object in memory and not at the file: a state taken from the list's own
        // base would show here even though nothing had been written.
        EXPECT_EQ(BaseText(GetMBases().FindBase(QStringLiteral("OC_A"))), source);

        // Queued once only: the source's own code is refused for a copy, while the second code
        // must pass without a message.
        prompts.Answer(mrOk, QStringLiteral("Базовое место с таким именем уже имеется"));
        auto copied = WhenModal<TNEBase>([&](TNEBase* d) {
            // Opening a copy leaves the code blank, so the user has to enter one.
            EXPECT_TRUE(d->geField->GetText().isEmpty());
            Retype(d->geField, QStringLiteral("OC_A"));
            // The refused text stays open for correction, and the next Retype works on the same
            // edit.
            EXPECT_TRUE(d->geField->Editing());
            Retype(d->geField, QStringLiteral("OC_B"));
            Click(d->bOk);
        });
        Click(e.bCopy);
        ASSERT_TRUE(*copied);
        EXPECT_EQ(Rows(e.lvTypes).first(), QStringLiteral("OC_A|Вид операции"));
        // OC_B is placed by its code between OC_A and OC_C, so it takes row 1.
        EXPECT_EQ(e.lvTypes->topLevelItem(1)->text(0), QStringLiteral("OC_B"));
    });
    EXPECT_EQ(Stored(QStringLiteral("OC_A")), source);
    // The copy must equal its source in everything but the code, including the function names made
    // from the source's code.
    QString copy = source;
    copy.replace(QStringLiteral("OC_A#"), QStringLiteral("OC_B#"));
    EXPECT_EQ(Stored(QStringLiteral("OC_B")), copy);
    // A single entry: a copy is logged as a creation, and the cancelled attempt before it leaves
    // no trace.
    EXPECT_EQ(audit.texts, QStringList{QStringLiteral("Создан базовый элемент МОМ OC_B")});
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(BaseElementsEditor, DeletingAsksOnceForTheSelectedRowsAndLogsEach)
{
    WithEditor([&](TEditTT& e) {
        ClickRow(e.lvTypes, 0);
        // With one row selected the question is in the singular; answering No must leave all four
        // rows in place.
        prompts.Answer(mrNo, QStringLiteral("Удалить строку?"));
        QTest::keyClick(e.lvTypes, Qt::Key_Delete);
        EXPECT_EQ(e.lvTypes->topLevelItemCount(), 4);
        // Shift+Delete is not the deletion.
        QTest::keyClick(e.lvTypes, Qt::Key_Delete, Qt::ShiftModifier);
        // Ctrl adds rows 1 and 3 to row 0, which is still selected after the refusal. Row 2,
        // PLTEXT, is left out to show that a gap in the selection is respected.
        ClickRow(e.lvTypes, 1, Qt::ControlModifier);
        ClickRow(e.lvTypes, 3, Qt::ControlModifier);
        prompts.Answer(mrYes, QStringLiteral("Удалить строки?"));
        Click(e.bDel);
        EXPECT_EQ(Rows(e.lvTypes), QStringList{QStringLiteral("PLTEXT|Текст")});
        // The deleted rows took the selection with them, so the button must go off again.
        EXPECT_FALSE(e.bDel->isEnabled());
    });
    ASSERT_EQ(prompts.shown().size(), 2u);
    // Compared as a whole, trailing line break included; the answer above was given without it.
    EXPECT_EQ(prompts.shown()[1].text, QStringLiteral("Удалить строки?\n"));
    EXPECT_EQ(prompts.shown()[1].caption, QStringLiteral("Редактор базовых элементов"));
    EXPECT_EQ(prompts.shown()[1].kind, TMsgKind::Confirmation);
    // One question for three rows but one audit text per base, in the order of the rows.
    EXPECT_EQ(audit.texts, (QStringList{QStringLiteral("Удален базовый элемент МОМ OC_A"),
                                        QStringLiteral("Удален базовый элемент МОМ OC_C"),
                                        QStringLiteral("Удален базовый элемент МОМ REE_B")}));
    EXPECT_EQ(StoredCodes(), QStringList{QStringLiteral("PLTEXT")});
    EXPECT_TRUE(prompts.AllAnswered());
}

// A store that refuses a write: the edit, the new base and the deletion each leave MASOB.DAT,
// the rows and the audit log as they were.
TEST_F(BaseElementsEditor, AStoreThatRefusesTheWriteLosesNothing)
{
    // The file's contents are noted first, to be compared with a new reading after all three
    // attempts.
    const QStringList codes = StoredCodes();
    const QString before = Stored(QStringLiteral("OC_A"));
    WithEditor([&](TEditTT& e) {
        const QStringList rows = Rows(e.lvTypes);
        ClickRow(e.lvTypes, RowOf(e.lvTypes, QStringLiteral("OC_A")));
        auto edited = WhenModal<TNEBase>([&](TNEBase* d) {
            // Both the caption and the code are changed, so the store has to take in the new base
            // and give up the old one, which needs more than one change to the file.
            Retype(d->geTitle, QStringLiteral("Другой"));
            Retype(d->geField, QStringLiteral("OC_Y"));
            prompts.Answer(mrOk, QStringLiteral("описания не помещаются в файл"));
            // The third change is made to fail, so the renaming breaks off partway and what was
            // already done has to be taken back. It is set just before OK, after all typing.
            TConfigBaseFile::SetFailChangeAt(3);
            Click(d->bOk);
        });
        Click(e.bEdit);
        ASSERT_TRUE(*edited);
        EXPECT_EQ(Rows(e.lvTypes), rows);
        // The list in memory must match the file: the old base is unchanged under its old code,
        // and the new code is unknown.
        EXPECT_EQ(BaseText(GetMBases().FindBase(QStringLiteral("OC_A"))), before);
        EXPECT_EQ(GetMBases().FindBase(QStringLiteral("OC_Y")), nullptr);

        auto created = WhenModal<TNEBase>([&](TNEBase* d) {
            Retype(d->geField, QStringLiteral("NEW"));
            prompts.Answer(mrOk, QStringLiteral("описания не помещаются в файл"));
            // Here the very first change fails, so the new base must not appear as a row either.
            TConfigBaseFile::SetFailChangeAt(1);
            Click(d->bOk);
        });
        Click(e.bNew);
        ASSERT_TRUE(*created);
        EXPECT_EQ(Rows(e.lvTypes), rows);

        ClickRow(e.lvTypes, RowOf(e.lvTypes, QStringLiteral("OC_C")));
        // Two prompts in a row: the question before the deletion and then the store's message
        // about the failure.
        prompts.Answer(mrYes, QStringLiteral("Удалить строку?"));
        prompts.Answer(mrOk, QStringLiteral("описания не помещаются в файл"));
        TConfigBaseFile::SetFailChangeAt(1);
        Click(e.bDel);
        EXPECT_EQ(Rows(e.lvTypes), rows);
    });
    // Switched off before the file is read again, so the comparison runs under normal conditions.
    TConfigBaseFile::SetFailChangeAt(0);
    EXPECT_EQ(StoredCodes(), codes);
    EXPECT_EQ(Stored(QStringLiteral("OC_A")), before);
    // The audit log may name only what was really stored, so three failed attempts must leave it
    // empty.
    EXPECT_TRUE(audit.texts.isEmpty()) << audit.texts.join(u'\n').toStdString();
    // Each refusal told the user what the store said, once.
    EXPECT_EQ(prompts.shown().size(), 4u) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
}

TEST_F(BaseElementsEditor, AClosedStoreShowsOnlyItsNoticeAndAnOrdinaryUserIsRefused)
{
    // No such file was created in the folder, so this list has no store behind it. The editor must
    // notice that when it is opened.
    TMBases closed(folder.File(QStringLiteral("NONE.DAT")));
    TMBases* previous = SetMBases(&closed);
    WithEditor([&](TEditTT& e) {
        EXPECT_TRUE(e.Closed());
        EXPECT_EQ(e.Label1->text(), QStringLiteral("Доступ к массиву общих мест закрыт!"));
        // The notice takes up the whole window, since every other control is hidden.
        EXPECT_EQ(e.Label1->geometry(), e.rect());
        EXPECT_EQ(e.Label1->alignment(), Qt::AlignCenter);
        EXPECT_EQ(e.Label1->palette().color(QPalette::WindowText), QColor(Qt::blue));
        for (QWidget* w : std::initializer_list<QWidget*>{e.cbGroup, e.lvTypes, e.bNew, e.bEdit, e.bCopy, e.bDel, e.bClose})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(e.size(), QSize(310, 140));
        Picture(&e, "edit_tt_closed");
    });
    // The working list is put back before the second half, so the refusal there is due to the
    // user's rights and not to the closed store.
    SetMBases(previous);

    admin.admin = false;
    prompts.Answer(mrOk, QStringLiteral("Команда доступна только администратору"));
    // If the editor opened as a modal window in spite of the refusal, this closes it after half a
    // second, and the test ends instead of waiting for ever.
    QTimer::singleShot(500, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    ShowEditTT();
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(audit.texts.isEmpty());
}

// The dialog of one base place on its own: the code, module and procedure checks keep it open
// on OK with the focus on the field; the hints, the standard names and the kinds of action.
TEST_F(BaseElementsEditor, TheBasePlaceDialogRefusesBadInputAndHelpsWithNames)
{
    // Each case names a field by its object name, the bad text and the exact message. "oc_c" in
    // small letters must collide with OC_C, and the module names show that neither a path nor a
    // drive prefix is taken.
    struct Refusal {
        const char* field;
        QString text;
        QString message;
    } const refusals[] = {
        {"geField", QString(), QStringLiteral("Код не может быть пустым")},
        {"geField", QStringLiteral("A@B"), QStringLiteral("Недопустимый символ: '@'")},
        {"geField", QStringLiteral("oc_c"), QStringLiteral("Базовое место с таким именем уже имеется")},
        {"geVModule", QStringLiteral("../lib/evil"), QStringLiteral("Недопустимое имя модуля: ../lib/evil")},
        {"geSShiftModule", QStringLiteral("C:EVIL.DLL"), QStringLiteral("Недопустимое имя модуля: C:EVIL.DLL")},
        {"geIModule", QStringLiteral("/tmp/x.so"), QStringLiteral("Недопустимое имя модуля: /tmp/x.so")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.message.toStdString());
        TWizCtlInfo additions;
        // The first argument is the base's former code, as when OC_A is being edited. A new dialog
        // for each case keeps one refusal from influencing the next.
        TNEBase d(QStringLiteral("OC_A"), &additions);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QApplication::setActiveWindow(&d);
        // Gives the dialog a valid code first, so that in the module cases the module is the only
        // reason for a refusal. The cases on the code itself overwrite it.
        d.geField->SetValue(TMValue(QStringLiteral("OK_CODE")));
        prompts.Answer(mrOk, r.message);
        auto* field = d.findChild<TGetEdit*>(QLatin1String(r.field));
        ASSERT_NE(field, nullptr);
        // Typed and left, the field refuses at once; on OK the dialog stays open.
        Retype(field, r.text);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // Puts the bad text back without typing, so that OK meets it whatever the edit did after
        // its own refusal. The same message must then come a second time.
        field->SetValue(TMValue(r.text));
        prompts.Answer(mrOk, r.message);
        Click(d.bOk);
        // The form's check has to keep the dialog open; closing it would hand a bad base to the
        // caller.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        d.close();
    }

    TWizCtlInfo additions;
    TNEBase d(QStringLiteral("OC_A"), &additions);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::setActiveWindow(&d);
    // The former code passes its own check.
    d.geField->SetValue(TMValue(QStringLiteral("OC_A")));
    EXPECT_TRUE(d.ValidateForm());
    // F7 on a function name without a code.
    d.geField->SetValue(TMValue(QString()));
    // A name is put in first to show that F7 without a code only gives the message and does not
    // wipe what is there.
    d.actSpr.name->SetValue(TMValue(QStringLiteral("KEPT")));
    prompts.Answer(mrOk, QStringLiteral("Сначала задайте код базового места"));
    d.actSpr.name->setFocus();
    QTest::keyClick(d.actSpr.name, Qt::Key_F7);
    EXPECT_EQ(d.actSpr.name->GetText(), QStringLiteral("KEPT"));
    struct Name {
        TGetEdit* field;
        QString expected;
    } const names[] = {{d.actValid.name, QStringLiteral("TDateValidaction")},
                       {d.actSpr.name, QStringLiteral("TDateSpraction")},
                       {d.actAlt.name, QStringLiteral("TDateShiftSpraction")},
                       {d.actInit.name, QStringLiteral("TDateInitaction")}};
    // The code is all capitals; in the standard names only its first letter stays large, so DATE
    // gives TDateValidaction and its three relatives.
    Retype(d.geField, QStringLiteral("DATE"));
    for (const Name& n : names) {
        EXPECT_EQ(n.field->HintF7(), QStringLiteral("Стандартное имя"));
        n.field->setFocus();
        QTest::keyClick(n.field, Qt::Key_F7);
        EXPECT_EQ(n.field->GetText(), n.expected);
    }
    // A validation module present stays when the look-up's module is typed.
    Retype(d.actValid.module, QStringLiteral("OWN"));
    Retype(d.actSpr.module, QStringLiteral("OTHER"));
    EXPECT_EQ(d.actValid.module->GetText(), QStringLiteral("OWN"));
    // An emptied hint becomes "Справочник" again.
    for (TGetEdit* hint : {d.geHint, d.geShiftHint}) {
        Retype(hint, QString());
        EXPECT_EQ(hint->GetText(), QStringLiteral("Справочник"));
    }
    // A look-up switched to a procedure: the function name goes, the module hides, Ctrl+F7
    // edits (later work) and a name of no procedure is refused.
    Click(d.actSpr.proc);
    EXPECT_TRUE(d.actSpr.name->GetText().isEmpty());
    EXPECT_FALSE(d.actSpr.module->isVisible() || d.actSpr.dllLabel->isVisible());
    // The same key now offers a choice of procedures; for a function it offered the standard name.
    EXPECT_EQ(d.actSpr.name->HintF7(), QStringLiteral("Выбор процедуры"));
    EXPECT_TRUE(d.actSpr.name->F7Keys.Ctrl.Enabled());
    EXPECT_EQ(d.actSpr.name->F7Keys.Ctrl.Hint(), QStringLiteral("Редактирование"));
    prompts.Answer(mrOk, QStringLiteral("Команда пока недоступна: Список бизнес-процедур"));
    d.actSpr.name->setFocus();
    QTest::keyClick(d.actSpr.name, Qt::Key_F7, Qt::ControlModifier);
    prompts.Answer(mrOk, QStringLiteral("Нет бизнес-процедуры с псевдонимом NOPE"));
    // PICK is in the fixture's procedure store and NOPE is not, so the first attempt keeps the
    // edit open and the second is accepted.
    Retype(d.actSpr.name, QStringLiteral("NOPE"));
    EXPECT_TRUE(d.actSpr.name->Editing());
    Retype(d.actSpr.name, QStringLiteral("PICK"));
    EXPECT_FALSE(d.actSpr.name->Editing());
    // A procedure name kept when switching back and forth; back to "функция" shows the module.
    Click(d.actSpr.func);
    EXPECT_TRUE(d.actSpr.module->isVisible());
    EXPECT_FALSE(d.actSpr.name->F7Keys.Ctrl.Enabled());
    Click(d.actSpr.proc);
    EXPECT_EQ(d.actSpr.name->GetText(), QStringLiteral("PICK"));
    // The shifted look-up's name is no procedure's to check.
    Click(d.actAlt.proc);
    d.actAlt.name->SetValue(TMValue(QStringLiteral("ANY")));
    EXPECT_TRUE(d.ValidateForm());
    Picture(&d, "ne_base_procedures");
    EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();

    // The value types and their codes; none selected is 7.
    const TValueType codes[] = {vtString, vtNumber, vtInteger, vtLogical, vtDate, vtSpecial1, vtSpecial2, vtBlob};
    for (int i = 0; i < int(std::size(codes)); ++i) {
        d.SetValueType(codes[i]);
        EXPECT_EQ(d.cbType->currentIndex(), i);
        EXPECT_EQ(d.GetValueType(), codes[i]);
    }
    d.SetValueType(vtOther);
    EXPECT_EQ(d.cbType->currentIndex(), -1);
    EXPECT_EQ(d.GetValueType(), vtOther);
    d.close();

    // A base of a table type the dialog does not list selects none and keeps its type.
    TMBase journal(vtSpecial1, QStringLiteral("GX_LINES"), QStringLiteral("Строки"), QString(), QStringLiteral("G_X"),
                   QStringLiteral("G_X"), nullptr, nullptr, nullptr, nullptr, nullptr, QString(), QString(), QString());
    d.Preset(journal, false);
    EXPECT_EQ(d.cbGroup->currentIndex(), -1);
    // MakeBase hands over a new object, and the caller frees it through FreeMBase, which the smart
    // pointer does even when a check fails. With no entry selected, the preset type must be
    // carried over and not emptied.
    std::unique_ptr<TMBase, void (*)(TMBase*)> made(d.MakeBase(nullptr), FreeMBase);
    EXPECT_EQ(made->TableType, QStringLiteral("G_X"));
    EXPECT_EQ(made->Category, QStringLiteral("G_X"));
    d.SelectTableType(0);
    std::unique_ptr<TMBase, void (*)(TMBase*)> forAll(d.MakeBase(nullptr), FreeMBase);
    // The entry for all types is stored as MSTDOCUMENT and not as an empty text; GroupOf turns it
    // back into "no group", so the editor shows such a base only under "<Все>".
    EXPECT_EQ(forAll->TableType, QStringLiteral("MSTDOCUMENT"));
    EXPECT_EQ(TEditTT::GroupOf(*forAll), QString());

    // The version is the administrator's.
    admin.admin = false;
    // A second dialog made after the flag changed, while the administrator's own dialog in the
    // other tests had these three fields enabled.
    TNEBase ordinary(QString(), &additions);
    EXPECT_FALSE(ordinary.geVerBeg->isEnabled() || ordinary.geVerEnd->isEnabled() || ordinary.geOpis->isEnabled());
}

// The caller's additions change when the additions' dialog ends with OK, even when the base
// place dialog is cancelled afterwards.
TEST_F(BaseElementsEditor, TheAdditionsTakeTheWizardsOkBeforeTheDialogEnds)
{
    // The class name is in small letters here, while the combo lists it in mixed case.
    TWizCtlInfo additions(QStringLiteral("twizctlcombobox"));
    additions.Add(new TWizCtlItem(QStringLiteral("a"), TMValue(QStringLiteral("1"))));
    TNEBase d(QString(), &additions);
    // Prepared before the outer dialog's handler: the inner window opens while that handler is
    // still running.
    auto states = WhenModal<TWizInfo>([&](TWizInfo* w) {
        // A class stored in another letter case is found.
        EXPECT_EQ(w->cbCN->currentText(), QStringLiteral("TWizCtlComboBox"));
        ChooseEntry(w->cbCN, 0);
        Click(w->bOk);
    });
    auto shown = WhenModal<TNEBase>([&](TNEBase* dialog) {
        Click(dialog->GetButton1);
        Click(dialog->bCancel);
    });
    // ShowModal answers 2 for Cancel, so the caller learns that the base is not to be stored even
    // though its additions have changed.
    EXPECT_EQ(d.ShowModal(), 2);
    EXPECT_TRUE(*shown && *states);
    EXPECT_EQ(additions.Text, QString());
    // Choosing "<Нет>" clears only the class; the state stays in the set.
    EXPECT_EQ(additions.Count(), 1);
}

// The window is shown without blocking here, so the test drives it directly. Each block makes a
// new window over the set, to see what the previous one left behind.
TEST(WizardAdditions, StatesAreAddedMovedEditedAndDeletedAndTakenOnOkOnly)
{
    ScriptedPrompts prompts;
    TWizCtlInfo empty;
    {
        TWizInfo w(&empty);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Дополнения для Мастера экранных форм"));
        EXPECT_EQ(w.cbCN->currentText(), QStringLiteral("<Нет>"));
        EXPECT_EQ(Items(w.cbCN), (QStringList{"<Нет>", "TWizCtlEdit", "TWizCtlComboBox", "TWizCtlCheckBox",
                                             "TWizCtlRadioGroup", "TWizCtlGrid", "TWizCtlButton"}));
        EXPECT_EQ(w.lbStates->count(), 0);
        // With no states there is nothing to move, edit or delete, so the four buttons are off.
        EXPECT_FALSE(w.sbUp->isEnabled() || w.sbDown->isEnabled() || w.bEdit->isEnabled() || w.bDel->isEnabled());
        Picture(&w, "wiz_info_empty");
    }

    TWizCtlInfo set(QStringLiteral("TWizCtlRadioGroup"));
    for (const char* c : {"один", "два", "три"}) set.Add(new TWizCtlItem(QString::fromUtf8(c), TMValue(QString::fromUtf8(c))));
    {
        TWizInfo w(&set);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        // A set that has states opens on its first one: it can go down but not up.
        EXPECT_EQ(w.lbStates->currentRow(), 0);
        EXPECT_FALSE(w.sbUp->isEnabled());
        EXPECT_TRUE(w.sbDown->isEnabled());
        QTest::mouseClick(w.lbStates->viewport(), Qt::LeftButton, {}, w.lbStates->visualItemRect(w.lbStates->item(1)).center());
        Click(w.sbUp);
        // Moving up swaps the state with the one above it, and the current row follows it from 1
        // to 0, where the button goes off.
        EXPECT_EQ(Entries(w.lbStates), (QStringList{"два", "один", "три"}));
        EXPECT_EQ(w.lbStates->currentRow(), 0);
        EXPECT_FALSE(w.sbUp->isEnabled());
        // The first row is now the moved state.
        auto edited = WhenModal<TWizAddEditItem>([&](TWizAddEditItem* d) {
            EXPECT_EQ(d->geText->GetText(), QStringLiteral("два"));
            EXPECT_EQ(d->geVal->GetText(), QStringLiteral("два"));
            Retype(d->geText, QStringLiteral("второй"));
            Click(d->bOk);
        });
        Click(w.bEdit);
        EXPECT_TRUE(*edited);
        EXPECT_EQ(w.lbStates->currentRow(), 0);
        // After the edit the focus returns to the list, so the user can go on with the keys.
        EXPECT_EQ(w.focusWidget(), w.lbStates);
        // Cancel leaves the set as it was.
        Click(w.bCancel);
    }
    // Both the move and the new caption were made in the window and then cancelled, so the window
    // works on its own copy until OK.
    EXPECT_EQ(set.Item(0)->Caption, QStringLiteral("один"));
    {
        TWizInfo w(&set);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        // Row 2 is "три"; one step up gives "один", "три", "два", and this time OK takes the order
        // into the set.
        w.lbStates->setCurrentRow(2);
        Click(w.sbUp);
        Click(w.bOk);
    }
    ASSERT_EQ(set.Count(), 3);
    EXPECT_EQ(set.Item(1)->Caption, QStringLiteral("три"));
    EXPECT_EQ(set.Item(2)->Caption, QStringLiteral("два"));

    TWizCtlInfo one(QStringLiteral("TWizCtlComboBox"));
    one.Add(new TWizCtlItem(QStringLiteral("x"), TMValue(1)));
    {
        TWizInfo w(&one);
        w.show();
        // Deletes without a question, as the empty list of prompts at the end confirms. It removes
        // the only state, so the list is left with no selection.
        Click(w.bDel);
        EXPECT_EQ(w.lbStates->count(), 0);
        EXPECT_TRUE(w.lbStates->selectedItems().isEmpty());
        EXPECT_FALSE(w.bEdit->isEnabled() || w.bDel->isEnabled());
        Click(w.bOk);
    }
    EXPECT_EQ(one.Count(), 0);
    // The class stays although the last state is gone; the two are independent of each other.
    EXPECT_EQ(one.Text, QStringLiteral("TWizCtlComboBox"));
    EXPECT_TRUE(prompts.shown().empty());
}

// Captions may not contain ';' or '@'. In the case "@;" the message names ';' although '@' comes
// first, so the check for ';' goes first.
TEST(WizardAdditions, AStatesCaptionRefusesTheSeparatorsAndItsValueFollowsTheType)
{
    ScriptedPrompts prompts;
    struct Case {
        QString caption;
        QString message;
    } const cases[] = {
        {QStringLiteral("да;нет"), QStringLiteral("Недопустимый символ \";\"")},
        {QStringLiteral("a@b"), QStringLiteral("Недопустимый символ \"@\"")},
        {QStringLiteral("@;"), QStringLiteral("Недопустимый символ \";\"")},
    };
    for (const Case& c : cases) {
        // Braces and not parentheses: with these arguments parentheses would be read as the
        // declaration of a function.
        TWizAddEditItem d{QString(), TMValue(QString())};
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QApplication::setActiveWindow(&d);
        prompts.Answer(mrOk, c.message);
        Retype(d.geText, c.caption);
        EXPECT_TRUE(d.geText->Editing()) << c.caption.toStdString();
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'\n').toStdString();
        // An ASSERT, because the next line looks at the same last prompt and makes sense only if
        // it is the expected one.
        ASSERT_EQ(prompts.shown().back().text, c.message);
        EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Plain);
        d.close();
    }

    // A text value changed to vtSpecial1: the dialog must keep the type it was given and must not
    // fall back to a plain text.
    TWizAddEditItem d(QStringLiteral("Сетка"), TMValue(QStringLiteral("G1")).ChangeType(vtSpecial1));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Добавить/правка"));
    // Six types here against eight in the base place dialog; vtSpecial2 and vtBlob are not offered
    // for a state.
    EXPECT_EQ(d.cbType->count(), 6);
    EXPECT_EQ(d.GetValueType(), vtSpecial1);
    EXPECT_EQ(d.geVal->GetText(), QStringLiteral("G1"));
    EXPECT_EQ(d.Value().Type(), vtSpecial1);
    EXPECT_EQ(d.Value().AsString(), QStringLiteral("G1"));
    Picture(&d, "wiz_add_edit_item");
    // A type chosen: the value takes it; the focus goes to the caption only while it is blank.
    ChooseEntry(d.cbType, 4);
    EXPECT_EQ(d.geVal->GetType(), gtDate);
    EXPECT_TRUE(d.geVal->hasFocus());
    // With the caption emptied the same kind of choice must lead to the caption first, and entry 2
    // gives the integer type.
    d.geText->SetValue(TMValue(QString()));
    ChooseEntry(d.cbType, 2);
    EXPECT_EQ(d.Value().Type(), vtInteger);
    EXPECT_TRUE(d.geText->hasFocus());
    d.SetValueType(vtSpecial2);
    // A type that the combo does not offer selects nothing, and no selection is reported as
    // vtOther.
    EXPECT_EQ(d.GetValueType(), vtOther);
}

}  // namespace
