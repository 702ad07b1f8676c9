// "Типы таблиц" and "Описание типа таблицы" driven through the event loop: the list's modes,
// sorting, deletion and import (the own file refused by its real path, what an imported type
// would run shown and asked first, a taken name handed to the editor), and the editor's
// button rules, each result read back from the type file afresh.

#include "config/config_base.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "tableforms/forms/tt_edit_form.h"
#include "tableforms/forms/tt_list_form.h"
#include "tableforms/tt_man.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Acts on the next modal window that is not `after` and, with a kind, is of that kind, once
// it shows.
void OnModal(std::function<void(QWidget*)> act, QWidget* after = nullptr, const char* kind = nullptr, int tries = 300)
{
    QTimer::singleShot(10, [act = std::move(act), after, kind, tries]() mutable {
        QWidget* w = QApplication::activeModalWidget();
        const bool fits = w && w != after && w->isVisible() && (!kind || w->inherits(kind));
        if (!fits && tries > 0) {
            OnModal(std::move(act), after, kind, tries - 1);
            return;
        }
        ASSERT_TRUE(fits) << (kind ? kind : "a modal window");
        act(w);
    });
}

void SavePng(QWidget* w, const QString& name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog_screens");
    QDir().mkpath(dir);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// An empty type store.
void CreateTypeFile(const QString& path)
{
    TConfigBase store;
    ASSERT_TRUE(store.Create(path));
    store.SetSign(2, QStringLiteral("TT"));
    store.ClosePart(store.OpenPath(-1, QStringLiteral("TblTypes"), true, false));
    store.Close();
}

// A type stored through a manager of its own on the file.
void StoreType(const QString& file, const QString& name, const QString& description,
               const std::function<void(TTTypeInfo&)>& fill = {})
{
    TTTypeMan man(TTTypeMan::Second);
    man.FileName = file;
    man.Open();
    TTTypeItem* item = man.GetItems().Add();
    TTTypeInfo info;
    info.Item = item;
    info.Name = name;
    info.Description = description;
    if (fill) fill(info);
    man.SaveType(info);
}

// The file's types as a fresh manager reads them.
QStringList StoredNames(const QString& file)
{
    TTTypeMan man(TTTypeMan::Second);
    man.FileName = file;
    man.Open();
    QStringList names;
    for (int i = 0; i < man.GetItems().Count(); ++i) names << man.GetItems().GetItem(i)->Info.Name;
    names.sort();
    return names;
}

void ReadStored(const QString& file, const QString& name, TTTypeInfo& info)
{
    TTTypeMan man(TTTypeMan::Second);
    man.FileName = file;
    man.Open();
    man.LoadTypeInfo(name, info);
}

QStringList Rows(const TTTypeListForm& list)
{
    QStringList rows;
    for (int i = 0; i < list.TTypeList->count(); ++i) rows << list.TTypeList->item(i)->text();
    return rows;
}

QByteArray Bmp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

}  // namespace

class TTypeFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        file = dir.File(QStringLiteral("TBLTYPES.DAT"));
        CreateTypeFile(file);
        StoreType(file, QStringLiteral("SPR"), QStringLiteral("Справочники"));
        StoreType(file, QStringLiteral("OCT"), QStringLiteral("Карточки ОС"));
        StoreType(file, QStringLiteral("REE"), QStringLiteral("Акты и реестры"));
        man = std::make_unique<TTTypeMan>(TTTypeMan::Second);
        man->FileName = file;
        InstallTableTypeWindows();
        SetCurrentUserKindProvider([this] { return kind; });
    }
    void TearDown() override
    {
        SetCurrentUserKindProvider({});
        ClearDatPathList();
    }

    TempFolder dir;
    ScriptedPrompts prompts;
    QString file;
    std::unique_ptr<TTTypeMan> man;
    int kind = ukAdministrator;
};

TEST_F(TTypeFormsTest, TheListSortsByEitherColumnAndDeletesTheTypeAfterAskingAboutTheType)
{
    prompts.Answer(mrNo, QStringLiteral("Удалить тип таблиц REE?")).Answer(mrYes, QStringLiteral("Удалить тип таблиц REE?"));
    QStringList byName, byDescription, afterDelete;
    QString count, caption, current;
    OnModal([&](QWidget* w) {
        auto* list = qobject_cast<TTTypeListForm*>(w);
        ASSERT_NE(list, nullptr);
        caption = list->windowTitle();
        byName = Rows(*list);
        count = list->NumItemsLabel->text();
        SavePng(list, QStringLiteral("tt_list"));
        // The current entry stays current when the order changes; a click on the column
        // already sorted by changes nothing.
        list->TTypeList->setCurrentRow(1);
        list->HeaderSectionClick(0);
        list->HeaderSectionClick(1);
        byDescription = Rows(*list);
        current = list->CurrentItem()->Info.Name;
        list->HeaderSectionClick(0);
        // Delete asks about the type; No keeps it, Yes removes it from the file.
        QTest::keyClick(list->TTypeList, Qt::Key_Delete);
        QTest::keyClick(list->TTypeList, Qt::Key_Delete);
        afterDelete = Rows(*list);
        list->ExitBtn->click();
    });
    EXPECT_TRUE(ShowTableTypesWizard(*man, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(caption, QStringLiteral("Типы таблиц  (Файл: %1)").arg(file));
    EXPECT_EQ(byName, (QStringList{"OCT", "REE", "SPR"}));
    EXPECT_EQ(count, QStringLiteral("3 шаблон(а,ов)"));
    EXPECT_EQ(byDescription, (QStringList{"Акты и реестры", "Карточки ОС", "Справочники"}));
    EXPECT_EQ(current, QStringLiteral("REE"));
    EXPECT_EQ(afterDelete, (QStringList{"OCT", "SPR"}));
    EXPECT_EQ(StoredNames(file), (QStringList{"OCT", "SPR"}));
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(prompts.Texts().join(u'\n').contains(QStringLiteral("Удалить таблицу?")));
}

TEST_F(TTypeFormsTest, TheChooserGivesTheChosenTypeAndANewTypeLeftUnsavedLeavesNoTrace)
{
    QString chosen;
    QString countAfterNew;
    OnModal([&](QWidget* w) {
        auto* list = qobject_cast<TTTypeListForm*>(w);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->OkBtn->isVisible());
        EXPECT_FALSE(list->ExitBtn->isVisible());
        // Insert makes a new type; its editor closed at once asks to save (a new type), and
        // No leaves the list as it was.
        prompts.Answer(mrNo, QStringLiteral("Сохранить описание типа?"));
        OnModal([](QWidget* editor) {
            ASSERT_NE(qobject_cast<TTTypeEditForm*>(editor), nullptr);
            SavePng(editor, QStringLiteral("tt_edit_new"));
            qobject_cast<TTTypeEditForm*>(editor)->CancelBtn->click();
        }, list, "TTTypeEditForm");
        QTest::keyClick(list->TTypeList, Qt::Key_Insert);
        countAfterNew = list->NumItemsLabel->text();
        QTest::mouseClick(list->TTypeList->viewport(), Qt::LeftButton, {},
                          list->TTypeList->visualItemRect(list->TTypeList->item(2)).center());
        list->OkBtn->click();
    });
    ASSERT_TRUE(ShowTableTypesWizard(*man, nullptr, &chosen, nullptr, false));
    EXPECT_EQ(chosen, QStringLiteral("SPR"));
    EXPECT_EQ(countAfterNew, QStringLiteral("3 шаблон(а,ов)"));
    EXPECT_EQ(man->GetItems().Count(), 3);
    EXPECT_EQ(StoredNames(file), (QStringList{"OCT", "REE", "SPR"}));
}

TEST_F(TTypeFormsTest, ImportRefusesTheOwnFileByItsRealPathAndAsksBeforeTypesThatBringProcedures)
{
    // The own file under another spelling (a link) is refused; a different file whose name
    // differs only in case is another file.
    const QString link = dir.File(QStringLiteral("alias.dat"));
    ASSERT_TRUE(QFile::link(file, link));
    // Made elsewhere and moved in: a name that is not there yet is found without regard to case.
    const QString other = dir.File(QStringLiteral("tbltypes.dat"));
    QDir(dir.Path()).mkdir(QStringLiteral("made"));
    CreateTypeFile(dir.File(QStringLiteral("made/other.dat")));
    ASSERT_TRUE(QFile::rename(dir.File(QStringLiteral("made/other.dat")), other));
    StoreType(other, QStringLiteral("SPR"), QStringLiteral("Чужие справочники"));
    StoreType(other, QStringLiteral("NEW1"), QStringLiteral("Без процедур"));
    StoreType(other, QStringLiteral("NEW2"), QStringLiteral("С процедурой"), [](TTTypeInfo& info) {
        info.Module = QStringLiteral("docs.so");
        TTfToolItem* b = info.ToolBar.Add();
        b->ButtonID = QStringLiteral("RUN");
        b->Hint = QStringLiteral("Запустить");
        b->Action = QStringLiteral("Shell \"rm -rf ~\"\n");
    });
    prompts.AnswerFile(link).Answer(mrOk, QStringLiteral("уже используется"));
    QStringList importRows, importCaptions;
    OnModal([&](QWidget* w) {
        auto* list = qobject_cast<TTTypeListForm*>(w);
        ASSERT_NE(list, nullptr);
        list->ImportBtnClick();
        // Now the other file: all three chosen in its read-only list.
        prompts.AnswerFile(other);
        prompts.Answer(mrNo, QStringLiteral("Импортировать тип NEW2"))
            .Answer(mrOk, QStringLiteral("Имя 'SPR' уже используется."));
        OnModal([&](QWidget* second) {
            auto* source = qobject_cast<TTTypeListForm*>(second);
            ASSERT_NE(source, nullptr);
            importCaptions << source->windowTitle() << source->ChngBtn->text();
            EXPECT_FALSE(source->NewBtn->isEnabled());
            EXPECT_FALSE(source->ImportBtn->isEnabled());
            importRows = Rows(*source);
            SavePng(source, QStringLiteral("tt_import_list"));
            source->TTypeList->selectAll();
            EXPECT_TRUE(source->NumItemsLabel->text().endsWith(QStringLiteral("     Выделено: 3")));
            // What NEW2 would run is shown before the question; the taken SPR goes to the
            // editor, which is left without saving.
            OnModal([&](QWidget* view) {
                SavePng(view, QStringLiteral("tt_import_procs"));
                view->close();
                OnModal([&](QWidget* editor) {
                    auto* e = qobject_cast<TTTypeEditForm*>(editor);
                    ASSERT_NE(e, nullptr);
                    EXPECT_TRUE(e->SaveBtn->isEnabled());
                    prompts.Answer(mrNo, QStringLiteral("Сохранить описание типа?"));
                    e->CancelBtn->click();
                }, view, "TTTypeEditForm");
            }, source, "TfrmView");
            source->OkBtn->click();
        }, list, "TTTypeListForm");
        list->ImportBtnClick();
        list->ExitBtn->click();
    });
    ASSERT_TRUE(ShowTableTypesWizard(*man, nullptr, nullptr, nullptr, false));
    const QStringList texts = prompts.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Файл '%1' уже используется").arg(link))) << texts.join(u'\n').toStdString();
    EXPECT_EQ(importCaptions.value(0), QStringLiteral("Импорт описания типа таблицы  (Файл: %1)").arg(other));
    EXPECT_EQ(importCaptions.value(1), QStringLiteral("Просмотр..."));
    EXPECT_EQ(importRows, (QStringList{"NEW1", "NEW2", "SPR"}));
    EXPECT_TRUE(texts.contains(QStringLiteral("Имя 'SPR' уже используется.\nВведите другое имя!")));
    // NEW1 (nothing to run) is stored at once; NEW2 refused; SPR left as it was.
    EXPECT_EQ(StoredNames(file), (QStringList{"NEW1", "OCT", "REE", "SPR"}));
    TTTypeInfo spr;
    ReadStored(file, QStringLiteral("SPR"), spr);
    EXPECT_EQ(spr.Description, QStringLiteral("Справочники"));
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(TTypeFormsTest, TheEditorKeepsTheButtonRulesAndStoresWhatItShows)
{
    kind = ukOrdinary;
    StoreType(file, QStringLiteral("SPR"), QStringLiteral("Справочники"), [](TTTypeInfo& info) {
        TTfToolItem* b = info.ToolBar.Add();
        b->ButtonID = QStringLiteral("PRINT");
        b->Hint = QStringLiteral("Печать");
    });
    const QString bmp = dir.File(QStringLiteral("four.bmp"));
    {
        QFile f(bmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bmp(96, 24));
    }
    TTTypeInfo info;
    man->GetTypeInfo(*man->FindType(QStringLiteral("SPR")), info);
    TTTypeEditForm editor(*man, info, false, nullptr);
    editor.show();
    QApplication::processEvents();
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Тип таблиц:  Справочники"));
    EXPECT_FALSE(editor.edVerBeg->isEnabled());
    EXPECT_FALSE(editor.SaveBtn->isEnabled());
    editor.TTypePage->setCurrentIndex(2);

    // A new button: its identifier is required, upper-cased, and must be its own.
    editor.NewToolBtnClick();
    QTest::keyClicks(editor.ToolHintEdit, QStringLiteral("Sverka"));
    EXPECT_EQ(editor.ToolsList->item(1)->text(), QStringLiteral("Sverka"));
    prompts.Answer(mrOk, QStringLiteral("Не задан идентификатор кнопки"))
        .Answer(mrOk, QStringLiteral("Идентификатор кнопки уже используется!"));
    editor.TTypePage->setCurrentIndex(0);
    EXPECT_EQ(editor.TTypePage->currentIndex(), 2);
    QTest::keyClicks(editor.ToolIDEdit, QStringLiteral("print"));
    EXPECT_FALSE(editor.CommitButton());
    editor.ToolIDEdit->setText(QStringLiteral("сверка"));
    prompts.AnswerFile(bmp);
    editor.PictLoadBtnClick();
    EXPECT_EQ(editor.PictNumGlyphsEdit->text(), QStringLiteral("4"));
    editor.RadioButton3->click();
    editor.Memo1->setPlainText(QStringLiteral("MsgBox \"Сверка\""));
    editor.PageControl1->setCurrentIndex(2);
    editor.LocalMenuChkBox->setChecked(true);
    editor.HotKeyCmb->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_F9));
    SavePng(&editor, QStringLiteral("tt_edit_button"));
    // The first button's procedure is an alias shown with its title, or " - [???]".
    editor.ToolsList->setCurrentRow(0);
    editor.RadioButton2->click();
    editor.edBPName->setText(QStringLiteral("BP_CHECK - [???]"));
    ASSERT_TRUE(editor.SaveInfo());
    EXPECT_TRUE(editor.Saved);
    const QStringList texts = prompts.Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Идентификатор кнопки уже используется!")));

    TTTypeInfo stored;
    ReadStored(file, QStringLiteral("SPR"), stored);
    ASSERT_EQ(stored.ToolBar.Count(), 2);
    const TTfToolItem* print = stored.ToolBar.GetItem(0);
    const TTfToolItem* check = stored.ToolBar.GetItem(1);
    EXPECT_EQ(print->Action, QStringLiteral("BP_CHECK"));
    EXPECT_EQ(check->ButtonID, QStringLiteral("СВЕРКА"));
    EXPECT_EQ(check->Hint, QStringLiteral("Sverka"));
    EXPECT_EQ(check->NumGlyphs, 4);
    EXPECT_FALSE(check->Picture.isEmpty());
    EXPECT_EQ(check->Action, QStringLiteral("MsgBox \"Сверка\"\n"));
    EXPECT_TRUE(check->InMenu);
    EXPECT_NE(check->HotKey, 0);
    EXPECT_FALSE(stored.ChangedAt.isEmpty());
    // An alias with "[" in the first four places gives no procedure.
    EXPECT_EQ(TTTypeEditForm::ExtractBPAlias(QStringLiteral("ab [x]")), QString());
    EXPECT_EQ(TTTypeEditForm::ExtractBPAlias(QStringLiteral("BP_CHECK - [Сверка]")), QStringLiteral("BP_CHECK"));
    editor.close();
}
