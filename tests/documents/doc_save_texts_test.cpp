// The text files of a document's screen form kept in step with its stores, and removed when
// the form's changes are dropped: the registrations always, the files only when the user agrees.

#include "doc_texts_fixture.h"

#include "tableforms/places_fixture.h"
#include "documents/doc_save_info.h"
#include "support/scripted_prompts.h"
#include "tableforms/mas_ob.h"

#include <QFileInfo>

#include <memory>

namespace {

class DocSaveTexts : public DocTextsTest {
protected:
    // The document 5/"1" with id 1 and one text place remembered with `remembered`.
    void MakeDocument(const QString& number, const QString& current, const QString& remembered)
    {
        array = std::make_unique<TMasOb>();
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("TYP_D"), TMValue(5)));
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("NOM_D"), TMValue(number)));
        array->AddMesto(MakePlace(QStringLiteral("DOC"), QStringLiteral("ID"), TMValue(1)));
        text = MakePlace(QStringLiteral("TXT"), QStringLiteral("NAME_D"), TMValue(current));
        array->AddMesto(text);
        info = std::make_unique<TDokSaveInfo>(nullptr);
        info->TextNumber = QStringLiteral("1");
        info->Texts.push_back(std::make_unique<TDokSaveInfo::TMTxt>(text, remembered));
    }
    std::unique_ptr<TMasOb> array;
    std::unique_ptr<TDokSaveInfo> info;
    TMesto* text = nullptr;
};

// Dropping the changes of a form that attached a file: its registration goes; the file goes
// only after Yes.
TEST_P(DocSaveTexts, AFileAttachedMeanwhileLosesItsRowAndIsDeletedOnlyWhenTheUserAgrees)
{
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
        Touch(texts + QStringLiteral("new.doc"));
        AddRow(QStringLiteral("new.doc"), 5, QStringLiteral("1"), 1);
        ScriptedPrompts prompts;
        prompts.Answer(answer, QStringLiteral("Удалить файлы, присоединенные к документу после открытия формы?"));
        MakeDocument(QStringLiteral("1"), QStringLiteral("new.doc"), QString());
        info->SyncTexts(false, *array);
        EXPECT_TRUE(prompts.AllAnswered());
        EXPECT_EQ(Rows(), QStringList());
        EXPECT_EQ(QFileInfo::exists(texts + QStringLiteral("new.doc")), answer == mrNo);
    }
}

TEST_P(DocSaveTexts, AStoreDeletesAReplacedFileAndMovesTheRowsOfARenumberedDocument)
{
    ScriptedPrompts prompts;
    // The file name changed, the number stayed: the old file goes, nothing is registered anew.
    Touch(texts + QStringLiteral("old.doc"));
    AddRow(QStringLiteral("old.doc"), 5, QStringLiteral("1"), 1);
    MakeDocument(QStringLiteral("1"), QStringLiteral("other.doc"), QStringLiteral("old.doc"));
    info->SyncTexts(true, *array);
    EXPECT_FALSE(QFileInfo::exists(texts + QStringLiteral("old.doc")));
    EXPECT_EQ(Rows(), QStringList());
    EXPECT_EQ(info->Texts[0]->Text, QStringLiteral("other.doc"));

    // Renumbered with the file unchanged: its rows move to the new number.
    db->Execute(QStringLiteral("DELETE FROM DESCRIPT"));
    Touch(texts + QStringLiteral("kept.doc"));
    AddRow(QStringLiteral("kept.doc"), 5, QStringLiteral("1"), 1);
    MakeDocument(QStringLiteral("2"), QStringLiteral("kept.doc"), QStringLiteral("kept.doc"));
    info->SyncTexts(true, *array);
    EXPECT_TRUE(QFileInfo::exists(texts + QStringLiteral("kept.doc")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("kept.doc 5 2 1 -")});
    EXPECT_EQ(info->TextNumber, QStringLiteral("2"));
    EXPECT_TRUE(prompts.AllAnswered());
}

INSTANTIATE_TEST_SUITE_P(Drivers, DocSaveTexts, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         ConfigDBDriverName);

}  // namespace
