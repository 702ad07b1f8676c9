// The scheme store over a SCHEME.DAT made in the test: the typed paths, copying a scheme over
// the working scheme, deleting sub-trees, the exact-case tests and the files it cannot use.

#include "modules/excel_import/scheme_store.h"

#include "config/store_environment.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Everything below a part, one line per collection property and per part, depth-first in
// store order: two trees are the same when their dumps are.
void Dump(TConfigBase& store, int part, const QString& prefix, QStringList& out)
{
    // The caller owns the part it passes in; only handles opened here are closed here.
    QString name;
    TConfigBaseFindRec rec;
    for (bool more = store.FindFirst(part, name, rec); more; more = store.FindNext(part, name, rec)) {
        // One name can carry a collection and a part at once, so these are two separate tests and
        // the collection's lines come first.
        if (rec.hasCollection) {
            const int coll = store.OpenCollection(part, name, false);
            TConfigBasePropRec p;
            for (bool m = store.FirstProperty(coll, p); m; m = store.NextProperty(coll, p)) {
                QString value;
                // ReadString serves every property because any stored kind reads as text; the type
                // code printed beside the value keeps a number 1 apart from a text "1".
                store.ReadString(coll, p.number, value);
                // The value goes in last, so a "%" and digit inside it cannot be taken for a
                // placeholder still to be filled.
                out << QStringLiteral("%1%2:%3 t%4=%5").arg(prefix, name).arg(p.number).arg(p.type).arg(value);
            }
            store.CloseCollection(coll);
        }
        if (rec.hasPart) {
            // The part gets its own line before its children, so an empty part shows in the dump
            // too.
            out << prefix + name + u'\\';
            const int child = store.OpenPart(part, name, false);
            Dump(store, child, prefix + name + u'\\', out);
            store.ClosePart(child);
        }
    }
}

QStringList DumpPath(const QString& file, const QString& path)
{
    // The dump opens the file on its own, so it shows what was really stored and not what some
    // TCBExt object remembers.
    TConfigBase store;
    EXPECT_TRUE(store.Open(file, false, QString()));
    QStringList out;
    const int node = store.OpenPath(-1, path, false, false);
    // A path that is not there gives an empty list; the deletion test relies on this.
    if (node > 0) {
        Dump(store, node, QString(), out);
        store.ClosePart(node);
    }
    store.Close();
    return out;
}

class SchemeStore : public ::testing::Test {
protected:
    // Each test starts from an empty store in its own folder, closed again so that the TCBExt
    // objects of the test can open it by file name.
    void SetUp() override
    {
        file = folder.File(QStringLiteral("SCHEME.DAT"));
        TConfigBase store;
        ASSERT_TRUE(store.Create(file));
        store.Close();
    }

    // A scheme as the editor and the area dialog leave it.
    void WriteScheme(const QString& alias, const QString& description, const QString& table)
    {
        TCBExt s(file, QLatin1String(kAllSchemes), alias);
        ASSERT_TRUE(s.OpenStore() > 0);
        // The store stays open for the whole batch up to CloseStore. Other tests call the same
        // setters without OpenStore, so a single call does not need it.
        s.SetLong(QStringLiteral("PROPERTY\\"), 1, 2);
        s.SetString(QStringLiteral("PROPERTY\\"), 10, description);
        s.SetString(QStringLiteral("PROPERTY\\"), 50, alias);
        s.SetFloat(QStringLiteral("PROPERTY\\"), 30, 36526.5);
        s.SetLong(QStringLiteral("IMTYPE\\"), 1, 1);
        s.SetString(QStringLiteral("TABLE\\"), 10, table);
        s.SetBool(QStringLiteral("TABLE\\"), 30, true);
        s.SetString(QStringLiteral("CONVERTATION\\NAME\\"), 1, QStringLiteral("Наименование"));
        s.SetString(QStringLiteral("CONVERTATION\\NAME\\"), 2, QString());
        s.SetLong(QStringLiteral("CONVERTATION\\NAME\\"), 4, 1);
        s.SetString(QStringLiteral("EXCEL\\PROPERTY\\"), 10, QStringLiteral("/data/книга.xlsx"));
        TParameters column;
        column.Column = 3;
        column.Row = 2;
        // The leading space is part of the title and must come back untrimmed.
        column.Title = QStringLiteral(" C");
        column.Text = QStringLiteral("Сумма");
        column.Criteria = 16;
        ASSERT_TRUE(column.Write(s, QStringLiteral("EXCEL\\COLUMNS\\"), QStringLiteral("COLUMN1")));
        // Only the column number changes; COLUMN2 shares every other value with COLUMN1.
        column.Column = 4;
        ASSERT_TRUE(column.Write(s, QStringLiteral("EXCEL\\COLUMNS\\"), QStringLiteral("COLUMN2")));
        // A fresh record, so that the title and text of the columns do not end up in the
        // exclusion.
        TParameters exclude;
        exclude.Row = 7;
        exclude.Criteria = 1;
        ASSERT_TRUE(exclude.Write(s, QStringLiteral("EXCEL\\ROWS\\EXCLUDE\\"), QStringLiteral("EXCLUDE1")));
        s.CloseStore();
    }

    TempFolder folder;
    QString file;
};

}  // namespace

TEST_F(SchemeStore, ASchemeWrittenAndReopenedReadsBackValueByValue)
{
    WriteScheme(QStringLiteral("ОСНСР"), QStringLiteral("Основные средства 100%"), QStringLiteral("OC_IMP"));
    // A second object on the same file: the values below come from the store, not from the object
    // that wrote them.
    TCBExt s(file, QLatin1String(kAllSchemes), QStringLiteral("ОСНСР"));
    QString text;
    // The start values differ from the expected ones, so a getter that returns true without
    // writing its output is caught.
    qint32 number = 0;
    double when = 0;
    bool flag = false;
    EXPECT_TRUE(s.GetString(QStringLiteral("PROPERTY\\"), 10, text));
    EXPECT_EQ(text, QStringLiteral("Основные средства 100%"));
    EXPECT_TRUE(s.GetLong(QStringLiteral("PROPERTY\\"), 1, number));
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(s.GetFloat(QStringLiteral("PROPERTY\\"), 30, when));
    EXPECT_DOUBLE_EQ(when, 36526.5);
    EXPECT_TRUE(s.GetBool(QStringLiteral("TABLE\\"), 30, flag));
    EXPECT_TRUE(flag);
    // The second form: a named collection of a part path.
    EXPECT_TRUE(s.GetStringIn(QStringLiteral("CONVERTATION\\"), QStringLiteral("NAME"), text, 1));
    EXPECT_EQ(text, QStringLiteral("Наименование"));
    // An empty path means the scheme's own part. In this form the property number comes last,
    // after the output.
    EXPECT_TRUE(s.GetLongIn(QString(), QStringLiteral("IMTYPE"), number, 1));
    EXPECT_EQ(number, 1);
    // Any stored kind reads as text.
    EXPECT_TRUE(s.GetString(QStringLiteral("CONVERTATION\\NAME\\"), 4, text));
    EXPECT_EQ(text, QStringLiteral("1"));

    TParameters column;
    ASSERT_TRUE(column.Read(s, QStringLiteral("EXCEL\\COLUMNS\\"), QStringLiteral("COLUMN1")));
    EXPECT_EQ(column.Column, 3);
    EXPECT_EQ(column.Row, 2);
    EXPECT_EQ(column.Title, QStringLiteral(" C"));
    EXPECT_EQ(column.Text, QStringLiteral("Сумма"));
    EXPECT_EQ(column.Criteria, 16);
    // With true the collections are counted, here COLUMN1 and COLUMN2; with false the parts. EXCEL
    // holds the parts COLUMNS and ROWS, and its PROPERTY collection is left out of the 2.
    EXPECT_EQ(s.CountChildren(QStringLiteral("EXCEL\\COLUMNS\\"), true), 2);
    EXPECT_EQ(s.CountChildren(QStringLiteral("EXCEL\\"), false), 2);

    // An absent property: false, the value kept, and its collection made.
    text = QStringLiteral("preset");
    EXPECT_FALSE(s.GetString(QStringLiteral("TABLE\\"), 20, text));
    EXPECT_EQ(text, QStringLiteral("preset"));
    TCBExt other(file, QLatin1String(kAllSchemes), QStringLiteral("ПУСТАЯ"));
    // This scheme was never written, so the PROPERTY found next can only come from this failed
    // read. A getter may therefore change the file; NodeExists is the call for asking whether
    // something is there.
    EXPECT_FALSE(other.GetString(QStringLiteral("PROPERTY\\"), 10, text));
    EXPECT_TRUE(other.NodeExists(QString(), QStringLiteral("PROPERTY")));
    // A record with a property missing is not read.
    other.SetLong(QStringLiteral("EXCEL\\ROWS\\BEGINROW\\"), 0, 5);
    TParameters half;
    // BEGINROW holds property 0 alone, which is not enough for a whole record.
    EXPECT_FALSE(half.Read(other, QStringLiteral("EXCEL\\ROWS\\"), QStringLiteral("BEGINROW")));
}

// The working scheme becomes the selected scheme whole: what it held before is gone.
TEST_F(SchemeStore, CopyingOntoTheWorkingSchemeReplacesItsOldContentNodeByNode)
{
    WriteScheme(QStringLiteral("ОСНСР"), QStringLiteral("Основные средства"), QStringLiteral("OC_IMP"));
    TCBExt work(file, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
    // OLD is a node the source lacks, and property 77 lies in a collection that both schemes have.
    // A copy that merged instead of replacing would leave one or both behind, and the dumps would
    // differ.
    work.SetString(QStringLiteral("OLD\\"), 1, QStringLiteral("старое"));
    work.SetString(QStringLiteral("PROPERTY\\"), 77, QStringLiteral("старое"));
    TCBExt selected(file, QLatin1String(kAllSchemes), QStringLiteral("ОСНСР"));
    // The object called is the target and the argument is the source.
    ASSERT_TRUE(work.CopyFrom(selected));

    const QStringList source = DumpPath(file, QStringLiteral("ALLSCHEMS\\ОСНСР"));
    const QStringList copy = DumpPath(file, QStringLiteral("SYSTEMSCHEMS\\$$$EXCEL$$$"));
    // The minimum size keeps two empty dumps from passing as equal.
    EXPECT_GE(source.size(), 20);
    EXPECT_EQ(copy, source);
    // The value 7 is the Row given to EXCLUDE1. Either type code is accepted; what counts is that
    // a property three parts deep was copied.
    EXPECT_TRUE(copy.contains(QStringLiteral("EXCEL\\ROWS\\EXCLUDE\\EXCLUDE1:7 t6=7")) ||
                copy.contains(QStringLiteral("EXCEL\\ROWS\\EXCLUDE\\EXCLUDE1:7 t1=7")))
        << copy.join(u'\n').toStdString();
    EXPECT_FALSE(work.NodeExists(QString(), QStringLiteral("OLD")));

    // Saving copies it back under a new alias and leaves the source as it was.
    SaveWorkScheme(work, QStringLiteral("КОПИЯ"));
    // The dumps match in full, so the alias given to SaveWorkScheme is the node's name only:
    // PROPERTY 50 of the copy still reads ОСНСР, as in the source.
    EXPECT_EQ(DumpPath(file, QStringLiteral("ALLSCHEMS\\КОПИЯ")), source);
    EXPECT_EQ(DumpPath(file, QStringLiteral("ALLSCHEMS\\ОСНСР")), source);
    // Copying a node onto itself keeps it.
    EXPECT_TRUE(selected.CopyFrom(selected));
    // Source and target are one node here, so a copy that cleared its target first would have
    // emptied what it was about to read.
    EXPECT_EQ(DumpPath(file, QStringLiteral("ALLSCHEMS\\ОСНСР")), source);

    // A collection copied without overwrite onto one that is there: refused, nothing changed.
    ASSERT_TRUE(work.OpenStore() > 0);
    // Part handles belong to the open store: they are taken after OpenStore and closed before
    // CloseStore.
    const int table = work.OpenPartPath(QStringLiteral("CONVERTATION\\"));
    const int other = work.OpenPartPath(QStringLiteral("EXCEL\\"));
    // The target part and name come first, then the overwrite flag, then the source name and part.
    // This call aims EXCEL\PROPERTY at CONVERTATION\NAME, which exists, so it is refused.
    EXPECT_FALSE(work.CopyCollection(table, QStringLiteral("NAME"), false, QStringLiteral("PROPERTY"), other));
    // EXCEL has no NAME yet, so the same flag lets this copy through.
    EXPECT_TRUE(work.CopyCollection(other, QStringLiteral("NAME"), false, QStringLiteral("NAME"), table));
    work.Store().ClosePart(table);
    work.Store().ClosePart(other);
    work.CloseStore();
    QString text;
    EXPECT_TRUE(work.GetString(QStringLiteral("CONVERTATION\\NAME\\"), 1, text));
    // Had the refused copy gone through, property 1 would be missing, since EXCEL\PROPERTY was
    // written with property 10 alone.
    EXPECT_EQ(text, QStringLiteral("Наименование"));
    EXPECT_TRUE(work.GetString(QStringLiteral("EXCEL\\NAME\\"), 1, text));
    EXPECT_EQ(text, QStringLiteral("Наименование"));
}

TEST_F(SchemeStore, NodesAreFoundByTheirExactNameAndDeletedWithWhatIsBelowThem)
{
    WriteScheme(QStringLiteral("ОСНСР"), QString(), QStringLiteral("OC_IMP"));
    TCBExt s(file, QLatin1String(kAllSchemes), QStringLiteral("ОСНСР"));
    EXPECT_TRUE(s.NodeExists(QStringLiteral("CONVERTATION\\"), QStringLiteral("NAME")));
    EXPECT_FALSE(s.NodeExists(QStringLiteral("CONVERTATION\\"), QStringLiteral("Name")));
    EXPECT_FALSE(s.DeleteNode(QStringLiteral("CONVERTATION\\ABSENT")));
    // ROWS is a part and goes together with EXCLUDE below it, while its sibling COLUMNS stays. The
    // path may end in a backslash, as here, or not, as for the NAME collection below.
    EXPECT_TRUE(s.DeleteNode(QStringLiteral("EXCEL\\ROWS\\")));
    EXPECT_FALSE(s.NodeExists(QStringLiteral("EXCEL\\"), QStringLiteral("ROWS")));
    EXPECT_TRUE(s.NodeExists(QStringLiteral("EXCEL\\"), QStringLiteral("COLUMNS")));
    EXPECT_TRUE(s.DeleteNode(QStringLiteral("CONVERTATION\\NAME")));
    EXPECT_EQ(s.CountChildren(QStringLiteral("CONVERTATION\\"), true), 0);

    // Deleting a scheme takes its whole part; the list names what is left, in store order.
    WriteScheme(QStringLiteral("ВТОРАЯ"), QString(), QStringLiteral("OC_IMP"));
    QStringList names;
    ASSERT_TRUE(ListStoreNodes(file, QLatin1String(kAllSchemes), names));
    // Store order follows creation here, not the alphabet: ВТОРАЯ would sort before ОСНСР.
    EXPECT_EQ(names, (QStringList{QStringLiteral("ОСНСР"), QStringLiteral("ВТОРАЯ")}));
    // The object removes the scheme it was built for; the one added since through another object
    // must survive.
    s.DeleteOwnPart();
    ASSERT_TRUE(ListStoreNodes(file, QLatin1String(kAllSchemes), names));
    EXPECT_EQ(names, QStringList{QStringLiteral("ВТОРАЯ")});
    EXPECT_TRUE(DumpPath(file, QStringLiteral("ALLSCHEMS\\ОСНСР")).isEmpty());
}

// Opening the working scheme's node makes SYSTEMSCHEMS and its part.
TEST_F(SchemeStore, TheWorkingSchemeIsMadeWhereTheStoreLacksIt)
{
    TCBExt work(file, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
    // A usable node is above 0; a store that cannot be opened gives -1.
    EXPECT_GT(work.OpenStore(), 0);
    work.CloseStore();
    QStringList names;
    ASSERT_TRUE(ListStoreNodes(file, QLatin1String(kSystemSchemes), names));
    EXPECT_EQ(names, QStringList{QLatin1String(kWorkScheme)});
}

TEST_F(SchemeStore, TheModeIsTakenAsAllVersionsForALaterExcelVersion)
{
    // -1 means that the property is not written at all, which is a different input from a stored
    // 0.
    struct Case {
        int imtype;  // -1 absent
        int version; // -1 absent
        int mode;
    };
    // A stored mode 1 stays 1 whatever the version. With mode 0, a version other than 0 or 3 turns
    // it into 1: version 2 gives 1, version 3 gives 0, and -5 gives 1. An absent version leaves
    // mode 0 as it is.
    const std::vector<Case> cases = {
        {-1, -1, 0}, {0, -1, 0}, {0, 0, 0}, {0, 1, 1}, {0, 2, 1}, {0, 3, 0}, {0, -5, 1}, {1, 0, 1}, {1, -1, 1},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets its own scheme, S1 to S9, so no property of an earlier case reaches a
        // later one.
        TCBExt s(file, QLatin1String(kAllSchemes), QStringLiteral("S%1").arg(++i));
        if (c.imtype >= 0) s.SetLong(QStringLiteral("IMTYPE\\"), 1, c.imtype);
        // Compared with -1 exactly, because -5 is a real version of the table and has to be
        // written.
        if (c.version != -1) s.SetLong(QStringLiteral("PROPERTY\\"), 1, c.version);
        EXPECT_EQ(EffectiveImportMode(s), c.mode) << c.imtype << " " << c.version;
    }
}

TEST_F(SchemeStore, AnAliasTheStoreCannotNameIsRefused)
{
    TCBExt work(file, QLatin1String(kSystemSchemes), QLatin1String(kWorkScheme));
    // The working scheme has content to save, so the alias is the only reason for the refusal.
    work.SetString(QStringLiteral("PROPERTY\\"), 10, QStringLiteral("x"));
    // The backslash separates the names of a store path, so an alias holding one would name two
    // nodes. Empty and blank aliases, tabs and line breaks are refused as well.
    for (const QString& bad : {QString(), QStringLiteral("  "), QStringLiteral("A\\B"), QStringLiteral("A\tB"),
                               QStringLiteral("A\nB")}) {
        EXPECT_FALSE(IsValidSchemeAlias(bad));
        try {
            SaveWorkScheme(work, bad);
            // Reached only when no exception came.
            ADD_FAILURE() << "saved " << bad.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Недопустимый псевдоним схемы"));
        }
    }
    QStringList names;
    ASSERT_TRUE(ListStoreNodes(file, QLatin1String(kAllSchemes), names));
    // The alias is checked before anything is written: no refused name has left a node behind.
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(IsValidSchemeAlias(QStringLiteral("Схема 1%")));
}

// A missing file is made after the question; a damaged one is reported and left as it was.
TEST_F(SchemeStore, AFileTheStoreCannotUseGivesItsMessageAndNothingElse)
{
    ScriptedPrompts prompts;
    UserKindScope admin(ukAdministrator);
    const QString missing = folder.File(QStringLiteral("NEW/SCHEME.DAT"));
    // The folder exists, so only the file itself is missing when the question comes.
    QDir().mkpath(folder.File(QStringLiteral("NEW")));
    prompts.Answer(mrYes);
    // The stale entry shows that the list is cleared and not appended to.
    QStringList names{QStringLiteral("old")};
    EXPECT_TRUE(ListStoreNodes(missing, QLatin1String(kAllSchemes), names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_TRUE(QFile::exists(missing));
    ASSERT_EQ(prompts.shown().size(), 1u);

    const QString damaged = folder.File(QStringLiteral("BAD.DAT"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a store at all");
    }
    // One answer for each call below that has to open the damaged file: GetString, SetString,
    // OpenStore and ListStoreNodes. With the question about the missing file that makes the 5
    // prompts counted at the end.
    for (int i = 0; i < 4; ++i) prompts.Answer(mrOk, QStringLiteral("BAD.DAT"));
    TCBExt s(damaged, QLatin1String(kAllSchemes), QStringLiteral("X"));
    QString text = QStringLiteral("preset");
    EXPECT_FALSE(s.GetString(QStringLiteral("PROPERTY\\"), 10, text));
    EXPECT_FALSE(s.SetString(QStringLiteral("PROPERTY\\"), 10, text));
    EXPECT_EQ(s.OpenStore(), -1);
    EXPECT_FALSE(s.Opened());
    EXPECT_EQ(text, QStringLiteral("preset"));
    EXPECT_FALSE(ListStoreNodes(damaged, QLatin1String(kAllSchemes), names));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes are compared because even the failed SetString must not create a new store over
    // the file.
    EXPECT_EQ(f.readAll(), QByteArray("not a store at all"));
    EXPECT_EQ(prompts.shown().size(), 5u);
    EXPECT_TRUE(prompts.AllAnswered());
}

// A definition compares only what its Criteria name; position and title take no part.
TEST(SchemeDefinitions, ACellMatchesTheDefinitionOnTheParametersItsCriteriaName)
{
    TParameters cell;
    cell.Column = 9;
    cell.Row = 40;
    cell.Pattern = 1;
    cell.ForeColor = 255;
    cell.BackColor = 65535;
    cell.Text = QStringLiteral("Итого");
    // The definition starts as a copy of the cell but always differs in column, row and title, so
    // every match also proves that these are ignored. The change comes last and alters one
    // parameter at most.
    const auto with = [&](quint8 criteria, const std::function<void(TParameters&)>& change) {
        TParameters d = cell;
        d.Column = 1;
        d.Row = 2;
        d.Title = QStringLiteral(" A");
        d.Criteria = criteria;
        change(d);
        return d.Matches(cell);
    };
    const auto same = [](TParameters&) {};
    // Only the case of the first letter differs, so the comparison of texts must be
    // case-sensitive.
    const auto otherText = [](TParameters& d) { d.Text = QStringLiteral("итого"); };
    const auto otherPattern = [](TParameters& d) { d.Pattern = 2; };
    const auto otherFore = [](TParameters& d) { d.ForeColor = 0; };
    const auto otherBack = [](TParameters& d) { d.BackColor = 0; };
    struct Case {
        quint8 criteria;
        std::function<void(TParameters&)> change;
        bool matches;
    };
    // 16 compares the text, 14 the pattern and both colours, and 30, which is 14 + 16, all four. 1
    // compares neither text nor pattern. So another text passes under 14 and fails under 30.
    const std::vector<Case> cases = {
        {1, otherText, true},     {1, otherPattern, true},  {16, same, true},       {16, otherText, false},
        {16, otherPattern, true}, {14, same, true},         {14, otherText, true},  {14, otherPattern, false},
        {14, otherFore, false},   {14, otherBack, false},   {30, otherText, false}, {30, same, true},
    };
    // The index printed on failure is the place of the case in the table.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(with(cases[i].criteria, cases[i].change), cases[i].matches) << i;
}
