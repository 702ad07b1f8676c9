/*
 * Checks what the user sees of the application as a whole: the box for an escaped error, the main
 * window title, and the Russian wording of Qt's standard dialogs and of file sizes. Message boxes
 * are answered by ScriptedPrompts, which also records them for comparison. The title, the main
 * window texts and the translators belong to the whole process, so the tests that change them put
 * them back at the end. With TRAMIN_UI_PNG set, pictures of some dialogs are saved to that folder.
 */
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/forms/qt_translation.h"
#include "fixedassets/forms/main_form.h"
#include "fixedassets/main_window_texts.h"
#include "platform/base/exception.h"
#include "platform/ui/application.h"
#include "support/scripted_prompts.h"

#include "support/temp_folder.h"

#include <QApplication>
#include <QDateTime>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

TEST(ApplicationErrors, EveryEscapedErrorIsShownInTheErrorBoxAndAbortStaysSilent)
{
    struct Case {
        std::function<bool()> deliver;
        QString shown;  // empty: nothing is shown
    };
    // Exceptions with a message show it as it is. Thrown values of other types, even a QString
    // with a readable text, give the general unknown-error message, and EAbort ends the action
    // without a box.
    const Case cases[] = {
        {[]() -> bool { throw Exception(QStringLiteral("Нет описания таблицы")); },
         QStringLiteral("Нет описания таблицы")},
        {[]() -> bool { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {[]() -> bool { throw 42; }, CommonMessage(CommonText::UnknownError)},
        {[]() -> bool { throw QStringLiteral("текст"); }, CommonMessage(CommonText::UnknownError)},
        {[]() -> bool { throw EAbort(); }, QString()},
    };
    for (const Case& c : cases) {
        // Fresh prompts for each case, so that shown() holds the boxes of this case alone. An
        // answer is queued only where a box is expected.
        ScriptedPrompts prompts;
        if (!c.shown.isEmpty()) prompts.Answer(mrOk, c.shown);
        EXPECT_FALSE(TApplication::Guarded(c.deliver));
        // Has to be an ASSERT: the checks below index the first box.
        ASSERT_EQ(prompts.shown().size(), c.shown.isEmpty() ? 0u : 1u) << c.shown.toStdString();
        if (c.shown.isEmpty()) continue;
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Error);
        EXPECT_EQ(prompts.shown()[0].text, c.shown);
    }
    ScriptedPrompts quiet;
    EXPECT_TRUE(TApplication::Guarded([] { return true; }));
    EXPECT_TRUE(quiet.shown().empty());
}

TEST(ApplicationTitle, MainWindowCaptionIsBuiltFromTheTitleAndQtAppendsNothing)
{
    // Taken before the form exists, to show later that building it has not changed the name.
    const QString displayName = QGuiApplication::applicationDisplayName();
    TMainWindowTexts texts = MainWindowTexts();
    texts.Title = QStringLiteral("Трамин");
    // The texts are handed over by address, so the former ones must be back before this local copy
    // goes out of scope.
    const TMainWindowTexts* previous = SetMainWindowTexts(&texts);
    {
        TMainForm form;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Трамин — Основные средства"));
        EXPECT_EQ(ApplicationTitle(), QStringLiteral("Трамин"));
    }
    SetMainWindowTexts(previous);
    // The form has made its title the application title as well; emptying it keeps it from
    // reaching other tests.
    SetApplicationTitle(QString());
    // Qt appends " — " and the display name to every window title once one is set.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), displayName);
    // Qt returns the application name when no display name is set, so equal names mean there is
    // nothing for Qt to append.
    EXPECT_EQ(displayName, QCoreApplication::applicationName());
}

TEST(QtTranslation, StandardButtonsAndFileDialogsSpeakRussian)
{
    // An ASSERT, because without the translation every check below would fail for the same reason.
    ASSERT_TRUE(InstallQtRussianTranslation()) << "qt6-translations-l10n is not installed";
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    }
    {
        // The system's locale here is C: Qt's own columns would read "4.88 KiB" and "Dec".
        TempFolder folder;
        QFile file(folder.File(QStringLiteral("опись.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 5000 / 1024 is 4.88, which the size column has to show as "4.9 КБ".
        file.write(QByteArray(5000, 'x'));
        // Bytes still in the buffer would be written on close and move the modification time on
        // from the one set next.
        file.flush();
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 5), QTime(9, 30)), QFileDevice::FileModificationTime));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("Выбор файла"), folder.Path());
        // Only Qt's own dialog is built of widgets that findChild can reach and takes its words
        // from the translator; a native one would offer neither.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QModelIndex row;
        // The dialog's model reads the folder in the background, so the row may appear only some
        // time after show().
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                               Qt::DisplayRole, QStringLiteral("опись.txt"));
            if (!found.isEmpty()) row = found.first();
            return row.isValid();
        }));
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QStringLiteral("4.9 КБ"));
        EXPECT_EQ(row.siblingAtColumn(3).data().toString(), QStringLiteral("05.12.2026 09:30"));
        EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Размер"));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        // The ampersand marks the shortcut letter and is part of the button's text.
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(),
                                [](QPushButton* b) { return b->text() == QStringLiteral("&Открыть"); }));
        if (const char* dir = std::getenv("TRAMIN_UI_PNG")) dialog.grab().save(QString::fromLocal8Bit(dir) + "/file_dialog.png");
    }
    // The other standard dialogs the program shows, and an edit's context menu.
    auto englishButtons = [](QWidget* dialog) {
        // Collects the texts of visible buttons that contain a Latin letter. They are returned
        // rather than checked here, so that a failed expectation can print them.
        QStringList english;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            // "OK" is Russian Qt's own word too.
            if (b->isVisibleTo(dialog) && b->text() != u"OK" && b->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                english << b->text();
        return english;
    };
    {
        QFontDialog dialog;
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        dialog.show();
        EXPECT_TRUE(englishButtons(&dialog).isEmpty()) << englishButtons(&dialog).join(u' ').toStdString();
        if (const char* dir = std::getenv("TRAMIN_UI_PNG")) dialog.grab().save(QString::fromLocal8Bit(dir) + "/font_dialog.png");
    }
    {
        QColorDialog dialog;
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.show();
        EXPECT_TRUE(englishButtons(&dialog).isEmpty()) << englishButtons(&dialog).join(u' ').toStdString();
        if (const char* dir = std::getenv("TRAMIN_UI_PNG")) dialog.grab().save(QString::fromLocal8Bit(dir) + "/color_dialog.png");
    }
    {
        QInputDialog dialog;
        dialog.show();
        EXPECT_TRUE(englishButtons(&dialog).isEmpty()) << englishButtons(&dialog).join(u' ').toStdString();
    }
    {
        QLineEdit edit(QStringLiteral("текст"));
        edit.show();
        // The caller owns the menu that Qt creates here. Declared after the edit, it is destroyed
        // before it.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        for (QAction* a : menu->actions())
            // The text before its shortcut.
            if (!a->isSeparator())
                EXPECT_FALSE(a->text().section(u'\t', 0, 0).contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << a->text().toStdString();
    }
    EXPECT_EQ(RussianFileSizeText(512), QStringLiteral("512 Б"));
    // 3 MB and 200 KB make 3 + 200 / 1024 = 3.195, rounded to one decimal. Sizes below 1024, as
    // above, stay in whole bytes.
    EXPECT_EQ(RussianFileSizeText(3 * 1024 * 1024 + 200 * 1024), QStringLiteral("3.2 МБ"));
    // The translators are found as children of the application object. Each is removed before it
    // is deleted, and the tests that follow get Qt's own wording again.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
