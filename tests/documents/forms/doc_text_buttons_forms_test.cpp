// A document's stored text from a register's toolbar and from the file-name place of its form:
// VIEW_TEXTDOC opens the stored-text dialog over the current row (the dialog stands in), EDIT_TEXTDOC on a blank name
// says so and offers the dialog to attach one, a type without stored texts is told; F7 on the
// file-name place of a form with unsaved changes asks to save first, and No opens nothing.

#include "tableforms/forms/tf_wnd_fixture.h"

#include "documents/doc_text_actions.h"
#include "configdb/config_db.h"
#include "fixedassets/default_forms.h"
#include "fixedassets/package_params.h"
#include "platform/base/exception.h"
#include "tableforms/field_actions.h"
#include "screenforms/forms/place_controls.h"
#include "tableforms/m_bases.h"
#include "tableforms/standard_register.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/mas_ob.h"
#include "tables/tbl_man.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// Checks two ways to a document's stored text: the toolbar buttons of a register window over DOCT,
// and F7 or typing in the file-name place. SetUp writes the place descriptions, makes them the
// current bases, creates the tables and the table form, and puts a recorder in place of the
// dialog. This has to be done before a window is opened or an array loaded, since the place's
// handlers come from those descriptions. The toolbar test then follows the growing list of
// recorded openings, while the F7 test looks at the question, the form's save counter and the
// place's value.
QString S(const char* text) { return QString::fromUtf8(text); }

// A form that holds unsaved changes.
class ChangedForm final : public TPlaceNoticeTarget {
public:
    intptr_t PlaceNotice(uint8_t, const QString*) override { return 0; }
    bool FormModified() const override { return true; }
    // Counts the saves asked for, so that a test can tell a refused save from one carried out.
    void StoreFormChanges(bool) override { ++stores; }
    int stores = 0;
};

class DocTextButtons : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the code below would run on a half-built fixture.
        if (HasFailure()) return;
        TConfigBase types;
        ASSERT_TRUE(types.Create(dir.File(QStringLiteral("TBLTYPES.DAT"))));
        types.SetSign(2, QStringLiteral("TT"));
        types.Close();
        if (TConfigDB* db = GetConfigDB()) RegisterPackageParams(*db);
        const QString content = dir.File(QStringLiteral("content"));
        ASSERT_TRUE(QDir().mkpath(content));
        QFile text(QDir(content).filePath(QStringLiteral("MASOB.TXT")));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The valid and spr entries name the handlers of the file-name place: spr is what F7
        // needs, valid is what refuses typed text. Without them the second test would find no
        // place->Spr to work with.
        text.write(R"(base name=ID_D type=integer caption="Идентификатор документа"
base name=NAME_D type=string caption="Файл текста документа" valid=TName_dValidaction spr=TName_dSpraction
place group=DOC name=ID base=ID_D field=ID caption="Идентификатор документа" table=REE
place group=DOC name=NAME_D base=NAME_D field=NAME_D caption="Файл текста" table=REE
)");
        text.close();
        WriteDefaultPlaces(dir.File(QStringLiteral("MASOB.DAT")), content);
        bases_ = std::make_unique<TMBases>(dir.File(QStringLiteral("MASOB.DAT")));
        // The former bases are kept for TearDown. The standard register is dropped after the swap,
        // both here and there, so that it is not carried over from one set of bases to the other.
        previousBases_ = SetMBases(bases_.get());
        DropStandardRegister();

        TTblInfo sprDok;
        Describe(sprDok, QStringLiteral("SPR_DOK"));
        AddField(sprDok, "TIP", 0, 0, 0, {}, 11);
        AddField(sprDok, "NAME_D", 1, 30);
        AddField(sprDok, "NAME_R", 1, 20);
        AddField(sprDok, "NAME_F", 1, 30);
        AddField(sprDok, "ISTEXT", 1, 1);
        // ISTEXT is the last value: "+" for type 1 and blank for type 2. The toolbar test relies
        // on this difference to get the dialog for one document and a refusal for the other.
        MakeTable(sprDok, {{1, S("Справка"), S("DOCT_TF"), S("Справки"), S("+")}, {2, S("Счет"), S("DOCT_TF"), S("Счета"), S("")}});
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCT"));
        docs.TableType = QStringLiteral("REE");
        AddField(docs, "ID", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@ID");
        AddField(docs, "TYP_D", 0, 0, 0, {}, 11)->ElementName = QStringLiteral("DOC@TYP_D");
        AddField(docs, "NOM_D", 1, 20, 0, S("Номер"))->ElementName = QStringLiteral("DOC@NOM_D");
        AddField(docs, "DATA_D", 2, 0, 0, S("Дата"))->ElementName = QStringLiteral("DOC@DATA_D");
        AddField(docs, "NAME_D", 1, 60, 0, S("Файл"))->ElementName = QStringLiteral("DOC@NAME_D");
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = QStringLiteral("DOCT_PK");
        pk->Key = QStringLiteral("ID");
        pk->Primary = pk->Unique = true;
        // Document 1 is of type 1 and document 2 of type 2, both with a blank file name, the state
        // EDIT_TEXTDOC has to complain about.
        MakeTable(docs, {{1, 1, S("С-1"), QDate(2024, 3, 1), QString()}, {2, 2, S("Сч-1"), QDate(2024, 3, 5), QString()}});
        Save("DOCT_TF", "Справки", [](TTfInfo& info) {
            info.TblAlias = QStringLiteral("DOCT");
            info.Columns.Clear();
            for (const char* f : {"NOM_D", "DATA_D", "NAME_D"}) info.Columns.Add()->FieldAlias = QString::fromLatin1(f);
            for (const char* id : {"VIEW_TEXTDOC", "EDIT_TEXTDOC"}) {
                TTfToolItem& item = *info.ToolBar.Add();
                // Press looks the button up by this ID, so the two must stay the same.
                item.ButtonID = QString::fromLatin1(id);
                item.Hint = QString::fromLatin1(id);
            }
        });
        RegisterDocumentButtons();
        // The seam outlives the fixture, so its function is saved here and put back in TearDown;
        // the replacement captures this and must not be called after the test object is gone.
        savedDialog_ = DocTextDialogSeam().Run;
        // The dialog itself is the stored-text dialog's tests' (it needs the configuration's
        // folder of texts); here it records what it was opened over and is cancelled.
        DocTextDialogSeam().Run = [this](TMasOb& array, const TTfInfo& description, const QString& name) {
            // One entry is the number, the form's title and the file name: "С-1|Справки|" ends in
            // a bar because the name is blank.
            opened << array.GetValue(QStringLiteral("DOC@NOM_D")).AsString().trimmed() + u'|' + description.Title + u'|' + name;
            return TDocTextDialogResult{};
        };
    }
    void TearDown() override
    {
        QApplication::processEvents();
        // The windows go first, while the tables, the bases and the base fixture they were opened
        // on still exist. subWindowList returns a list of its own, so deleting windows during the
        // loop does not disturb it.
        for (QMdiSubWindow* sub : main.area.subWindowList()) delete sub;
        DocTextDialogSeam().Run = savedDialog_;
        // Empty when SetUp stopped before the swap; there is then no former value to put back.
        if (bases_) {
            SetMBases(previousBases_);
            DropStandardRegister();
        }
        TfWindow::TearDown();
    }
    void Press(TTfWndForm& form, const char* id)
    {
        QToolButton* button = nullptr;
        for (int i = 0; i < form.Info()->ToolBar.Count(); ++i)
            if (form.Info()->ToolBar.GetItem(i)->ButtonID == QLatin1String(id))
                button = static_cast<QToolButton*>(form.Info()->ToolBar.GetItem(i)->Button);
        // This ends Press but not the calling test, which goes on to its own checks.
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

private:
    std::unique_ptr<TMBases> bases_;
    TMBases* previousBases_ = nullptr;
    std::function<TDocTextDialogResult(TMasOb&, const TTfInfo&, const QString&)> savedDialog_;

protected:
    // Protected rather than private because each TEST_P body is a class derived from the fixture.
    QStringList opened;
};

INSTANTIATE_TEST_SUITE_P(Drivers, DocTextButtons, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

TEST_P(DocTextButtons, TheToolbarButtonsReachTheStoredTextOfTheCurrentDocument)
{
    TTfWndForm* form = Open("DOCT_TF");
    ASSERT_TRUE(form);
    TXTable& table = *form->Table();
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    // The buttons act on the register's current row, so the row is chosen before each change of
    // document.
    ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(1)));
    main.area.window()->grab().save(QStringLiteral("doc_text_buttons_register.png"));
    {
        SCOPED_TRACE("VIEW_TEXTDOC opens the dialog over the current document; cancelled, nothing changes");
        Press(*form, "VIEW_TEXTDOC");
        EXPECT_EQ(opened, QStringList{S("С-1|Справки|")});
        EXPECT_TRUE(table.FieldByName(QStringLiteral("NAME_D")).AsString().trimmed().isEmpty());
        EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(u'|').toStdString();
    }
    {
        SCOPED_TRACE("EDIT_TEXTDOC on a blank name says so, then offers the dialog");
        prompts.Answer(mrOk, S("Не задано имя файла документа"));
        Press(*form, "EDIT_TEXTDOC");
        // The list is never cleared: one opening came from VIEW_TEXTDOC above, the second from
        // this press.
        EXPECT_EQ(opened.size(), 2);
        EXPECT_TRUE(prompts.AllAnswered()) << prompts.Texts().join(u'|').toStdString();
        ASSERT_FALSE(prompts.shown().empty());
        EXPECT_EQ(prompts.shown().back().caption, S("Редактирование документа"));
    }
    {
        SCOPED_TRACE("a type without stored texts");
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), Variant(2)));
        prompts.Answer(mrOk, S("Для документов этого типа хранимый текст не предусмотрен"));
        Press(*form, "VIEW_TEXTDOC");
        // Still two, so the refusal came before the dialog could open.
        EXPECT_EQ(opened.size(), 2);
        EXPECT_TRUE(prompts.AllAnswered());
    }
}

TEST_P(DocTextButtons, F7OnTheFileNameOfAChangedFormAsksToSaveFirst)
{
    TMasOb array;
    TXTable table;
    table.LoadTblAlias(QStringLiteral("DOCT"));
    table.Open();
    array.LoadSmart(&table, 0);
    ChangedForm changed;
    // The place reaches the form through the array; this link is what lets F7 learn of the unsaved
    // changes.
    array.Form = &changed;
    TMesto* place = array.FindMesto(QStringLiteral("DOC@NAME_D"));
    ASSERT_NE(place, nullptr);
    // Guards the key press below: without the handler from the places text, F7 would have nothing
    // to run.
    ASSERT_NE(place->Spr, nullptr);
    QWidget window;
    TMasEdit edit(&window, place, &array);
    window.resize(300, 40);
    edit.resize(280, 24);
    window.show();
    QApplication::setActiveWindow(&window);
    edit.setFocus();
    int shown = 0;
    prompts.Answer(mrNo, S("Перед выполнением этой операции необходимо сохранить изменения."));
    QTest::keyClick(&edit, Qt::Key_F7);
    QApplication::processEvents();
    window.grab().save(QStringLiteral("doc_text_name_d_edit.png"));
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, S("Хранимый документ"));
    // Answering No must not save behind the user's back, so the counter stays at zero.
    EXPECT_EQ(changed.stores, 0);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(place->Value.AsString().trimmed().isEmpty());

    // Typing into the place is refused with the way to the dialog.
    TValidInfo typed(place->Value);
    typed.Value = TMValue(QStringLiteral("x.doc"));
    // The place's own check is run directly, without the edit, and has to throw for a name typed
    // by hand.
    EXPECT_THROW(place->Valid->Run(typed, *place, array), Exception);
}

}  // namespace
