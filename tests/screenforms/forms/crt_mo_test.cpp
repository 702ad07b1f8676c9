// "Конструктор массива общих мест" driven over a MASOB.DAT made for the test: the standard array
// alone (groups and places created, edited, moved and deleted with what MASOB.DAT then reads back
// and the audit texts, the refusals of built-in places and of a group that is not empty), a
// table's own array (places moved in onto free fields of their type, sent back, the field names
// written on closing), a closed store and a user who is no administrator.

#include "admin/adm_user.h"
#include "admin/desc_user.h"
#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "config/config_base.h"
#include "config/config_base_file.h"
#include "screenforms/forms/crt_mo.h"
#include "config/store_environment.h"
#include "screenforms/forms/get_field.h"
#include "screenforms/forms/list_select.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/m_bases.h"
#include "tableforms/mesto.h"
#include "tableforms/tt_man.h"
#include "tables/forms/sel_field_form.h"
#include "tables/tbl_info.h"
#include "tables/tbl_services.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Decodes UTF-8, as the QLatin1String used for plain ASCII names would make two characters out of
// each two-byte Cyrillic letter and no comparison with a widget's text would match.
QString S(const char* text) { return QString::fromUtf8(text); }

// Saves the widget as a PNG beside the test executable. The result of save() is not looked at, so
// a picture that cannot be written fails no test.
void Picture(QWidget* w, const char* name)
{
    w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Runs `act` on the first modal window of the class once it is shown.
template <class Window>
void WhenModal(std::function<void(Window*)> act)
{
    // Must be armed before the call that opens the window: a modal dialog blocks its caller, and
    // only the dialog's own event loop lets this timer fire. qApp is the parent because the timer
    // outlives this function. `act` is copied, but what it captured by reference has to live until
    // the dialog is done.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    // Shared because the lambda's captured copies are const; through the pointer the count still
    // grows. At 10 ms a tick the wait is given up on tick 2001, after about 20 seconds.
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [=] {
        *waited += 10;
        // The cast gives null for a modal window of another class, so waits for different classes
        // can run side by side: one armed for TCreateMesto ignores the TListSelect still on top.
        auto* w = qobject_cast<Window*>(QApplication::activeModalWidget());
        if ((w && w->isVisible()) || *waited > 20000) {
            // Stopped before `act` runs, because `act` may open a further modal window whose event
            // loop would tick this timer again and run `act` twice. Deletion is put off since the
            // timer is still inside its own signal.
            poll->stop();
            poll->deleteLater();
            // A wait that ran out returns without `act`, so the test learns of it only from what
            // it checks later: an answer not used up, a flag not set or a record not written.
            if (!w) return;
            QApplication::setActiveWindow(w);
            act(w);
        }
    });
    poll->start();
}

// Puts itself in as the table services for its lifetime and hands back the previous ones when
// destroyed. The texts pile up in the order they were logged, so tests address them by position.
class Audit final : public TblServices {
public:
    Audit() { previous_ = SetTblServices(this); }
    ~Audit() override { SetTblServices(previous_); }
    void LogMetaDataChange(const QString& text) override { texts << text; }
    QStringList texts;

private:
    TblServices* previous_ = nullptr;
};

// Looks at direct children only and matches the whole text of column 0. The first match wins and
// null means none, so callers check the result before they go on. The parent itself must not be
// null.
QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
}

// Direct children in the order shown, so comparing the result checks both what is in a group and
// how it is sorted.
QStringList Texts(const QTreeWidgetItem* parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
}

// Gives each test a fresh MASOB.DAT in a temporary folder and installs a TMBases over it as the
// global one, with an administrator as the current user. These globals are process-wide, so SetUp
// keeps the old values and TearDown puts them back. Tests act through the editor and check the
// file through readers of their own.
class CommonPlacesEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type manager is one object for the whole process. Its Loaded flag is kept and later
        // restored, while its item list is replaced by two names here and simply emptied in
        // TearDown.
        TTTypeMan& types = *GetTTypeMan();
        wasLoaded_ = types.Loaded;
        types.Loaded = true;
        types.GetItems().Clear();
        for (const char* name : {"OCT", "REE"}) types.GetItems().Add()->Info.Name = QLatin1String(name);
        // The store is created, signed and closed first, so that the TMBases below opens a
        // finished file at the same path.
        TConfigBase store;
        ASSERT_TRUE(store.Create(path));
        store.SetSign(1, QStringLiteral("EM"));
        store.Close();
        {
            // The block ends the writer's life before bases_ is built on the same file.
            TMBases writer(path);
            // Exactly two bases are added, one of text and one of a table. The choosers therefore
            // list two rows, and row 1, picked by several tests, is PLTEXT.
            ASSERT_TRUE(writer.AddBase(new TMBase(vtString, QStringLiteral("PLTEXT"), QStringLiteral("Текст"),
                                                  QStringLiteral("Поле для ввода текста"), QString(), QString(), nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, QString(), QString(), QString())));
            ASSERT_TRUE(writer.AddBase(new TMBase(vtSpecial1, QStringLiteral("PLGRID"), QStringLiteral("Таблица"),
                                                  QString(), QString(), QString(), nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, QString(), QString(), QString())));
            writer.SaveStoredGroup(TMGroup(QStringLiteral("ZZ"), S("Проба")));
            for (const char* name : {"NOTE", "MEMO", "ROWS"}) {
                // NOTE and MEMO stand on the text base and ROWS on the grid base, which gives the
                // tests one place that may not be moved into a table.
                const QString base = QLatin1String(name) == QLatin1String("ROWS") ? QStringLiteral("PLGRID") : QStringLiteral("PLTEXT");
                TMesto place(TMName(base, QLatin1String(name), QLatin1String(name), S("Место ") + QLatin1String(name),
                                    QStringLiteral("ZZ"), QString(), QString()),
                             1, 0);
                writer.SaveStoredMesto(place);
            }
        }
        // Built only after all records are written. SetMBases gets a bare pointer and the fixture
        // stays the owner, so the previous one must be back before bases_ is destroyed; TearDown
        // runs ahead of the members' destructors and sees to that.
        bases_ = std::make_unique<TMBases>(path);
        previous_ = SetMBases(bases_.get());
        kind_ = GetAdmUser().CurrentUser.Kind;
        GetAdmUser().CurrentUser.Kind = kUserAdministrator;
        // The provider reads the kind at each call, so a test that changes CurrentUser.Kind midway
        // is answered with the new kind.
        SetCurrentUserKindProvider([] { return int(GetAdmUser().CurrentUser.Kind); });
    }
    void TearDown() override
    {
        // The failure switch is static and would outlast a test that left early through an ASSERT,
        // breaking the writes of the next one.
        TConfigBaseFile::SetFailChangeAt(0);
        SetMBases(previous_);
        GetAdmUser().CurrentUser.Kind = kind_;
        SetCurrentUserKindProvider(nullptr);
        TTTypeMan& types = *GetTTypeMan();
        types.GetItems().Clear();
        types.Loaded = wasLoaded_;
    }
    // Opens its own TMBases on the path instead of asking the one the editor uses, so the answer
    // comes from the file and not from what the editor holds in memory. The name is the full one,
    // group and place joined as in "ZZ@NOTE". The loaded object is released here; afterwards the
    // pointer is only compared with null.
    bool StoredPlace(const QString& fullName)
    {
        TMBases reader(path);
        TMesto* p = reader.LoadStoredMesto(fullName);
        if (p) p->Release();
        return p != nullptr;
    }
    // Same way as StoredPlace, but takes the bare group code such as "ZZ".
    bool StoredGroup(const QString& code)
    {
        TMBases reader(path);
        TMGroup* g = reader.LoadStoredGroup(code);
        if (g) g->Release();
        return g != nullptr;
    }

    // The order of these members matters. path calls folder in its initialiser, so folder comes
    // first; and as destruction runs backwards, bases_ further down is gone before the folder it
    // reads from.
    TempFolder folder;
    QString path = folder.File(QStringLiteral("MASOB.DAT"));
    ScriptedPrompts prompts;
    Audit audit;

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previous_ = nullptr;
    int kind_ = 0;
    bool wasLoaded_ = false;
};

// One long scenario in which each step builds on the one before: the group NEW is made, gets a
// place, the place is renamed and deleted, then the group goes. The audit texts add up over all of
// it, so a step put in between shifts the positions checked later.
TEST_F(CommonPlacesEditor, TheStandardArrayIsEditedAloneAndEveryChangeWrittenAndAudited)
{
    TCrtMO e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    EXPECT_EQ(e.windowTitle(), S("Конструктор массива общих мест"));
    EXPECT_EQ(e.width(), 263);
    // Without a table the editor has no use for the second tree and stays at the narrow width.
    EXPECT_FALSE(e.tvMO->isVisible());
    QTreeWidgetItem* root = e.tvSource->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), S("Весь массив"));
    EXPECT_TRUE(root->isExpanded());
    // One node per group, in code order.
    QStringList groups = Texts(root);
    // The fixture wrote only ZZ, so nine of the ten groups are there without having been stored by
    // it.
    EXPECT_EQ(groups.size(), 10);
    EXPECT_EQ(groups.first(), S("Комментарии (COMM)"));
    // Drops repeats from the list in place; a count that is still 10 proves that no group has two
    // nodes.
    groups.removeDuplicates();
    EXPECT_EQ(groups.size(), 10);
    QTreeWidgetItem* zz = Child(root, S("Проба (ZZ)"));
    ASSERT_NE(zz, nullptr);
    // Written as NOTE, MEMO, ROWS and shown as MEMO, NOTE, ROWS: the tree sorts and does not keep
    // the order of writing.
    EXPECT_EQ(Texts(zz), (QStringList{S("Место MEMO (MEMO)"), S("Место NOTE (NOTE)"), S("Место ROWS (ROWS)")}));
    // "В массив таблицы..." is no item without a table.
    QStringList items;
    for (QAction* a : e.pmSource->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{S("Создать место..."), S("Правка места..."), S("Изменить группу..."),
                                  S("Скопировать группу..."), S("Создать группу...")}));
    Picture(&e, "crt_mo_standalone");

    // A group: blank code and a code taken are refused, then one is made.
    WhenModal<TGetGroup>([&](TGetGroup* d) {
        EXPECT_EQ(d->windowTitle(), S("Введите данные для группы"));
        // Every answer is queued just before the click that needs it. The dialog checks in a fixed
        // order: empty code, code taken, empty description. "zz" is refused because of the stored
        // ZZ, so codes are compared without regard to case, while the message quotes the text as
        // typed.
        prompts.Answer(mrOk, S("Код группы не должен быть пустым!"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
        d->eCod->setText(QStringLiteral("zz"));
        prompts.Answer(mrOk, S("Код группы \"zz\" уже существует в Массиве общих мест"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
        d->eCod->setText(QStringLiteral("NEW"));
        prompts.Answer(mrOk, S("Описание группы не должно быть пустым!"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
        d->eDescr->setText(S("Новая"));
        Picture(d, "crt_mo_group");
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    // Returns only when the dialog has closed, so all the steps of the lambda above are over by
    // the next line.
    e.NewGroup();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(StoredGroup(QStringLiteral("NEW")));
    // The new node stands first, ahead of COMM, although NEW comes later by code. The steps below
    // rely on this when they take root->child(0).
    EXPECT_EQ(root->child(0)->text(0), S("Новая (NEW)"));
    EXPECT_EQ(audit.texts, QStringList{S("Создана группа элементов МОМ Новая")});

    // A place made from a base: the chooser lists the bases; a name taken keeps the dialog open.
    WhenModal<TListSelect>([&](TListSelect* chooser) {
        EXPECT_EQ(chooser->windowTitle(), S("Новое место для группы \"Новая\""));
        ASSERT_EQ(chooser->lvItems->count(), 2);
        EXPECT_EQ(chooser->lvItems->item(1)->text(), S("Текст (PLTEXT)"));
        // Armed before the chooser's OK is clicked, because the place dialog follows that click
        // while NewPlace is still running.
        WhenModal<TCreateMesto>([&](TCreateMesto* d) {
            EXPECT_EQ(d->windowTitle(), S("Создать место"));
            EXPECT_EQ(d->eBase->text(), QStringLiteral("PLTEXT"));
            EXPECT_TRUE(d->eBase->isReadOnly());
            // Typed in small letters and checked below as "NEW@CITY" and "(CITY)": the name is put
            // in capitals before it is stored and shown.
            d->eName->setText(QStringLiteral("city"));
            d->eCaption->setText(S("Город"));
            Picture(d, "crt_mo_create_place");
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
        chooser->lvItems->setCurrentRow(1);
        QTest::mouseClick(chooser->bOk, Qt::LeftButton);
    });
    e.NewPlace(root->child(0));
    EXPECT_TRUE(StoredPlace(QStringLiteral("NEW@CITY")));
    EXPECT_EQ(Texts(root->child(0)), QStringList{S("Город (CITY)")});
    // The audit names the place by its caption, not by its code.
    EXPECT_EQ(audit.texts.last(), S("Создан эталонный элемент МОМ Город"));

    // Renamed: the new record is written and the old goes; a name taken is refused.
    QTreeWidgetItem* city = root->child(0)->child(0);
    WhenModal<TCreateMesto>([&](TCreateMesto* d) {
        EXPECT_EQ(d->windowTitle(), S("Правка места"));
        EXPECT_TRUE(d->eVerFrom->isEnabled());
        d->eName->setText(QStringLiteral("TOWN"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    e.EditPlace(city);
    // Both halves are checked, since a rename that only wrote the new record would leave the place
    // in the file twice.
    EXPECT_TRUE(StoredPlace(QStringLiteral("NEW@TOWN")));
    EXPECT_FALSE(StoredPlace(QStringLiteral("NEW@CITY")));
    EXPECT_EQ(city->text(0), S("Город (TOWN)"));
    EXPECT_EQ(audit.texts.last(), S("Изменен эталонный элемент МОМ Город"));

    // A group with places is not deleted; its place after the question, then the empty group.
    e.tvSource->setCurrentItem(root->child(0));
    prompts.Answer(mrOk, S("Сначала удалите все элементы в этой группе!"));
    QTest::keyClick(e.tvSource, Qt::Key_Delete);
    e.tvSource->setCurrentItem(city);
    // Answered No first, and the record must still be there; only the second press with Yes
    // removes it.
    prompts.Answer(mrNo, S("Удалить элемент \"NEW@TOWN\"?"));
    QTest::keyClick(e.tvSource, Qt::Key_Delete);
    EXPECT_TRUE(StoredPlace(QStringLiteral("NEW@TOWN")));
    prompts.Answer(mrYes, S("Удалить элемент \"NEW@TOWN\"?"));
    QTest::keyClick(e.tvSource, Qt::Key_Delete);
    EXPECT_FALSE(StoredPlace(QStringLiteral("NEW@TOWN")));
    e.tvSource->setCurrentItem(root->child(0));
    prompts.Answer(mrYes, S("Удалить группу \"NEW\"?"));
    QTest::keyClick(e.tvSource, Qt::Key_Delete);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(StoredGroup(QStringLiteral("NEW")));
    EXPECT_EQ(Child(root, S("Новая (NEW)")), nullptr);
    // Texts 0 to 2 are the group made, the place made and the place changed, so mid(3) leaves the
    // two deletions. The place is named by its caption there and the group by its code.
    EXPECT_EQ(audit.texts.mid(3), (QStringList{S("Удален эталонный элемент МОМ Город"), S("Удалена группа элементов МОМ NEW")}));

    // A built-in place is neither deleted nor moved to another group.
    QTreeWidgetItem* builtIn = nullptr;
    // Takes the first place found outside ZZ. NEW has been deleted by now, so any group left other
    // than ZZ is one the fixture did not store.
    for (int g = 0; g < root->childCount() && !builtIn; ++g)
        if (root->child(g) != zz && root->child(g)->childCount() > 0) builtIn = root->child(g)->child(0);
    ASSERT_NE(builtIn, nullptr);
    e.tvSource->setCurrentItem(builtIn);
    prompts.Answer(mrOk, S("Данный элемент нельзя удалить, т.к. он создан и используется внутри пакета Трамин SQL"));
    QTest::keyClick(e.tvSource, Qt::Key_Delete);
    prompts.Answer(mrOk, S("Данный элемент нельзя изменять, т.к. он создан и используется внутри пакета Трамин SQL"));
    e.ChangeGroup(builtIn);
    EXPECT_TRUE(prompts.AllAnswered());
    // Still the five texts from before: a refused deletion and a refused move leave no trace in
    // the audit.
    EXPECT_EQ(audit.texts.size(), 5);

    // A stored place moved to another group: written there, gone from its old one.
    WhenModal<TChangeGroup>([&](TChangeGroup* d) {
        // An entry is the code in brackets followed by the text of the group's node, so
        // "Комментарии (COMM)" becomes "[COMM] - Комментарии (COMM)". A text not found would give
        // -1 and leave the list with no choice.
        d->cbGroups->setCurrentIndex(d->cbGroups->findText(S("[COMM] - Комментарии (COMM)")));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    e.ChangeGroup(Child(zz, S("Место MEMO (MEMO)")));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(StoredPlace(QStringLiteral("COMM@MEMO")));
    EXPECT_FALSE(StoredPlace(QStringLiteral("ZZ@MEMO")));
    // The node is looked up in the same tree, which shows that the move reaches the open editor as
    // well as the file.
    EXPECT_NE(Child(Child(root, S("Комментарии (COMM)")), S("Место MEMO (MEMO)")), nullptr);
}

// The move is refused only when the target has a place of the same name, so the test first copies
// ZZ to YY and thereby gets NOTE in both groups.
TEST_F(CommonPlacesEditor, ChangingAGroupShowsEveryGroupAndRefusesANameTakenThere)
{
    TCrtMO e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QTreeWidgetItem* root = e.tvSource->topLevelItem(0);
    QTreeWidgetItem* zz = Child(root, S("Проба (ZZ)"));
    ASSERT_NE(zz, nullptr);
    // A copy of the group holds a place of each name.
    WhenModal<TGetGroup>([&](TGetGroup* d) {
        d->eCod->setText(QStringLiteral("YY"));
        d->eDescr->setText(S("Копия"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    // The copy asks for its code and description in the same dialog as a new group, then writes
    // the places under the new code: ZZ@NOTE gives YY@NOTE.
    e.CopyGroup(zz);
    ASSERT_TRUE(StoredPlace(QStringLiteral("YY@NOTE")));
    QTreeWidgetItem* note = Child(zz, S("Место NOTE (NOTE)"));
    ASSERT_NE(note, nullptr);

    // The dialog: the current group in blue, the list on it; cancelled, nothing moves.
    QStringList listed;
    WhenModal<TChangeGroup>([&](TChangeGroup* d) {
        EXPECT_EQ(d->windowTitle(), S("Изменить группу"));
        EXPECT_EQ(d->size(), QSize(270, 127));
        EXPECT_EQ(d->lFrom->text(), S("Элемент из группы"));
        EXPECT_EQ(d->lCurrent->text(), S("[ZZ] - Проба (ZZ)"));
        EXPECT_EQ(d->lCurrent->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_EQ(d->lTo->text(), S("переместить в  группу"));
        EXPECT_EQ(d->cbGroups->currentText(), S("[ZZ] - Проба (ZZ)"));
        EXPECT_TRUE(d->bOk->isDefault());
        EXPECT_EQ(d->bCancel->text(), S("Отмена"));
        for (int i = 0; i < d->cbGroups->count(); ++i) listed << d->cbGroups->itemText(i);
        Picture(d, "crt_mo_change_group");
        QTest::mouseClick(d->bCancel, Qt::LeftButton);
    });
    e.ChangeGroup(note);
    // The list has as many entries as the tree has groups, the place's present group and the fresh
    // copy YY included.
    EXPECT_EQ(listed.size(), root->childCount());
    EXPECT_TRUE(listed.contains(S("[YY] - Копия (YY)")));
    EXPECT_TRUE(listed.contains(S("[COMM] - Комментарии (COMM)")));
    EXPECT_EQ(note->parent(), zz);

    // Onto a group that has a place of its name: refused, both records stay.
    WhenModal<TChangeGroup>([&](TChangeGroup* d) {
        d->cbGroups->setCurrentIndex(d->cbGroups->findText(S("[YY] - Копия (YY)")));
        // Return pressed in the list instead of a click on OK: the key has to reach the default
        // button from there.
        QTest::keyClick(d->cbGroups, Qt::Key_Return);
    });
    prompts.Answer(mrOk, S("В указанной группе уже есть элемент с таким именем!"));
    e.ChangeGroup(note);
    EXPECT_TRUE(prompts.AllAnswered());
    // Both records are read back, as a move carried out in spite of the message would either
    // overwrite YY@NOTE or remove ZZ@NOTE.
    EXPECT_TRUE(StoredPlace(QStringLiteral("ZZ@NOTE")));
    EXPECT_TRUE(StoredPlace(QStringLiteral("YY@NOTE")));
    EXPECT_EQ(note->parent(), zz);
}

TEST_F(CommonPlacesEditor, AnEditedPlaceTakesAnotherBaseByF7AfterOneQuestion)
{
    TCrtMO e;
    QTreeWidgetItem* zz = Child(e.tvSource->topLevelItem(0), S("Проба (ZZ)"));
    ASSERT_NE(zz, nullptr);
    // F7 on the base lists every base; the chosen one is taken only after the question.
    auto chooseBase = [&](TCreateMesto* d, const char* item) {
        WhenModal<TListSelect>([item](TListSelect* chooser) {
            EXPECT_EQ(chooser->windowTitle(), S("Изменить базовый элемент"));
            EXPECT_EQ(chooser->lvItems->count(), 2);
            chooser->lvItems->setCurrentItem(chooser->lvItems->findItems(S(item), Qt::MatchExactly).value(0));
            QTest::mouseClick(chooser->bOk, Qt::LeftButton);
        });
        QTest::keyClick(d->eBase, Qt::Key_F7);
    };
    WhenModal<TCreateMesto>([&](TCreateMesto* d) {
        EXPECT_FALSE(d->eBase->isReadOnly());
        EXPECT_EQ(d->eBase->text(), QStringLiteral("PLTEXT"));
        // With No the text of the base and the label that depends on it both stay as they were.
        prompts.Answer(mrNo, S("Вы уверены, что хотите изменить базовый элемент?"));
        chooseBase(d, "Таблица (PLGRID)");
        EXPECT_EQ(d->eBase->text(), QStringLiteral("PLTEXT"));
        EXPECT_EQ(d->lField->text(), S("Поле по умолчанию:"));
        prompts.Answer(mrYes, S("Вы уверены, что хотите изменить базовый элемент?"));
        chooseBase(d, "Таблица (PLGRID)");
        EXPECT_EQ(d->eBase->text(), QStringLiteral("PLGRID"));
        // The dialog follows the kind of base: over the grid base the default field turns into a
        // table form and cbTake disappears; going back to PLTEXT below brings both back.
        EXPECT_EQ(d->lField->text(), S("Табличная форма:"));
        EXPECT_FALSE(d->cbTake->isVisible());
        // Asked once: going back and forth asks no more.
        chooseBase(d, "Текст (PLTEXT)");
        EXPECT_EQ(d->lField->text(), S("Поле по умолчанию:"));
        EXPECT_TRUE(d->cbTake->isVisible());
        // Typing goes round the chooser, so a name that is no base is caught only on OK. The
        // dialog stays open, and the choice after it shows that it can still be put right.
        d->eBase->setText(QStringLiteral("NOBASE"));
        prompts.Answer(mrOk, S("Неверный базовый элемент: NOBASE"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        chooseBase(d, "Таблица (PLGRID)");
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    e.EditPlace(Child(zz, S("Место NOTE (NOTE)")));
    EXPECT_TRUE(prompts.AllAnswered());
    {
        // A reader of its own again, so the base is checked as stored. The block releases the
        // place and closes the reader before the next edit starts.
        TMBases reader(path);
        TMesto* note = reader.LoadStoredMesto(QStringLiteral("ZZ@NOTE"));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->BaseName, QStringLiteral("PLGRID"));
        note->Release();
    }

    // A base typed in is asked about on OK; refused, the place's own comes back.
    WhenModal<TCreateMesto>([&](TCreateMesto* d) {
        d->eBase->setText(QStringLiteral("PLGRID"));
        prompts.Answer(mrNo, S("Вы уверены, что хотите изменить базовый элемент?"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->eBase->text(), QStringLiteral("PLTEXT"));
        QTest::mouseClick(d->bCancel, Qt::LeftButton);
    });
    e.EditPlace(Child(zz, S("Место MEMO (MEMO)")));
    EXPECT_TRUE(prompts.AllAnswered());
}

// Renaming writes a new record and removes the old one. When the write fails, the old record has
// to survive, and neither the tree nor the audit may show the change.
TEST_F(CommonPlacesEditor, AnEditWhoseWriteFailsKeepsTheStoredPlace)
{
    TCrtMO e;
    QTreeWidgetItem* note = Child(Child(e.tvSource->topLevelItem(0), S("Проба (ZZ)")), S("Место NOTE (NOTE)"));
    ASSERT_NE(note, nullptr);
    WhenModal<TCreateMesto>([&](TCreateMesto* d) {
        d->eName->setText(QStringLiteral("NOTE2"));
        // Switched on between typing and OK, so that nothing done while the dialog was opening can
        // run into the failure.
        TConfigBaseFile::SetFailChangeAt(1);
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    prompts.Answer(mrOk, S("Изменение не сохранено"));
    e.EditPlace(note);
    EXPECT_TRUE(prompts.AllAnswered());
    // Switched off before the file is read back, so the checks below see the plain store.
    TConfigBaseFile::SetFailChangeAt(0);
    EXPECT_TRUE(StoredPlace(QStringLiteral("ZZ@NOTE")));
    EXPECT_FALSE(StoredPlace(QStringLiteral("ZZ@NOTE2")));
    EXPECT_EQ(note->text(0), S("Место NOTE (NOTE)"));
    EXPECT_TRUE(audit.texts.isEmpty());
}

// Over a table a new place takes its field by F7 in "Выбор поля таблицы", and a blank caption
// the field's.
TEST_F(CommonPlacesEditor, ANewPlaceOverATableTakesItsFieldByF7)
{
    // Declared before the editor, which gets its address, so that it is destroyed after the
    // editor.
    TTblInfo table;
    table.Alias = QStringLiteral("OC");
    for (const char* name : {"NAME", "DESCR"}) {
        TTblField* f = table.Fields.Add();
        f->FieldName = QLatin1String(name);
        f->Caption = S("Поле ") + QLatin1String(name);
        f->Kind = 1;
    }
    TCrtMO e(&table);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QTreeWidgetItem* zz = Child(e.tvSource->topLevelItem(0), S("Проба (ZZ)"));
    ASSERT_NE(zz, nullptr);
    bool chosen = false;
    // Three dialogs in a row: the chooser of bases, the place dialog and the field form. Each wait
    // is armed inside the one before, ahead of the click or key that opens the next window.
    WhenModal<TListSelect>([&](TListSelect* chooser) {
        WhenModal<TCreateMesto>([&](TCreateMesto* d) {
            // Only a blank caption is filled from the field, so the one offered by the dialog is
            // cleared first.
            d->eCaption->clear();
            WhenModal<TSelFieldForm>([&](TSelFieldForm* f) {
                // The row is found by the field name in its first column, so the test does not
                // depend on how the form sorts the fields.
                for (int row = 0; row < f->ListBox->count(); ++row)
                    if (f->RowTexts(row).value(0) == u"DESCR") f->ListBox->setCurrentRow(row);
                chosen = true;
                QTest::mouseClick(f->OkBtn, Qt::LeftButton);
            });
            d->eField->setFocus();
            QTest::keyClick(d->eField, Qt::Key_F7);
            // Proves that the field form really came up; the wait alone would end silently without
            // it.
            EXPECT_TRUE(chosen);
            EXPECT_EQ(d->eField->text(), QStringLiteral("DESCR"));
            EXPECT_EQ(d->eCaption->text(), S("Поле DESCR"));
            Picture(d, "crt_mo_field_f7");
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
        chooser->lvItems->setCurrentRow(1);
        QTest::mouseClick(chooser->bOk, Qt::LeftButton);
    });
    e.NewPlace(zz);
    TMBases reader(path);
    // No name was typed, so the place was stored under the name of its base, PLTEXT.
    TMesto* stored = reader.LoadStoredMesto(QStringLiteral("ZZ@PLTEXT"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->FieldName, QStringLiteral("DESCR"));
    EXPECT_EQ(stored->Caption, S("Поле DESCR"));
    stored->Release();
}

// MASOB.DAT gone while the editor is open (its making refused): a new group or place is told
// unwritten and is neither shown nor audited.
TEST_F(CommonPlacesEditor, AWriteTheStoreRefusesIsToldAndNothingIsShown)
{
    TCrtMO e;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    QTreeWidgetItem* root = e.tvSource->topLevelItem(0);
    // Taken before the file goes, to compare the tree with itself after the refused write.
    const QStringList groups = Texts(root);
    ASSERT_TRUE(QFile::remove(path));

    WhenModal<TGetGroup>([&](TGetGroup* d) {
        d->eCod->setText(QStringLiteral("LOST"));
        d->eDescr->setText(S("Потерянная"));
        QTest::mouseClick(d->bOk, Qt::LeftButton);
    });
    // A refused write takes two prompts in this order: the offer to make an empty file, answered
    // No, and then the message that the record was not written.
    prompts.Answer(mrNo, S("Создать пустой файл"));
    prompts.Answer(mrOk, S("Файл \"MASOB.DAT\" недоступен, группа не записана: LOST"));
    e.NewGroup();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Texts(root), groups);

    QTreeWidgetItem* zz = Child(root, S("Проба (ZZ)"));
    ASSERT_NE(zz, nullptr);
    const QStringList places = Texts(zz);
    WhenModal<TListSelect>([&](TListSelect* chooser) {
        WhenModal<TCreateMesto>([&](TCreateMesto* d) {
            d->eName->setText(QStringLiteral("CITY"));
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
        chooser->lvItems->setCurrentRow(1);
        QTest::mouseClick(chooser->bOk, Qt::LeftButton);
    });
    prompts.Answer(mrNo, S("Создать пустой файл"));
    // A place is named in the message by its full name, group and code, where the group above is
    // named by its code alone.
    prompts.Answer(mrOk, S("Файл \"MASOB.DAT\" недоступен, место не записано: ZZ@CITY"));
    e.NewPlace(zz);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Texts(zz), places);
    EXPECT_TRUE(audit.texts.isEmpty());
    // The No was respected both times: no empty file was made behind the user's back.
    EXPECT_FALSE(QFile::exists(path));
}

// Follows the places of one table from loading to closing. A place stands in one of the two trees
// at a time: moving it in takes it out of the standard tree, sending it back returns it, and the
// field names are compared after the window closes.
TEST_F(CommonPlacesEditor, ATablesPlacesAreMovedInOntoFreeFieldsAndWrittenOnClosing)
{
    TTblInfo table;
    table.Alias = QStringLiteral("OC");
    for (const auto& [name, kind] : {std::pair{"NAME", 1}, std::pair{"DESCR", 1}, std::pair{"SUMMA", 0}}) {
        TTblField* f = table.Fields.Add();
        f->FieldName = QLatin1String(name);
        f->Caption = S("Поле ") + QLatin1String(name);
        f->Kind = quint8(kind);
    }
    // Three cases to load: NAME points to a stored place, SUMMA to one that does not exist, and
    // DESCR is free.
    table.FindFieldByName(QStringLiteral("NAME"))->ElementName = QStringLiteral("ZZ@NOTE");
    table.FindFieldByName(QStringLiteral("SUMMA"))->ElementName = QStringLiteral("ZZ@GONE");
    // Queued before the editor is built, because the message comes up while the table's places are
    // being loaded.
    prompts.Answer(mrOk, S("Для поля \"SUMMA\" неверное наименования места в массиве: \"ZZ@GONE\""));
    TCrtMO e(&table);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_EQ(e.tvMO->topLevelItemCount(), 1);
    // In the table's tree a place goes by the caption of its field, so NOTE appears as "Поле NAME
    // (NOTE)" and not under its own caption.
    EXPECT_EQ(Texts(e.tvMO->topLevelItem(0)), QStringList{S("Поле NAME (NOTE)")});
    QTreeWidgetItem* zz = Child(e.tvSource->topLevelItem(0), S("Проба (ZZ)"));
    EXPECT_EQ(Texts(zz), (QStringList{S("Место MEMO (MEMO)"), S("Место ROWS (ROWS)")}));
    Picture(&e, "crt_mo_table");

    // A grid place is not moved; a place onto a used field is refused, onto a free one taken.
    prompts.Answer(mrOk, S("Элементы типа таблицы и команды нельзя переносить!"));
    e.MoveToTable(Child(zz, S("Место ROWS (ROWS)")));
    // Arms the answer for the next field dialog only, so it is called once before each move that
    // gets that far. The name is captured by value because the parameter is gone by the time the
    // timer fires.
    auto typeField = [](const char* name) {
        WhenModal<TGetField>([name](TGetField* d) {
            d->eFld->SetValue(TMValue(QLatin1String(name)));
            QTest::mouseClick(d->bOk, Qt::LeftButton);
        });
    };
    typeField("NAME");
    prompts.Answer(mrOk, S("Поле \"NAME\" уже представлено в Массиве общих мест!"));
    e.MoveToTable(Child(zz, S("Место MEMO (MEMO)")));
    EXPECT_TRUE(prompts.AllAnswered());
    typeField("DESCR");
    e.MoveToTable(Child(zz, S("Место MEMO (MEMO)")));
    EXPECT_EQ(Texts(e.tvMO->topLevelItem(0)), (QStringList{S("Поле NAME (NOTE)"), S("Поле DESCR (MEMO)")}));
    // MEMO has left the standard tree, and ROWS is the one place of ZZ still there.
    EXPECT_EQ(Texts(zz), QStringList{S("Место ROWS (ROWS)")});

    // NOTE goes back to the standard tree; closing writes one place name per field.
    prompts.Answer(mrYes, S("Удалить текущее место?"));
    e.DeleteFromTable(e.tvMO->topLevelItem(0)->child(0));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_NE(Child(zz, S("Место NOTE (NOTE)")), nullptr);
    // Closing is what writes to the table. NAME is emptied because NOTE was sent back, DESCR gets
    // "ZZ@MEMO", and SUMMA loses the name that matched no place.
    e.close();
    EXPECT_EQ(table.FindFieldByName(QStringLiteral("NAME"))->ElementName, QString());
    EXPECT_EQ(table.FindFieldByName(QStringLiteral("DESCR"))->ElementName, QStringLiteral("ZZ@MEMO"));
    EXPECT_EQ(table.FindFieldByName(QStringLiteral("SUMMA"))->ElementName, QString());
}

TEST_F(CommonPlacesEditor, OnlyAnAdministratorOpensItAndAClosedStoreIsSaidSo)
{
    GetAdmUser().CurrentUser.Kind = kUserOrdinary;
    prompts.Answer(mrOk, S("Команда доступна только администратору"));
    // No wait for a window is armed, so the call has to return by itself after the message.
    ShowCrtMO();
    EXPECT_TRUE(prompts.AllAnswered());

    TMBases closed(folder.File(QStringLiteral("NONE.DAT")));
    // Installed before the editor is built, so that it meets the closed store from the start. The
    // user is still an ordinary one: the refusal sits in ShowCrtMO, and building TCrtMO directly
    // goes past it.
    TMBases* previous = SetMBases(&closed);
    TCrtMO e;
    e.show();
    EXPECT_FALSE(e.tvSource->isVisible());
    EXPECT_FALSE(e.bClose->isVisible());
    EXPECT_EQ(e.lDragDescr->text(), S("Доступ к массиву общих мест закрыт!"));
    Picture(&e, "crt_mo_closed");
    // `closed` is local and dies at the end of this body, before TearDown, so the global pointer
    // has to be set back here.
    SetMBases(previous);
}

}  // namespace
