// "Экспорт в DBF" from a table-form window's tool button, on each server: the name checks of a
// file to create, the switch to an existing file with its fields mapped by name at once, the
// questions before a file is replaced or emptied, a folder that cannot be written, and the
// closing message with the counts.

#include "platform/base/cp1251.h"
#include "platform/office/dbf_writer.h"
#include "support/month_verbs.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tf_export_dbf_form.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tables/forms/field_map_view.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <shapefil.h>

namespace {

class TfExportDbf : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        InstallTfExportDbf();
        form = Open();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override
    {
        TfWndServices().ExportTableToDBF = {};
        TfWindow::TearDown();
    }
    // Clicks the window's tool button and runs `act` on the dialog once it is up.
    void RunDialog(const std::function<void(TfrmExp*)>& act)
    {
        auto done = WhenModalWindow([](QWidget* w) { return w->objectName() == "frmExp"; },
                                    [act](QWidget* w) { act(static_cast<TfrmExp*>(w)); });
        QToolButton* button = Button(*form, "ExportToDBF");
        ASSERT_NE(button, nullptr);
        form->ToolPanel()->setVisible(true);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(*done) << "the dialog did not come up";
    }
    // Types the name into the edit and leaves it as a user does, by Tab.
    static void Leave(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        TypeInto(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static QStringList Names(const QString& path)
    {
        DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
        if (!h) return {"cannot open"};
        QStringList rows;
        for (int r = 0; r < DBFGetRecordCount(h); ++r)
            rows << FromCp1251(QByteArray(DBFReadStringAttribute(h, r, 1))).trimmed();
        DBFClose(h);
        return rows;
    }

    TTfWndForm* form = nullptr;
    TempFolder folder;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfExportDbf, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird), XTableDriverName);

TEST_P(TfExportDbf, TheNameToCreateIsCheckedAndTheRowsGoToANewFile)
{
    const QString path = folder.File("cards.dbf");
    size_t from = 0;
    RunDialog([&](TfrmExp* d) {
        EXPECT_EQ(d->windowTitle(), "Экспорт в DBF");
        EXPECT_TRUE(d->rbCreate->isChecked());
        EXPECT_EQ(d->rbCreate->text(), "Будет создана");
        EXPECT_EQ(d->rbExisting->text(), "Уже существует");
        EXPECT_EQ(d->deTable->text(), "CARDS.dbf");
        EXPECT_FALSE(d->FieldsPage->isVisible());
        d->grab().save("tf_export_dbf_create.png");

        struct Case {
            const char* typed;
            const char* message;  // on Enter; null: accepted
        } cases[] = {{"bad|name.dbf", "Неправильное имя файла!"}, {"cards.txt", "Расширение файла должно быть .DBF!"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            from = prompts.shown().size();
            prompts.Answer(mrOk, QString::fromUtf8(c.message));
            d->deTable->setFocus();
            EnterInto(d->deTable, folder.File(QString::fromUtf8(c.typed)));
            EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Warning, QString::fromUtf8(c.message)));
            EXPECT_FALSE(d->OkBtn->isEnabled());
            EXPECT_EQ(d->deTable->text(), folder.File(QString::fromUtf8(c.typed)));  // Enter does not set it back
        }
        // Leaving the edit with a wrong extension brings the last accepted name back.
        Leave(d->deTable, folder.File("cards"));
        EXPECT_TRUE(d->OkBtn->isEnabled());
        Leave(d->deTable, folder.File("cards.txt"));
        EXPECT_EQ(d->deTable->text(), folder.File("cards"));
        EXPECT_TRUE(d->OkBtn->isEnabled());
        from = prompts.shown().size();
        prompts.Answer(mrOk, "Экспорт завершён");
        // Without an extension the name takes ".dbf" at the run.
        Press(d, "OkBtn");
    });
    EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Information, "Экспорт завершён успешно!"));
    EXPECT_EQ(Names(path), QStringList({"Станок", "Здание", "Авто"}));

    // The file exists now: replacing it is asked, and Cancel leaves the dialog open and the
    // file as it was; OK replaces it.
    RunDialog([&](TfrmExp* d) {
        Leave(d->deTable, path);
        prompts.Answer(mrCancel, "Заменить существующий файл?");
        Press(d, "OkBtn");
        EXPECT_TRUE(d->isVisible());
        prompts.Answer(mrOk, "Заменить существующий файл?").Answer(mrOk, "Экспорт завершён");
        from = prompts.shown().size();
        Press(d, "OkBtn");
    });
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Information, "Экспорт завершён успешно!"));
    EXPECT_EQ(Names(path), QStringList({"Станок", "Здание", "Авто"}));

    // A folder that cannot be written: the error, and the dialog stays for another name.
    RunDialog([&](TfrmExp* d) {
        Leave(d->deTable, "/proc/cards.dbf");
        from = prompts.shown().size();
        prompts.Answer(mrOk, "Не удалось записать файл");
        Press(d, "OkBtn");
        EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Error, "Не удалось записать файл /proc/cards.dbf"));
        EXPECT_TRUE(d->isVisible());
        Press(d, "CancelBtn");
    });
}

TEST_P(TfExportDbf, AnExistingFileIsMappedByNameAndEmptiedAfterTheQuestion)
{
    // An existing file with two of the table's names, one other and a row of its own.
    const QString path = folder.File("old.dbf");
    {
        TDbfOut make = TDbfOut::Create(path, {{"ID", 'N', 5, 0}, {"naim", 'C', 4, 0}, {"OTHER", 'C', 5, 0}});
        std::vector<TDbfOut::TPutResult> put;
        ASSERT_TRUE(make.Add({9, QString("Было"), QString("x")}, put));
        make.Commit();
    }
    size_t from = 0;
    RunDialog([&](TfrmExp* d) {
        // No such file: the message on Enter, and nothing to run.
        d->rbExisting->click();
        EXPECT_TRUE(d->FieldsPage->isVisible());
        EXPECT_EQ(d->FieldsPage->tabText(0), "Соответствие полей");
        from = prompts.shown().size();
        prompts.Answer(mrOk, "Нет такого файла!");
        d->feTable->setFocus();
        EnterInto(d->feTable, folder.File("none.dbf"));
        EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Warning, "Нет такого файла!"));
        EXPECT_FALSE(d->OkBtn->isEnabled());

        // Back to a new file named as the existing one; switching again loads its fields at once.
        d->rbCreate->click();
        Leave(d->deTable, path);
        d->rbExisting->click();
        EXPECT_EQ(d->feTable->text(), path);
        const TFieldMap& map = d->FieldMap->Map();
        EXPECT_EQ(map.Dest(), QStringList({"ID", "naim", "OTHER"}));
        EXPECT_EQ(map.SourceOf(0), map.Source().indexOf(QRegularExpression("^ID$", QRegularExpression::CaseInsensitiveOption)));
        EXPECT_GE(map.SourceOf(1), 0);
        EXPECT_EQ(map.SourceOf(2), -1);
        EXPECT_EQ(d->FieldMap->DstStatusBar->currentMessage(), "Полей: 3   Отмечено: 2");
        EXPECT_EQ(d->FieldMap->SrcStatusBar->currentMessage(), "Полей: 6   Отмечено: 2");
        EXPECT_TRUE(d->OkBtn->isEnabled());
        d->grab().save("tf_export_dbf_existing.png");

        // Unmapping every field leaves nothing to run.
        d->FieldMap->DstFieldsList->setFocus();
        for (int row : {0, 1}) {
            d->FieldMap->DstFieldsList->setCurrentIndex(d->FieldMap->DstFieldsList->model()->index(row, 0));
            QTest::keyClick(d->FieldMap->DstFieldsList, Qt::Key_Delete);
        }
        EXPECT_FALSE(d->OkBtn->isEnabled());
        d->FieldMap->DstFieldsList->setCurrentIndex(d->FieldMap->DstFieldsList->model()->index(0, 0));
        d->FieldMap->SrcFieldsList->setFocus();
        d->FieldMap->SrcFieldsList->setCurrentIndex(d->FieldMap->SrcFieldsList->model()->index(0, 0));  // ID
        QTest::keyClick(d->FieldMap->SrcFieldsList, Qt::Key_Return);
        d->FieldMap->DstFieldsList->setCurrentIndex(d->FieldMap->DstFieldsList->model()->index(1, 0));
        d->FieldMap->SrcFieldsList->setCurrentIndex(d->FieldMap->SrcFieldsList->model()->index(1, 0));  // NAIM
        QTest::keyClick(d->FieldMap->SrcFieldsList, Qt::Key_Return);
        EXPECT_TRUE(d->OkBtn->isEnabled());

        prompts.Answer(mrYes, "Удалить данные из заполняемой таблицы?").Answer(mrOk, "Экспорт завершён");
        from = prompts.shown().size();
        Press(d, "OkBtn");
    });
    EXPECT_TRUE(prompts.AllAnswered());
    // "Станок" and "Здание" are cut to four letters; the old row is gone.
    EXPECT_TRUE(LastMessageIs(prompts, from, TMsgKind::Information,
                              "Экспорт завершён: перенесено 3 записей, пропущено 0, изменено при преобразовании 2"));
    ASSERT_FALSE(prompts.protocolViews.empty());
    EXPECT_EQ(prompts.protocolViews.back().Caption, "Экспорт в DBF");
    EXPECT_EQ(prompts.protocolViews.back().Lines,
              QStringList({"Запись 1: значение поля naim укорочено до 4 символов",
                           "Запись 2: значение поля naim укорочено до 4 символов"}));
    EXPECT_EQ(Names(path), QStringList({"Стан", "Здан", "Авто"}));
}

}  // namespace
