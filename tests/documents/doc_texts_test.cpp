// The text files of documents on each server: the rows of DESCRIPT with their shared marks,
// the deletion of files with their documents inside the folder of document texts only, the
// transactions of the calls, the paths and the creation of a missing file.

#include "doc_texts_fixture.h"

#include "support/error_text.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

// One row to seed through AddRow. The text is held as plain UTF-8 literals so that a case reads as
// a short table, and L turns it into QString at the point of use.
struct TRow {
    const char* name;
    int type;
    const char* number;
    int id;  // -1: NULL
    const char* mark;
};

// A case compares the whole table, so `after` has to list each row that is left, in the order
// Rows() sorts them. That order is case-sensitive: "F.DOC 6 2 2 +" comes before "f.doc 5 1 1 +",
// although its type is higher.
struct TRowsCase {
    const char* what;
    std::vector<TRow> before;
    std::function<void()> call;
    QStringList after;
};

// Decodes at run time because the case tables hold char pointers, which QStringLiteral cannot
// take; fromUtf8 keeps the Cyrillic names intact.
QString L(const char* text) { return QString::fromUtf8(text); }

// The mark "+" belongs to a file named by at least two documents and has to sit on all of its
// rows. Attaching a second document therefore also changes the first one's row, and detaching down
// to one document clears the mark on the row that is left.
TEST_P(DocTextsTest, AttachingAndDetachingKeepOneRowPerDocumentAndTheSharedMarksRight)
{
    // A new row keeps the spelling it was passed, even where it matches an older row in another
    // case. A row with a NULL identifier counts as the document's own and is not filled in: saving
    // a.doc and b.doc for 5/"1"/9 over "a.doc 5 1 -" leaves that row alone and adds only b.doc
    // with identifier 9.
    const TRowsCase cases[] = {
        {"a second document marks both rows",
         {{"f.doc", 5, "1", 1, ""}},
         [] { SaveDocText(6, QStringLiteral("2"), 2, {QStringLiteral("F.DOC")}); },
         {L("F.DOC 6 2 2 +"), L("f.doc 5 1 1 +")}},
        {"a third document adds a marked row only",
         {{"f.doc", 5, "1", 1, "+"}, {"f.doc", 6, "2", 2, "+"}},
         [] { SaveDocText(7, QStringLiteral("3"), 3, {QStringLiteral("f.doc")}); },
         {L("f.doc 5 1 1 +"), L("f.doc 6 2 2 +"), L("f.doc 7 3 3 +")}},
        {"names compare upper-cased in any alphabet",
         {{"Акт.doc", 5, "1", 1, ""}},
         [] { SaveDocText(6, QStringLiteral("2"), 2, {QStringLiteral("АКТ.DOC")}); },
         {L("АКТ.DOC 6 2 2 +"), L("Акт.doc 5 1 1 +")}},
        {"a file elsewhere is attached under its full path",
         {},
         [] { SaveDocText(5, QStringLiteral("1"), 1, {QStringLiteral("/srv/docs/a.doc")}); },
         {L("/srv/docs/a.doc 5 1 1 -")}},
        {"the same file twice is one row",
         {},
         [] { SaveDocText(5, QStringLiteral("1"), 1, {QStringLiteral("a.doc"), QStringLiteral("A.Doc")}); },
         {L("a.doc 5 1 1 -")}},
        {"a row without identifier is the document's own",
         {{"a.doc", 5, "1", -1, ""}},
         [] { SaveDocText(5, QStringLiteral("1"), 9, {QStringLiteral("a.doc"), QStringLiteral("b.doc")}); },
         {L("a.doc 5 1 - -"), L("b.doc 5 1 9 -")}},
        {"another identifier is another document",
         {{"a.doc", 5, "1", 1, ""}},
         [] { SaveDocText(5, QStringLiteral("1"), 2, {QStringLiteral("a.doc")}); },
         {L("a.doc 5 1 1 +"), L("a.doc 5 1 2 +")}},
        {"removing one of two unmarks the other",
         {{"f.doc", 5, "1", 1, "+"}, {"f.doc", 6, "2", 2, "+"}, {"g.doc", 5, "1", 1, ""}},
         [] { DeleteDocTextRows(5, QStringLiteral("1"), 1, {QStringLiteral("F.doc")}); },
         {L("f.doc 6 2 2 -"), L("g.doc 5 1 1 -")}},
        {"removing one of three keeps the marks",
         {{"f.doc", 5, "1", 1, "+"}, {"f.doc", 6, "2", 2, "+"}, {"f.doc", 7, "3", 3, "+"}},
         [] { DeleteDocTextRows(7, QStringLiteral("3"), 3, {QStringLiteral("f.doc")}); },
         {L("f.doc 5 1 1 +"), L("f.doc 6 2 2 +")}},
        {"removing takes the document's row without identifier",
         {{"f.doc", 5, "1", -1, "+"}, {"f.doc", 6, "2", 2, "+"}},
         [] { DeleteDocTextRows(5, QStringLiteral("1"), 4, {QStringLiteral("f.doc"), QStringLiteral("none.doc")}); },
         {L("f.doc 6 2 2 -")}},
        {"an empty list changes nothing",
         {{"f.doc", 5, "1", 1, ""}},
         [] { DeleteDocTextRows(5, QStringLiteral("1"), 1, {}); },
         {L("f.doc 5 1 1 -")}},
    };
    for (const TRowsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows left from the case before would both spoil the exact comparison and count as
        // further users of f.doc, which would change the marks.
        db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
        for (const TRow& r : c.before) AddRow(L(r.name), r.type, L(r.number), r.id, L(r.mark));
        c.call();
        EXPECT_EQ(Rows(), c.after);
    }
    // Attaching and detaching rows never ask the user anything. This is checked once for all the
    // cases above, so a failure prints the texts shown but not the case that showed them.
    EXPECT_TRUE(prompts.shown().empty()) << prompts.Texts().join(u'\n').toStdString();

    // The title: the type's name and the number, or "Документ" for a type without settings.
    db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
    // Rows() leaves out the title column ALIS_D, so titles are read separately with Title(). That
    // takes the first row with the name, hence the emptied table and a different file for each
    // document.
    SaveDocText(5, QStringLiteral("12"), 1, {QStringLiteral("n.doc")});
    SaveDocText(9, QStringLiteral("7"), 1, {QStringLiteral("d.doc")});
    EXPECT_EQ(Title(QStringLiteral("n.doc")), QStringLiteral("Накладная № 12"));
    EXPECT_EQ(Title(QStringLiteral("d.doc")), QStringLiteral("Документ № 7"));
}

// A refused name fails the whole call. The valid g.doc stands before the bad name in each list,
// and still it must not be registered.
TEST_P(DocTextsTest, NamesWithAFolderThatIsNoFullPathAreNotAttached)
{
    // The row of another document, there to show that a refused call leaves existing rows and
    // their marks alone.
    AddRow(QStringLiteral("f.doc"), 5, QStringLiteral("1"), 1);
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QStringLiteral("a\tb.doc"), QStringLiteral("Недопустимое имя файла текста документа: \"a\tb.doc\"")},
        {QStringLiteral("  "), QStringLiteral("Недопустимое имя файла текста документа: \"  \"")},
        {QStringLiteral("sub/a.doc"), QStringLiteral("Файл sub/a.doc лежит вне папки текстов документов")},
        {QStringLiteral("..\\a.doc"), QStringLiteral("Файл ..\\a.doc лежит вне папки текстов документов")},
        {QStringLiteral(".."), QStringLiteral("Файл .. лежит вне папки текстов документов")},
    };
    // The table is not emptied between cases, because each refused call must leave exactly the one
    // row it found. The backslash counts as a folder separator too, and ".." is refused though it
    // holds no separator at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ErrorOf([&] { SaveDocText(6, QStringLiteral("2"), 2, {QStringLiteral("g.doc"), c.name}); }), c.message);
        EXPECT_EQ(Rows(), QStringList{L("f.doc 5 1 1 -")});
    }
}

// The answers are queued in the order in which the questions are expected. `fileKept` speaks of
// the shared f.doc only; what should happen to h.doc is derived from the size of `after`.
struct TDeleteCase {
    const char* what;
    bool ask;
    std::vector<std::pair<int, const char*>> answers;  // result, fragment of the question
    bool fileKept;
    QStringList after;
};

// The fate of the file and that of the row are separate. Once the first question is passed, the
// rows of document 5/"1" go whether f.doc is deleted or not, and the row of 6/"2" stays with its
// mark cleared, even when the file it names has just been deleted.
TEST_P(DocTextsTest, DeletingADocumentsTextsAsksAboutAFileOthersUse)
{
    const TDeleteCase cases[] = {
        {"a shared file answered No stays, the row goes",
         true,
         {{mrYes, "Удалить также тексты документов?"}, {mrNo, "На файл f.doc ссылаются другие документы!\nУдалить его тем не менее?"}},
         true,
         {L("f.doc 6 2 2 -"), L("g.doc 6 2 2 -")}},
        {"a shared file answered Yes goes",
         true,
         {{mrYes, "Удалить также тексты документов?"}, {mrYes, "ссылаются другие документы"}},
         false,
         {L("f.doc 6 2 2 -"), L("g.doc 6 2 2 -")}},
        {"without asking a shared file stays",
         false,
         {},
         true,
         {L("f.doc 6 2 2 -"), L("g.doc 6 2 2 -")}},
        {"No to the first question keeps everything",
         true,
         {{mrNo, "Удалить также тексты документов?"}},
         true,
         {L("f.doc 5 1 1 +"), L("f.doc 6 2 2 +"), L("g.doc 6 2 2 -"), L("h.doc 5 1 1 -")}},
    };
    for (const TDeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
        // f.doc is shared by both documents and so carries the mark on both rows. g.doc belongs to
        // the other document alone, and its row must come through each case unchanged.
        AddRow(QStringLiteral("f.doc"), 5, QStringLiteral("1"), 1, QStringLiteral("+"));
        AddRow(QStringLiteral("f.doc"), 6, QStringLiteral("2"), 2, QStringLiteral("+"));
        AddRow(QStringLiteral("g.doc"), 6, QStringLiteral("2"), 2);
        AddRow(QStringLiteral("h.doc"), 5, QStringLiteral("1"), 1);
        // The files are made anew for each case, since the case before may have deleted them.
        Touch(texts + QStringLiteral("f.doc"));
        Touch(texts + QStringLiteral("h.doc"));
        for (const auto& [result, fragment] : c.answers) prompts.Answer(result, L(fragment));
        // h.doc is the document's own, and its file goes unasked.
        DeleteDocTexts(5, QStringLiteral("1"), 1, {QStringLiteral("f.doc"), QStringLiteral("h.doc")}, c.ask);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(QFile::exists(texts + QStringLiteral("f.doc")), c.fileKept);
        // Four rows are left only where the first question was answered No and nothing was
        // touched. The other cases end with two rows, and there the file of h.doc must be gone.
        EXPECT_EQ(QFile::exists(texts + QStringLiteral("h.doc")), c.after.size() == 4);
        EXPECT_EQ(Rows(), c.after);
    }

    // A file already gone loses its row all the same.
    db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
    // No file is created for this row, so the deletion finds nothing on disk, and that must not
    // count as a failure that keeps the row.
    AddRow(QStringLiteral("gone.doc"), 5, QStringLiteral("1"), 1);
    DeleteDocTexts(5, QStringLiteral("1"), 1, {QStringLiteral("gone.doc")}, false);
    EXPECT_TRUE(Rows().isEmpty());

    // A file that cannot be deleted is said and keeps its row.
    AddRow(QStringLiteral("stuck.doc"), 5, QStringLiteral("1"), 1);
    // A folder with another folder inside, standing under the file's name, cannot be removed as a
    // file. This forces the failure without depending on access rights.
    ASSERT_TRUE(QDir().mkpath(texts + QStringLiteral("stuck.doc/inner")));
    // The last argument of the call below switches off the questions only; a failed deletion is
    // still reported, with the full path.
    prompts.Answer(mrOk, QStringLiteral("Не удалось удалить файл ") + texts + QStringLiteral("stuck.doc"));
    DeleteDocTexts(5, QStringLiteral("1"), 1, {QStringLiteral("stuck.doc")}, false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(), QStringList{L("stuck.doc 5 1 1 -")});
}

// `prepare` gets the fixture as an argument and may be left empty, so it is tested before the
// call. A case without a name stands for the full path of x.doc in the outside folder; its name
// and message are filled in by the loop.
struct TRefusedCase {
    const char* what;
    QString name;
    std::function<void(DocTextsTest&)> prepare;
    QString message;
};

// A name from the table never deletes a file outside the folder of document texts; the file
// and its row stay, and the user is told. The plain names of the same call go as usual.
TEST_P(DocTextsTest, NoFileOutsideTheFolderOfDocumentTextsIsDeleted)
{
    const TRefusedCase cases[] = {
        {"a name going up", QStringLiteral("../outside/x.doc"), {},
         QStringLiteral("Файл ../outside/x.doc лежит вне папки текстов документов")},
        {"an absolute name", {}, {}, {}},
        {"a name with a folder inside", QStringLiteral("sub/x.doc"),
         [](DocTextsTest& t) {
             QDir().mkpath(t.texts + QStringLiteral("sub"));
             Touch(t.texts + QStringLiteral("sub/x.doc"));
         },
         QStringLiteral("Файл sub/x.doc лежит вне папки текстов документов")},
        {"a link leading out", QStringLiteral("link.doc"),
         [](DocTextsTest& t) { QFile::link(t.outside + QStringLiteral("x.doc"), t.texts + QStringLiteral("link.doc")); },
         QStringLiteral("Файл link.doc лежит вне папки текстов документов")},
        {"no folder set", QStringLiteral("x.doc"), [](DocTextsTest& t) { t.SetConfig("cfg_p_rab", QString()); },
         QStringLiteral("Файл x.doc лежит вне папки текстов документов")},
    };
    // Taken by value, because the loop fills in the name and message of one case while the table
    // itself is const.
    for (TRefusedCase c : cases) {
        SCOPED_TRACE(c.what);
        if (c.name.isEmpty()) {
            c.name = outside + QStringLiteral("x.doc");
            c.message = QStringLiteral("Файл %1 лежит вне папки текстов документов").arg(c.name);
        }
        db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
        // The case without a folder clears this setting, so it is put back before each case. It
        // has to come before `prepare`, or it would undo what that case sets up.
        SetConfig("cfg_p_rab", texts);
        // The known content lets the check below notice a file that was emptied or replaced, not
        // only one that was deleted.
        Touch(outside + QStringLiteral("x.doc"), "keep");
        Touch(texts + QStringLiteral("own.doc"));
        if (c.prepare) c.prepare(*this);
        AddRow(c.name, 5, QStringLiteral("1"), 1);
        // The plain name beside the refused one shows that a refusal does not stop the rest of the
        // list.
        AddRow(QStringLiteral("own.doc"), 5, QStringLiteral("1"), 1);
        prompts.Answer(mrOk, c.message);
        DeleteDocTexts(5, QStringLiteral("1"), 1, {c.name, QStringLiteral("own.doc")}, false);
        EXPECT_TRUE(prompts.AllAnswered());
        QFile kept(outside + QStringLiteral("x.doc"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("keep"));
        // The case with no folder set is recognised by its message, the only one that names plain
        // "x.doc". There own.doc cannot be located either, so its file and row stay and two rows
        // are left; in the other cases own.doc goes and one row is left.
        const bool folderSet = c.message != QStringLiteral("Файл x.doc лежит вне папки текстов документов");
        EXPECT_EQ(QFile::exists(texts + QStringLiteral("own.doc")), !folderSet);
        EXPECT_EQ(Rows().size(), folderSet ? 1 : 2);
        EXPECT_TRUE(Rows().contains(c.name.trimmed() + QStringLiteral(" 5 1 1 -"))) << Rows().join(u';').toStdString();
        // Removes the link itself, not the file it points to. In the cases that made no link this
        // does nothing, and the result is ignored.
        QFile::remove(texts + QStringLiteral("link.doc"));
    }

    // A folder that does not exist is said once, and nothing goes.
    db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
    AddRow(QStringLiteral("own.doc"), 5, QStringLiteral("1"), 1);
    // The setting is given without a trailing slash, while the expected message ends with one: the
    // folder is completed before it is checked and shown.
    SetConfig("cfg_p_rab", root.File(QStringLiteral("missing")));
    prompts.Answer(mrOk, QStringLiteral("В конфигурации задан неверный путь к текстам документов:\n") +
                             root.File(QStringLiteral("missing")) + u'/');
    DeleteDocTexts(5, QStringLiteral("1"), 1, {QStringLiteral("own.doc")}, false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(Rows(), QStringList{L("own.doc 5 1 1 -")});
    // The file checked here is the one left by the last case of the loop, where no folder was set
    // and own.doc survived. If another case came last, own.doc would already be deleted and this
    // check would fail.
    EXPECT_TRUE(QFile::exists(texts + QStringLiteral("own.doc")));
}

// A table that cannot be opened: no one can tell which files other documents use, so none is
// deleted; the other calls raise.
TEST_P(DocTextsTest, WithoutTheTableNoFileIsDeleted)
{
    // No row names this file, so if a failed opening were taken for an empty table, the file would
    // look unshared and be deleted.
    Touch(texts + QStringLiteral("f.doc"));
    // Dropping the table manager's entry for DESCRIPT is what makes the table impossible to open
    // by name.
    GetTblMan()->DeleteTblInfo(GetTblMan()->FindItem(QStringLiteral("DESCRIPT")));
    // The deletion tells the user and returns, while SaveDocText and IsDocTextShared below let the
    // error through to their caller.
    prompts.Answer(mrOk, QStringLiteral("DESCRIPT"));
    DeleteDocTexts(5, QStringLiteral("1"), 1, {QStringLiteral("f.doc")}, false);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(QFile::exists(texts + QStringLiteral("f.doc")));
    EXPECT_FALSE(ErrorOf([] { SaveDocText(5, QStringLiteral("1"), 1, {QStringLiteral("f.doc")}); }).isEmpty());
    EXPECT_FALSE(ErrorOf([] { IsDocTextShared(5, QStringLiteral("1"), 1, QStringLiteral("f.doc")); }).isEmpty());
}

// A write that fails rolls the call's own transaction back and reaches the caller; inside the
// caller's transaction it reaches the caller, who decides.
TEST_P(DocTextsTest, AFailedWriteReachesTheCaller)
{
    // The two servers refuse an insert in different ways: Firebird raises a named exception,
    // SQLite uses RAISE. Both carry the text "refused", so the checks below are the same for
    // either.
    if (IsFirebird(GetParam())) {
        db->Execute(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
        db->Execute(QStringLiteral("CREATE TRIGGER DESCRIPT_REFUSE FOR DESCRIPT BEFORE INSERT AS BEGIN "
                                   "IF (NEW.NAME_D = 'bad.doc') THEN EXCEPTION E_REFUSED; END"));
    } else {
        db->Execute(QStringLiteral("CREATE TRIGGER DESCRIPT_REFUSE BEFORE INSERT ON DESCRIPT "
                                   "WHEN NEW.NAME_D = 'bad.doc' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    AddRow(QStringLiteral("f.doc"), 5, QStringLiteral("1"), 1);
    // The names before bad.doc give the call something to undo: good.doc would add a row, and
    // f.doc would add one and also mark the row of 5/"1".
    const QStringList names{QStringLiteral("good.doc"), QStringLiteral("f.doc"), QStringLiteral("bad.doc")};
    EXPECT_TRUE(ErrorOf([&] { SaveDocText(6, QStringLiteral("2"), 2, names); }).contains(QStringLiteral("refused")));
    EXPECT_FALSE(db->InTransaction());
    // Neither good.doc nor a "+" on the old row may be left: the names of one call are registered
    // together or not at all.
    EXPECT_EQ(Rows(), QStringList{L("f.doc 5 1 1 -")});

    db->StartTransaction();
    EXPECT_TRUE(ErrorOf([&] { SaveDocText(6, QStringLiteral("2"), 2, names); }).contains(QStringLiteral("refused")));
    // The failed call must not end a transaction it did not start. This is an ASSERT because the
    // Rollback below needs the transaction to be still open.
    ASSERT_TRUE(db->InTransaction());
    db->Rollback();
    EXPECT_EQ(Rows(), QStringList{L("f.doc 5 1 1 -")});

    // Inside the caller's transaction the rows join it and wait for its commit.
    db->StartTransaction();
    SaveDocText(6, QStringLiteral("2"), 2, {QStringLiteral("f.doc")});
    // A successful call must not commit on the caller's behalf either.
    ASSERT_TRUE(db->InTransaction());
    db->Commit();
    EXPECT_EQ(Rows(), (QStringList{L("f.doc 5 1 1 +"), L("f.doc 6 2 2 +")}));
}

// None of these rows carries the mark, so the answer has to come from comparing type, number and
// identifier of the rows, not from "+".
TEST_P(DocTextsTest, ASharedFileIsOneThatOtherDocumentsName)
{
    AddRow(QStringLiteral("f.doc"), 5, QStringLiteral("1"), 1);
    // A second row of the same file without an identifier. It counts as the document's own for any
    // identifier asked with type 5 and number "1".
    AddRow(QStringLiteral("f.doc"), 5, QStringLiteral("1"), -1);
    AddRow(QStringLiteral("g.doc"), 5, QStringLiteral("1"), 1);
    AddRow(QStringLiteral("g.doc"), 5, QStringLiteral("2"), 1);
    AddRow(QStringLiteral("k.doc"), 5, QStringLiteral("1"), -1);
    // For 5/"1"/2 and f.doc, the row with NULL is the document's own but the row with identifier 1
    // is not, so the file is shared. With type 0 there is no own document, so any row makes the
    // file shared: f.doc is, while h.doc, which has no row, is not.
    const struct {
        int type;
        const char* number;
        int id;
        const char* name;
        bool shared;
    } cases[] = {
        {5, "1", 1, "F.DOC", false},  // the own row and the own row without identifier
        {5, "1", 2, "f.doc", true},   // the row of identifier 1 is another document's
        {5, "1", 3, "k.doc", false},  // the row without identifier is this document's too
        {6, "1", 1, "f.doc", true},   {5, "1", 1, "g.doc", true},
        {0, "1", 1, "h.doc", false},  {0, "", 1, "f.doc", true},  // no document: any row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type) + c.number + std::to_string(c.id));
        EXPECT_EQ(IsDocTextShared(c.type, L(c.number), c.id, L(c.name)), c.shared);
    }
}

// The keys of the array's document: type, number and identifier of the places DOC@...; the
// files of the places of the field NAME_D.
TEST_P(DocTextsTest, TheArrayCarriesTheDocumentsKeysAndItsFiles)
{
    TMasOb array;
    // Name and field are given separately because the files are found by the field NAME_D: FILE1
    // to FILE3 differ in name but share that field.
    const auto add = [&](const char* group, const char* name, const char* field, const TMValue& value) {
        auto* m = new TMesto(TMName(QString(), L(name), L(field), QString(), L(group), QString(), QString()), 0, 0);
        m->Value = value;
        array.AddMesto(m);
    };
    add("DOC", "TYP_D", "TYP_D", TMValue(5));
    add("DOC", "NOM_D", "NOM_D", TMValue(QStringLiteral("1")));
    add("DOC", "ID", "ID", TMValue(1));
    add("TXT", "FILE1", "NAME_D", TMValue(QStringLiteral("a.doc")));
    // A place holding only spaces names no file. It stands between two real ones, so the deletion
    // below has to pass over it to reach b.doc.
    add("TXT", "FILE2", "NAME_D", TMValue(QStringLiteral("  ")));
    add("TXT", "FILE3", "NAME_D", TMValue(QStringLiteral("b.doc")));
    // Another document already uses a.doc, so attaching it here makes it shared, while b.doc
    // remains the array's own.
    AddRow(QStringLiteral("a.doc"), 6, QStringLiteral("2"), 2);

    SaveDocTextOfMasOb(array, QStringLiteral("a.doc"));
    SaveDocTextOfMasOb(array, QStringLiteral("b.doc"));
    EXPECT_EQ(Rows(), (QStringList{L("a.doc 5 1 1 +"), L("a.doc 6 2 2 +"), L("b.doc 5 1 1 -")}));
    EXPECT_TRUE(IsDocTextSharedOfMasOb(array, QStringLiteral("a.doc")));
    EXPECT_FALSE(IsDocTextSharedOfMasOb(array, QStringLiteral("b.doc")));
    // Detaches the file from the array's document: its row goes, and the row of 6/"2", now the
    // only one, loses its mark.
    DocTextKeyOfMasOb(array, QStringLiteral("a.doc"));
    EXPECT_EQ(Rows(), (QStringList{L("a.doc 6 2 2 -"), L("b.doc 5 1 1 -")}));

    // Attached again so that the deletion below meets one shared file and one of its own. Without
    // questions the shared a.doc loses only its row, while b.doc loses both row and file.
    SaveDocTextOfMasOb(array, QStringLiteral("a.doc"));
    Touch(texts + QStringLiteral("a.doc"));
    Touch(texts + QStringLiteral("b.doc"));
    DeleteDocTextsOfMasOb(array, false);
    EXPECT_EQ(Rows(), QStringList{L("a.doc 6 2 2 -")});
    EXPECT_TRUE(QFile::exists(texts + QStringLiteral("a.doc")));
    EXPECT_FALSE(QFile::exists(texts + QStringLiteral("b.doc")));

    // Without a type the array is no document: nothing is attached or detached.
    array.SetValue(QStringLiteral("DOC@TYP_D"), TMValue(0));
    SaveDocTextOfMasOb(array, QStringLiteral("c.doc"));
    DocTextKeyOfMasOb(array, QStringLiteral("a.doc"));
    // This differs from IsDocTextShared with type 0, which counts any row: for an array without a
    // type the answer is false, although 6/"2" still names a.doc.
    EXPECT_FALSE(IsDocTextSharedOfMasOb(array, QStringLiteral("a.doc")));
    EXPECT_EQ(Rows(), QStringList{L("a.doc 6 2 2 -")});
}

// ResolveDocPath gives 1 when the file is there, 0 when the path is resolved but no file exists,
// and -1 when the folder is not set or missing. Only in the last case does it leave the path as it
// was.
TEST_P(DocTextsTest, APathIsResolvedInTheFolderAndAMissingFileCreated)
{
    Touch(texts + QStringLiteral("here.doc"), "old");
    // A marker value: it shows that the path is written on success and, further down, that it is
    // not touched on -1.
    QString path = QStringLiteral("untouched");
    QString folder;
    EXPECT_EQ(ResolveDocPath(QStringLiteral("here.doc"), path, QString(), &folder), 1);
    EXPECT_EQ(path, texts + QStringLiteral("here.doc"));
    EXPECT_EQ(folder, texts);
    EXPECT_EQ(ResolveDocPath(QStringLiteral("new.doc"), path), 0);
    EXPECT_EQ(path, texts + QStringLiteral("new.doc"));
    // A full path is taken as it stands, even outside the folder. Keeping names inside is the work
    // of ResolveDocTextInside, not of this function.
    EXPECT_EQ(ResolveDocPath(outside + QStringLiteral("x.doc"), path), 0);
    EXPECT_EQ(path, outside + QStringLiteral("x.doc"));
    SetConfig("cfg_p_st", root.File(QStringLiteral("missing")));
    path = QStringLiteral("untouched");
    // The third argument names the setting to take the folder from; left empty, as in the calls
    // above, it means cfg_p_rab.
    EXPECT_EQ(ResolveDocPath(QStringLiteral("here.doc"), path, QStringLiteral("cfg_p_st")), -1);
    EXPECT_EQ(path, QStringLiteral("untouched"));
    SetConfig("cfg_p_rab", QString());
    EXPECT_EQ(ResolveDocPath(QStringLiteral("here.doc"), path, QString(), &folder), -1);
    // The folder is reset on failure, unlike the path: it still held the texts folder from the
    // first call.
    EXPECT_EQ(folder, QString());

    // An existing file is left as it is, unasked; No creates nothing; a missing folder fails.
    EXPECT_TRUE(CreateDocFileIfMissing(texts + QStringLiteral("here.doc"), true));
    QFile old(texts + QStringLiteral("here.doc"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    prompts.Answer(mrNo, QStringLiteral("Файл документа '") + texts + QStringLiteral("new.doc' не найден.\nСоздать пустой документ?"));
    EXPECT_FALSE(CreateDocFileIfMissing(texts + QStringLiteral("new.doc"), true));
    EXPECT_FALSE(QFile::exists(texts + QStringLiteral("new.doc")));
    prompts.Answer(mrYes, QStringLiteral("new.doc"));
    EXPECT_TRUE(CreateDocFileIfMissing(texts + QStringLiteral("new.doc"), true));
    EXPECT_EQ(QFileInfo(texts + QStringLiteral("new.doc")).size(), 0);
    // Without a question the file would be created at once, but the missing folder is not created
    // for it, so the call returns false.
    EXPECT_FALSE(CreateDocFileIfMissing(root.File(QStringLiteral("missing/new.doc")), false));
    EXPECT_TRUE(prompts.AllAnswered());
    // Exactly two captions: the No and the Yes above. The existing file and the call told not to
    // ask brought up no question.
    EXPECT_EQ(prompts.Captions(), (QStringList{QStringLiteral("Создание документа"), QStringLiteral("Создание документа")}));
}

// The dialog of a document's text file keeps names inside the folder of document texts only: a
// plain name, or a full path into the folder reduced to its plain name; anything else is refused.
TEST_P(DocTextsTest, ATextOfTheDialogLiesRightInTheFolderOfDocumentTexts)
{
    Touch(texts + L("есть.docx"));
    Touch(outside + L("x.docx"));
    // An ASSERT, because without the link the case of link.docx would test a merely missing file.
    ASSERT_TRUE(QFile::link(outside + L("x.docx"), texts + L("link.docx")));
    // The message repeats the name as it was passed, not the resolved path, so each case fills in
    // its own input.
    const QString refusal = L("Файл %1 лежит вне папки текстов документов");
    const struct {
        const char* what;
        QString name;
        int state;
        QString plain;
        QString error;
    } cases[] = {
        {"a plain name that is there", L("есть.docx"), 1, L("есть.docx"), {}},
        {"a plain name that is not", L("нет.docx"), 0, L("нет.docx"), {}},
        {"a full path into the folder", texts + L("есть.docx"), 1, L("есть.docx"), {}},
        {"a full path elsewhere", outside + L("x.docx"), -2, {}, refusal.arg(outside + L("x.docx"))},
        {"a full path that goes up and out", texts + L("../outside/x.docx"), -2, {}, refusal.arg(texts + L("../outside/x.docx"))},
        {"a folder part that is no full path", L("sub/a.docx"), -2, {}, refusal.arg(L("sub/a.docx"))},
        {"a link leading outside", L("link.docx"), -2, {}, refusal.arg(L("link.docx"))},
        {"a blank name", L("  "), -2, {}, L("Недопустимое имя файла текста документа: \"\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString path, plain;
        // The call returns -1, 0 or 1 in these tests, so a state still at -2 means that it raised
        // before giving a result.
        int state = -2;
        const QString error = ErrorOf([&] { state = ResolveDocTextInside(c.name, path, &plain); });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(state, c.state);
        // Path and plain name are compared only where the call returned a result. A missing file
        // counts too: state 0 still gives the path where the file would be.
        if (c.state >= 0) {
            EXPECT_EQ(plain, c.plain);
            EXPECT_EQ(path, texts + c.plain);
        }
    }
    SetConfig("cfg_p_rab", root.File(L("missing")));
    QString path;
    // A missing folder is reported by the result -1 and not raised, unlike a refused name.
    EXPECT_EQ(ResolveDocTextInside(L("есть.docx"), path), -1);
}

// Deleting the dialog's file that cannot go is told and leaves it; renaming moves every row
// of the file along, refuses a name taken, and puts the file back when the rows cannot move.
TEST_P(DocTextsTest, TheDialogsDeleteAndRenameFailAsTheyShould)
{
    ASSERT_TRUE(QDir().mkpath(texts + L("dir.docx/inner")));
    EXPECT_EQ(ErrorOf([] { DeleteDocTextFile(L("dir.docx")); }), L("Не удалось удалить файл ") + texts + L("dir.docx"));
    EXPECT_TRUE(QFileInfo(texts + L("dir.docx")).isDir());
    // A file that is not there is no error, in contrast to the folder above, which exists and
    // cannot be removed.
    EXPECT_EQ(ErrorOf([] { DeleteDocTextFile(L("none.docx")); }), QString());
    Touch(texts + L("gone.docx"));
    DeleteDocTextFile(L("gone.docx"));
    EXPECT_FALSE(QFile::exists(texts + L("gone.docx")));

    Touch(texts + L("акт.docx"), "act");
    Touch(texts + L("taken.docx"));
    AddRow(L("акт.docx"), 5, L("1"), 1);
    // The same file in another letter case and with a mark. The rename has to find this row as
    // well, although its name differs from the one passed.
    AddRow(L("АКТ.DOCX"), 6, L("2"), 2, L("+"));
    AddRow(L("other.docx"), 5, L("1"), 1);
    // The new name is given without an extension and comes back with ".docx", so callers should go
    // on with the returned name and not with the one they passed.
    EXPECT_EQ(RenameDocText(L("акт.docx"), L("акт 2")), L("акт 2.docx"));
    EXPECT_TRUE(QFile::exists(texts + L("акт 2.docx")));
    EXPECT_FALSE(QFile::exists(texts + L("акт.docx")));
    // Only the name changes: type, number, identifier and mark of each row stay. Latin letters
    // sort before Cyrillic ones, which puts other.docx first.
    EXPECT_EQ(Rows(), (QStringList{L("other.docx 5 1 1 -"), L("акт 2.docx 5 1 1 -"), L("акт 2.docx 6 2 2 +")}));
    EXPECT_EQ(ErrorOf([] { RenameDocText(L("акт 2.docx"), L("taken")); }), L("Не удалось переименовать файл"));
    EXPECT_EQ(ErrorOf([] { RenameDocText(L("нет.docx"), L("новый")); }), L("Не удалось переименовать файл"));
    // The extension is added before the name is checked, which is why the message speaks of
    // "../up.docx".
    EXPECT_EQ(ErrorOf([] { RenameDocText(L("акт 2.docx"), L("../up")); }), L("Файл ../up.docx лежит вне папки текстов документов"));

    // The trigger watches updates here, not inserts, because a rename changes existing rows and
    // adds none.
    if (IsFirebird(GetParam())) {
        db->Execute(L("CREATE EXCEPTION E_REFUSED 'refused'"));
        db->Execute(L("CREATE TRIGGER DESCRIPT_REFUSE FOR DESCRIPT BEFORE UPDATE AS BEGIN "
                      "IF (NEW.NAME_D = 'refused.docx') THEN EXCEPTION E_REFUSED; END"));
    } else {
        db->Execute(L("CREATE TRIGGER DESCRIPT_REFUSE BEFORE UPDATE ON DESCRIPT "
                      "WHEN NEW.NAME_D = 'refused.docx' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    EXPECT_TRUE(ErrorOf([] { RenameDocText(L("акт 2.docx"), L("refused")); }).contains(L("refused")));
    // The file is back under its old name and both rows still carry it, so a failed rename leaves
    // disk and table in agreement.
    EXPECT_TRUE(QFile::exists(texts + L("акт 2.docx")));
    EXPECT_FALSE(QFile::exists(texts + L("refused.docx")));
    EXPECT_EQ(Rows(), (QStringList{L("other.docx 5 1 1 -"), L("акт 2.docx 5 1 1 -"), L("акт 2.docx 6 2 2 +")}));
}

// Each test runs once per server. This covers only the tests written on DocTextsTest itself; a
// suite derived from it needs its own instantiation.
INSTANTIATE_TEST_SUITE_P(Drivers, DocTextsTest, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
