// "Файл..." of the table-form window, driven through the event loop on each server: offered
// only over a table with a file field, loading a file through the open dialog and saving it
// back through the save dialog.

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "tableforms/forms/tf_file_dialogs.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_wnd_fixture.h"
#include "tableforms/tf_files.h"
#include "tables/xtable.h"
#include "tables/xtable_file_rows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TfFileWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        TTblInfo docs;
        Describe(docs, QStringLiteral("DOCS"));
        AddField(docs, "ID", 0, 0, 0, {}, 11);
        AddField(docs, "NAIM", 1, 20);
        AddField(docs, "SUMMA", 0, 12, 2);
        AddField(docs, "PIC", 4, 0, 0, "Рисунок", 134)->ElementName = "DOC@XFILE";
        TTblIndex* pk = docs.Indexes.Add();
        pk->Name = "DOCS_PK";
        pk->Key = "ID";
        pk->Primary = pk->Unique = true;
        MakeTable(docs, {{1, "Договор", 1.0, QVariant()}});
        Save("OC_DOCS", "Документы", [](TTfInfo& info) { info.TblAlias = "DOCS"; });
        InstallTfFileCommands();
    }
    void TearDown() override
    {
        FileDialogs() = {};
        SetXTableFileRows(nullptr);
        TfWindow::TearDown();
    }
    // Answers the next file dialog with `path`, put into its name box and accepted with its button.
    void AnswerFileDialog(const QString& path)
    {
        auto answer = std::make_shared<std::function<void()>>();
        *answer = [this, path, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(20, *answer);
                return;
            }
            dialogs << dialog->windowTitle();
            if (const char* dir = std::getenv("DBGRID_PNG")) dialog->grab().save(QString::fromLocal8Bit(dir) + "/file_dialog.png");
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // QTest types ASCII only; the Cyrillic path goes into Qt's own name box whole.
            name->setText(path);
            auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(box, nullptr);
            QPushButton* accept = box->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                                           : QDialogButtonBox::Save);
            ASSERT_NE(accept, nullptr);
            ASSERT_TRUE(accept->isEnabled());
            QTest::mouseClick(accept, Qt::LeftButton);
        };
        QTimer::singleShot(20, *answer);
    }

    TempFolder files;
    QStringList dialogs;
};

INSTANTIATE_TEST_SUITE_P(Drivers, TfFileWindow, ::testing::Values(TestDriver::Sqlite, TestDriver::Firebird),
                         XTableDriverName);

}  // namespace

TEST_P(TfFileWindow, TheFileCommandLoadsAFileAndSavesItBackThroughTheDialogs)
{
    // The cards have no file field: no command.
    TTfWndForm* cards = Open();
    ASSERT_NE(cards, nullptr);
    EXPECT_FALSE(cards->PopupAction("miBLOBFileClick")->isVisible());

    TTfWndForm* form = Open("OC_DOCS");
    ASSERT_NE(form, nullptr);
    QAction* command = form->PopupAction("miBLOBFileClick");
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isVisible());
    EXPECT_EQ(command->text(), "Файл...");
    EXPECT_TRUE(command->isEnabled());
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();

    const QString source = files.File("договор.txt");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30000, 'd'));
    }
    prompts.AnswerChoice(2, "");  // "Загрузить файл в БД"
    AnswerFileDialog(source);
    QTest::keyClick(&form->Grid(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(prompts.AllAnswered());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.shown().back().caption, "Файл");
    EXPECT_EQ(prompts.shown().back().text,
              "\nОткрыть файл\nВыгрузить файл на диск\nЗагрузить файл в БД\nУдалить файл");
    {
        TQuery q;
        q.DatabaseName = "XTEST";
        q.SQL << "SELECT PIC FROM DOCS WHERE ID = 1";
        q.Open();
        // The name in the Windows code page the stored files use, a zero byte, the bytes.
        const QByteArray stored = q.Fields()[0].Value().toByteArray();
        EXPECT_EQ(stored.left(12), QByteArray("\xe4\xee\xe3\xee\xe2\xee\xf0.txt", 11) + QByteArray(1, '\0'));
        EXPECT_EQ(stored.mid(12), QByteArray(30000, 'd'));
    }

    const QString target = QDir(files.Path()).filePath("копия.txt");
    prompts.AnswerChoice(1, "");  // "Выгрузить файл на диск"
    AnswerFileDialog(target);
    QApplication::setActiveWindow(&main.area);
    form->Grid().setFocus();
    QTest::keyClick(&form->Grid(), Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(prompts.AllAnswered());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray(30000, 'd'));
    EXPECT_EQ(dialogs.size(), 2);
}
