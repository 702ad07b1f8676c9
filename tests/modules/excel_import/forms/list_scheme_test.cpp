// The scheme list over a SCHEME.DAT made in the test: three schemes sorted both ways, a new
// scheme from the current one, the deletion with its question, and the store it cannot use.

#include "modules/excel_import/forms/list_scheme.h"

#include "configdb/store_paths.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The two texts of the ExcelVerType label. For a scheme with IMTYPE 0 the version decides: 0 gives
// the first text, 1 and 2 give the second.
const QString kExcel4 = QStringLiteral("Версия MS Excel 4.0 (c выбором строк и столбцов по параметрам ячейки)");
const QString kAllVersions = QStringLiteral("Все версии MS Excel (без выбора строк и столбцов по параметрам ячейки)");

// The editor as the later editor behaves on OK: the scheme saved under a new alias.
class SavingEditor {
public:
    // The earlier step is saved in the initializer list, before the body overwrites it.
    explicit SavingEditor(QString alias) : alias_(std::move(alias)), previous_(SchemeEditorSteps().EditWorkScheme)
    {
        SchemeEditorSteps().EditWorkScheme = [this](TListScheme& list) {
            ++calls;
            // The alias goes into the working scheme before the saving, so the stored copy carries
            // its own alias and not that of its source.
            list.WorkScheme().SetString(QStringLiteral("PROPERTY\\"), 50, alias_);
            SaveWorkScheme(list.WorkScheme(), alias_);
            // The list's current row takes the new alias as well; without this the row and the
            // stored scheme would go by different names.
            list.SetRowAlias(list.CurrentRow(), alias_);
            return true;
        };
    }
    ~SavingEditor() { SchemeEditorSteps().EditWorkScheme = previous_; }
    int calls = 0;

private:
    QString alias_;
    std::function<bool(TListScheme&)> previous_;
};

// TListScheme takes no path: it finds its store through StorePlaces(), which the whole program
// shares. The fixture points that at a file in its own folder and restores it afterwards.
class SchemeList : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = StorePlaces().SchemeDatPath;
        file = folder.File(QStringLiteral("SCHEME.DAT"));
        StorePlaces().SchemeDatPath = file;
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.Close();
    }
    void TearDown() override { StorePlaces().SchemeDatPath = saved; }

    // Writes a scheme straight into the store, past the window under test: the description, alias
    // and version under PROPERTY, the mode under IMTYPE, the table under TABLE. The conversion
    // entry lies one node deeper, so a copy that took only the top nodes would be noticed.
    void Scheme(const QString& alias, const QString& description, const QString& table, int imtype, int version)
    {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        ASSERT_GT(s.OpenStore(), 0);
        s.SetString(QStringLiteral("PROPERTY\\"), 10, description);
        s.SetString(QStringLiteral("PROPERTY\\"), 50, alias);
        s.SetLong(QStringLiteral("PROPERTY\\"), 1, version);
        s.SetLong(QStringLiteral("IMTYPE\\"), 1, imtype);
        s.SetString(QStringLiteral("TABLE\\"), 10, table);
        s.SetString(QStringLiteral("CONVERTATION\\NAME\\"), 1, QStringLiteral("Наименование"));
        s.CloseStore();
    }
    // The order of creation is not the alphabetical one, so a list that merely showed the store's
    // order would fail.
    void ThreeSchemes()
    {
        Scheme(QStringLiteral("ЦЕНЫ"), QStringLiteral("Цены поставщика"), QStringLiteral("PRICE"), 1, 2);
        Scheme(QStringLiteral("АКТЫ"), QStringLiteral("Акты приемки"), QStringLiteral("DOC_OC"), 0, 1);
        Scheme(QStringLiteral("БАЛАНС"), QStringLiteral("Очень длинное описание схемы, которое не помещается"),
               QStringLiteral("DOC_OC"), 0, 0);
    }
    QStringList Aliases(const TListScheme& list) const
    {
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i) out << list.Row(i).Name;
        return out;
    }
    QStringList Stored() const
    {
        QStringList names;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one
        // to return. The names come in the store's own order, unlike the sorted rows of the list.
        EXPECT_TRUE(ListStoreNodes(file, QLatin1String(kAllSchemes), names));
        return names;
    }
    // The alias the working scheme was copied from, as its PROPERTY 50 says.
    QString WorkingAlias(TListScheme& list) const
    {
        QString alias;
        list.WorkScheme().GetString(QStringLiteral("PROPERTY\\"), 50, alias);
        return alias;
    }
    void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void ClickRow(TListScheme& list, int row)
    {
        // The item's rectangle is in the viewport's coordinates, so the click goes to the viewport
        // and not to the list widget.
        const QRect r = list.TblList->visualItemRect(list.TblList->item(row));
        QTest::mouseClick(list.TblList->viewport(), Qt::LeftButton, {}, r.center());
    }
    void Picture(QWidget& w, const char* name)
    {
        w.grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)));
    }

    TempFolder folder;
    QString file;
    QString saved;
    ScriptedPrompts prompts;
};

}  // namespace

TEST_F(SchemeList, ThreeSchemesAreListedByAliasOrByTableKeepingTheSelection)
{
    ThreeSchemes();
    TListScheme list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС", "ЦЕНЫ"}));
    EXPECT_EQ(list.Row(1).Description, QStringLiteral("Очень длинное описание схемы, которое не помещается"));
    EXPECT_EQ(list.Row(2).TableAlias, QStringLiteral("PRICE"));
    EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("3 схемы"));
    // The first row is selected on showing, and its scheme is already the working one, as the
    // checks below confirm.
    EXPECT_EQ(list.CurrentRow(), 0);
    for (QPushButton* b : {list.NewFromBtn, list.DelBtn, list.ChngBtn, list.GoSchemeBtn}) EXPECT_TRUE(b->isEnabled());
    // IMTYPE 0 with the version "5.0/7.0": the all-versions mode.
    EXPECT_EQ(WorkingAlias(list), QStringLiteral("АКТЫ"));
    EXPECT_EQ(list.ExcelVerType->text(), kAllVersions);
    EXPECT_EQ(list.ImportMode(), 1);
    ClickRow(list, 1);
    // Selecting a row copies its scheme into the working one; this scheme has version 0, so the
    // label changes with it.
    EXPECT_EQ(WorkingAlias(list), QStringLiteral("БАЛАНС"));
    EXPECT_EQ(list.ExcelVerType->text(), kExcel4);
    Picture(list, "excel_scheme_list.png");

    // By table: PRICE after the two of DOC_OC, those in alias order; the selection follows.
    ClickRow(list, 2);
    list.pmSortedAsTableAliasClick();
    EXPECT_EQ(list.SortKey(), QStringLiteral("SortedAsTableAlias"));
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС", "ЦЕНЫ"}));
    // With the first three schemes both orders look alike. This one tells them apart: by alias
    // ДОКИ is third, by table ADOC comes first.
    Scheme(QStringLiteral("ДОКИ"), QString(), QStringLiteral("ADOC"), 1, 0);
    // Reads the store again and returns to the order by alias, which is why the new scheme is
    // found in row 2.
    list.ShowForm();
    ClickRow(list, 2);
    EXPECT_EQ(list.Row(2).Name, QStringLiteral("ДОКИ"));
    list.pmSortedAsTableAliasClick();
    EXPECT_EQ(Aliases(list), (QStringList{"ДОКИ", "АКТЫ", "БАЛАНС", "ЦЕНЫ"}));
    // The selection stays with the scheme and not with the row number: ДОКИ moves from row 2 to
    // row 0, and back to 2 when sorted by alias.
    EXPECT_EQ(list.CurrentRow(), 0);
    list.pmSortedAsSchemeAliasClick();
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС", "ДОКИ", "ЦЕНЫ"}));
    EXPECT_EQ(list.CurrentRow(), 2);
    EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("4 схемы"));
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(SchemeList, ANewSchemeFromTheCurrentOneIsSavedByTheEditorOrLeavesNothing)
{
    ThreeSchemes();
    TListScheme list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ClickRow(list, 2);
    ASSERT_EQ(list.Row(2).Name, QStringLiteral("ЦЕНЫ"));

    // Until the editor is built it says so; nothing is added.
    prompts.AnswerChoice(1).Answer(mrOk, QStringLiteral("Команда пока недоступна"));
    Click(list.NewFromBtn);
    ASSERT_EQ(prompts.choices.size(), 1u);
    EXPECT_EQ(prompts.choices[0].caption, QStringLiteral("Мастер импорта из Excel"));
    EXPECT_EQ(prompts.choices[0].groupCaption, QStringLiteral("Какой режим использовать?"));
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Команда пока недоступна: редактор схемы импорта"));
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС", "ЦЕНЫ"}));
    // The store still has its three schemes in the order they were created: nothing was written
    // before the editor saved.
    EXPECT_EQ(Stored(), (QStringList{"ЦЕНЫ", "АКТЫ", "БАЛАНС"}));
    EXPECT_EQ(list.CurrentRow(), 2);
    // The working scheme is the selected one again, not a half-made copy.
    EXPECT_EQ(WorkingAlias(list), QStringLiteral("ЦЕНЫ"));

    // The mode question cancelled: nothing either.
    prompts.AnswerChoice(-1);
    Click(list.NewFromBtn);
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(WorkingAlias(list), QStringLiteral("ЦЕНЫ"));

    // The editor saves it: a copy of the selected scheme in the mode chosen.
    {
        SavingEditor editor(QStringLiteral("КОПИЯ"));
        // Mode 0 is chosen while the source has mode 1, so the copy's mode can be told from an
        // inherited one.
        prompts.AnswerChoice(0);
        Click(list.NewFromBtn);
        EXPECT_EQ(editor.calls, 1);
    }
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС", "КОПИЯ", "ЦЕНЫ"}));
    // The new row is sorted in by its alias and selected: КОПИЯ falls between БАЛАНС and ЦЕНЫ.
    EXPECT_EQ(list.CurrentRow(), 2);
    EXPECT_EQ(list.Row(2).TableAlias, QStringLiteral("PRICE"));
    EXPECT_EQ(list.Row(2).Description, QStringLiteral("Цены поставщика"));
    EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("4 схемы"));
    // Read through a separate store object, so the checks see what was saved and not what the list
    // holds in memory.
    TCBExt copy(file, QLatin1String(kAllSchemes), QStringLiteral("КОПИЯ"));
    QString text;
    // Starts at a value that neither scheme has, so a read that failed cannot pass for mode 0.
    qint32 mode = -1;
    EXPECT_TRUE(copy.GetString(QStringLiteral("TABLE\\"), 10, text));
    EXPECT_EQ(text, QStringLiteral("PRICE"));
    EXPECT_TRUE(copy.GetString(QStringLiteral("CONVERTATION\\NAME\\"), 1, text));
    EXPECT_EQ(text, QStringLiteral("Наименование"));
    EXPECT_TRUE(copy.GetLong(QStringLiteral("IMTYPE\\"), 1, mode));
    EXPECT_EQ(mode, 0);
    // The source keeps its own mode.
    TCBExt source(file, QLatin1String(kAllSchemes), QStringLiteral("ЦЕНЫ"));
    EXPECT_TRUE(source.GetLong(QStringLiteral("IMTYPE\\"), 1, mode));
    EXPECT_EQ(mode, 1);
    // The scheme "Version 97/2000" in the Excel 4.0 mode is taken as all-versions.
    EXPECT_EQ(list.ExcelVerType->text(), kAllVersions);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(SchemeList, ASchemeIsDeletedAfterItsQuestionAndTheRowBeforeItIsSelected)
{
    ThreeSchemes();
    TListScheme list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ClickRow(list, 2);

    // The answer "no" leaves both the row and the stored scheme.
    prompts.Answer(mrNo, QStringLiteral("Удалить схему 'ЦЕНЫ'?"));
    Click(list.DelBtn);
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(Stored().size(), 3);

    // The last row gone: the one before it is selected and becomes the working scheme.
    prompts.Answer(mrYes, QStringLiteral("Удалить схему 'ЦЕНЫ'?"));
    // The Delete key in the list takes the same way as the button, question included.
    list.TblList->setFocus();
    QTest::keyClick(list.TblList, Qt::Key_Delete);
    EXPECT_EQ(Aliases(list), (QStringList{"АКТЫ", "БАЛАНС"}));
    EXPECT_EQ(Stored(), (QStringList{"АКТЫ", "БАЛАНС"}));
    EXPECT_EQ(list.CurrentRow(), 1);
    EXPECT_EQ(WorkingAlias(list), QStringLiteral("БАЛАНС"));
    EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("2 схемы"));

    // Two deletions, two answers, given without a text to compare. БАЛАНС goes first, then АКТЫ,
    // which becomes the selected row.
    prompts.Answer(mrYes).Answer(mrYes);
    Click(list.DelBtn);
    Click(list.DelBtn);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(Stored().isEmpty());
    // The noun follows the Russian plural: 2 to 4 take "схемы", 0 takes "схем" with a space after
    // it, which the comparison includes.
    EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("0 схем "));
    EXPECT_EQ(list.ExcelVerType->text(), QString());
    for (QPushButton* b : {list.NewFromBtn, list.DelBtn, list.ChngBtn, list.GoSchemeBtn}) EXPECT_FALSE(b->isEnabled());
    // A scheme can be made from nothing, so this button does not depend on a selection as the four
    // others do.
    EXPECT_TRUE(list.NewBtn->isEnabled());
    EXPECT_TRUE(prompts.AllAnswered());
}

// A scheme whose name holds a "%" is asked about as typed; a store the list cannot read
// shows the store's message and an empty list.
TEST_F(SchemeList, NamesAreShownAsTypedAndAStoreItCannotReadLeavesTheListEmpty)
{
    // Used as a format string, this name would lose its "%s" or take another argument's text in
    // its place.
    Scheme(QStringLiteral("100%s"), QString(), QStringLiteral("T"), 1, 0);
    {
        TListScheme list;
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        prompts.Answer(mrNo, QStringLiteral("Удалить схему '100%s'?"));
        Click(list.DelBtn);
        EXPECT_EQ(list.RowCount(), 1);
        // No workbook file: the run is refused.
        prompts.Answer(mrOk, QStringLiteral("Введите имя файла Excel!"));
        Click(list.GoSchemeBtn);
    }
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("damaged");
    // Closed before the list is made, so that the bytes are in the file and not in the buffer when
    // the store is read.
    damaged.close();
    // The answers are matched by the file's name alone; the rest of the store's message is not
    // fixed here.
    prompts.Answer(mrOk, QStringLiteral("SCHEME.DAT")).Answer(mrOk, QStringLiteral("SCHEME.DAT"));
    {
        TListScheme list;
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        EXPECT_EQ(list.RowCount(), 0);
        EXPECT_EQ(list.NumItemsLabel->text(), QStringLiteral("0 схем "));
        EXPECT_FALSE(list.DelBtn->isEnabled());
    }
    // The file is read once more to show that the list did not replace a store it could not read
    // with an empty one.
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("damaged"));
}

// The sample's description, as the first start ships it, is shown whole beside its alias and
// table.
TEST_F(SchemeList, TheSamplesDescriptionFitsItsColumn)
{
    const QString sample = QStringLiteral("Образец: суммы из книги Excel");
    Scheme(QStringLiteral("ОБРАЗЕЦ"), sample, QStringLiteral("OC_XLS"), 1, 2);
    TListScheme list;
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_EQ(list.Row(0).Description, sample);
    // Section 1 is the description's column. Two pixels are kept back, so a column 300 wide has
    // room for a text of 298.
    const int room = list.Header->sectionSize(1) - 2;
    EXPECT_LE(list.TblList->fontMetrics().horizontalAdvance(sample), room);
    // The table's column must still be visible and end inside the header, so the description
    // cannot gain its room by pushing that column out of view.
    EXPECT_GT(list.Header->sectionSize(2), 0);
    EXPECT_LE(list.Header->sectionViewportPosition(2) + list.Header->sectionSize(2), list.Header->width());
}
