// The notebook in the built-in text editor, driven by keys and mouse: plain and rich notebooks,
// the save and close questions, the status line and command states, find, the font kept in
// cfg_editfont, printing, the text limit, old Windows-1251 files, a failed save, and the bad
// names and files that are refused.

#include "admin/forms/text_edit_form.h"
#include "common/config_params.h"
#include "common/forms/protocol_forms.h"
#include "common/forms/dialog_pictures.h"
#include "platform/base/exception.h"
#include "platform/os/locations.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "test_main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Holds parameters in memory and is the program's parameter source from construction to
// destruction. The constructor keeps the source it replaces and the destructor puts it back, so
// two of these alive at once must be destroyed in reverse order of creation.
class NotesParams final : public ConfigParamSource {
public:
    NotesParams() { previous_ = SetConfigParamSource(this); }
    ~NotesParams() override { SetConfigParamSource(previous_); }
    // A known code with notesSize unset and an unknown code give the same answer, no value, so
    // leaving notesSize alone tests the default limit.
    std::optional<int> ReadInteger(const QString& code) override
    {
        if (code == u"cfg_NotesSize") return notesSize;
        return std::nullopt;
    }
    std::optional<QString> ReadText(const QString& code) override
    {
        // A code that was not stored gives no value, while a stored empty string is returned as
        // such. The test of the empty notebook name relies on that difference.
        const auto it = texts.find(code);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool WriteText(const TParamDef& def, const QString& value) override
    {
        // Refuses before touching either map, so after a refused write the earlier text is still
        // there to be compared.
        if (!writable) return false;
        texts[def.code] = value;
        captions[def.code] = def.caption;
        return true;
    }
    std::map<QString, QString> texts;
    // The caption that came with the definition in the last accepted write, kept apart from the
    // value so that a test can check both.
    std::map<QString, QString> captions;
    std::optional<int> notesSize;
    bool writable = true;

private:
    ConfigParamSource* previous_ = nullptr;
};

// A stand-in for the rich-text codec: "{\rtf1 " + the text + "}".
TNotebookRtf FakeRtf()
{
    TNotebookRtf codec;
    codec.Read = [](const QByteArray& rtf, QTextDocument& document) {
        // Text without this opening or without the closing brace is reported as unreadable;
        // "{\rtf1 broken" fails here for want of the brace.
        if (!rtf.startsWith("{\\rtf1 ") || !rtf.endsWith('}')) return false;
        // The opening is 7 bytes and the closing brace 1, hence size - 8 bytes from offset 7.
        // "{\rtf1 Привет}" has 20 bytes in UTF-8, and the 12 from offset 7 are the word. The
        // shortest accepted input, 8 bytes, gives an empty document.
        document.setPlainText(QString::fromUtf8(rtf.mid(7, rtf.size() - 8)));
        return true;
    };
    // The inverse of Read for plain text. Formatting is dropped, so tests of formatting must
    // install another codec first.
    codec.Write = [](const QTextDocument& document) {
        return QByteArray("{\\rtf1 ") + document.toPlainText().toUtf8() + '}';
    };
    return codec;
}

// Types the text key by key (Cyrillic included).
void KeyText(QWidget* w, const QString& text)
{
    // The character travels in the event's text, so letters without a Qt key code can be sent as
    // Key_unknown. One event goes out per UTF-16 unit; a character made of a surrogate pair would
    // arrive as two halves.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QByteArray Bytes(const QString& path)
{
    // A file that cannot be opened and an empty file both give an empty array. Comparing with
    // non-empty bytes therefore also proves that the file exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    // The function returns void because ASSERT_TRUE needs that. A failed open leaves this function
    // but not the calling test, which goes on without the file. The QFile closes and flushes at
    // the end of the scope.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Puts the program's hooks (parameters, registry folder, font chooser, print runner, RTF codec,
// main window) under the test's control. Tests then open an editor with Open, drive it by events
// and look at the prompts, the jobs and the bytes on disk.
class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the change of folder so that TearDown can go back. With the test's folder
        // current, a bare name such as "notes.txt" resolves inside it.
        previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.Path());
        SetRegistryFolder(registry.Path());
        // Stands in for the font dialog. An empty chosenFont plays Cancel: ok becomes false and
        // the current font is handed back.
        previousChooser = SetProtocolFontChooser([this](QWidget*, const QFont& current, bool, bool& ok) {
            offeredFont = current;
            ok = chosenFont.has_value();
            return chosenFont.value_or(current);
        });
        // Collects the print jobs instead of printing them, in the order they were asked for.
        previousRunner = SetPrintStringsRunner([this](const TPrintStringsJob& job) { jobs.push_back(job); });
        previousRtf = SetNotebookRtf(FakeRtf());
        main.window.show();
        main.window.activateWindow();
        // Focus and shortcuts depend on the window being active, so key events sent earlier could
        // be lost. If this fails, the test body is skipped but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
    }
    void TearDown() override
    {
        // Windows are closed while the scripted codec, runner and chooser are still installed,
        // because closing an editor may save through them. The hooks are put back afterwards.
        main.mdi->closeAllSubWindows();
        // What is still listed here refused the first close, for example after a failed save.
        // Clearing the modified flag removes the reason to save, and the second close can go
        // through.
        for (QMdiSubWindow* sub : main.mdi->subWindowList()) {
            // A window left modified is let go without saving.
            if (auto* e = qobject_cast<TFEdit*>(sub->widget())) e->Memo->document()->setModified(false);
            sub->close();
        }
        QApplication::processEvents();
        SetNotebookRtf(previousRtf);
        SetPrintStringsRunner(previousRunner);
        SetProtocolFontChooser(previousChooser);
        // Leaves the temporary folder before the dir member is destroyed.
        QDir::setCurrent(previousFolder);
        SetRegistryFolder({});
    }

    // Opens the notebook as the main window's command does; the editor it made, if any.
    TFEdit* Open(const QString& notes)
    {
        // OpenNotes takes no argument; the name reaches it through the NOTES parameter, so it has
        // to be stored first.
        params.texts[QStringLiteral("NOTES")] = notes;
        // Counting before and after tells whether a window was made, even when other editors are
        // already open. The list is in creation order, so the last entry is the new one. An
        // exception from OpenNotes passes through to the caller.
        const qsizetype before = main.mdi->subWindowList().size();
        OpenNotes();
        QApplication::processEvents();
        const QList<QMdiSubWindow*> subs = main.mdi->subWindowList();
        if (subs.size() == before) return nullptr;
        auto* editor = qobject_cast<TFEdit*>(subs.last()->widget());
        // Keys sent to the memo and the commands tied to its focus then work without a click
        // first.
        if (editor) editor->Memo->setFocus();
        return editor;
    }
    // The editor is the widget inside an MDI subwindow, which is its parent. Geometry, resizing
    // and closing go through that frame, not through the editor.
    static QMdiSubWindow* Frame(TFEdit* e) { return qobject_cast<QMdiSubWindow*>(e->parentWidget()); }
    static QString Status(TFEdit* e) { return e->StBar->currentMessage(); }
    static void Type(TFEdit* e, const QStringList& lines)
    {
        // Return is pressed between lines and not after the last, so two lines give "a\nb" with no
        // line break at the end.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(e->Memo, Qt::Key_Return);
            KeyText(e->Memo, lines[i]);
        }
    }
    QString Refusal(const QString& notes)
    {
        // Gives the message of the exception thrown on opening. An empty result means nothing was
        // thrown, which is also the case when an editor opens and reports its trouble in a prompt.
        try {
            Open(notes);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    // Members are destroyed in reverse order, so main goes first, while the parameters, both
    // folders and the prompts still exist. Keep main below them.
    ScriptedPrompts prompts;
    TempFolder dir;
    TempFolder registry;
    NotesParams params;
    TestMainWindow main;
    QString previousFolder;
    std::optional<QFont> chosenFont;
    QFont offeredFont;
    std::vector<TPrintStringsJob> jobs;
    TProtocolFontChooser previousChooser;
    TPrintStringsRunner previousRunner;
    TNotebookRtf previousRtf;
};

}  // namespace

TEST_F(TextEditTest, APlainNotebookByBareNameIsCreatedEditedSavedAndClosedWithoutAQuestion)
{
    const QString path = dir.File(QStringLiteral("notes.txt"));
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    // Opening a name that does not exist creates the file at once, before any save.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Записная книжка. Файл: ") + path);
    EXPECT_EQ(Frame(e)->windowTitle(), e->windowTitle());
    EXPECT_EQ(e->FilePath, path);
    EXPECT_TRUE(e->IsNotebook);
    EXPECT_FALSE(e->RichText());
    EXPECT_EQ(e->Memo->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(Status(e), QStringLiteral("Строка - 1  Позиция - 1"));

    Type(e, {QStringLiteral("Первая"), QStringLiteral("Вторая"), QStringLiteral("Третья")});
    QTest::keyClick(e->Memo, Qt::Key_Home);
    // Line and position are counted from 1. Three lines were typed, and Home puts the caret before
    // the first letter of the third.
    EXPECT_EQ(Status(e), QStringLiteral("Строка - 3  Позиция - 1"));
    QTest::keyClick(e->Memo, Qt::Key_Up);
    QTest::keyClick(e->Memo, Qt::Key_End);
    // "Вторая" has 6 letters, so the caret after the last one is at position 7.
    EXPECT_EQ(Status(e), QStringLiteral("Строка - 2  Позиция - 7"));

    // Ctrl+S asks nothing for a plain notebook.
    QTest::keyClick(e->Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts.shown().empty());
    // A new notebook is written as UTF-8 with bare line feeds and no line break added at the end.
    EXPECT_EQ(Bytes(path), QStringLiteral("Первая\nВторая\nТретья").toUtf8());
    EXPECT_FALSE(e->Memo->document()->isModified());

    // Closing a modified plain notebook saves it silently.
    KeyText(e->Memo, QStringLiteral("!"));
    QTest::mouseClick(e->SBexit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    // The editor's menu has to leave the main menu bar together with its window.
    EXPECT_TRUE(main.window.menuBar()->actions().isEmpty());
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_EQ(Bytes(path), QStringLiteral("Первая\nВторая!\nТретья").toUtf8());

    // The next opening keeps the place and size the user gave the window.
    TFEdit* again = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(again, nullptr);
    // The geometry is set on the second window and looked for on the third, so it must have been
    // stored when the second one closed.
    Frame(again)->setGeometry(40, 30, 500, 260);
    Frame(again)->close();
    QApplication::processEvents();
    TFEdit* third = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Frame(third)->geometry(), QRect(40, 30, 500, 260));
}

TEST_F(TextEditTest, TheCommandsHaveTheirCaptionsAndFollowTheSelectionClipboardAndUndo)
{
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    // The "Правка" menu stands in the main menu while the editor is active.
    QAction* menu = e->EditMenu->menuAction();
    EXPECT_TRUE(main.window.menuBar()->actions().contains(menu));
    EXPECT_EQ(menu->text(), QStringLiteral("Правка"));
    // The mn actions carry the shortcuts while their mp twins have none. Qt treats one key
    // sequence on two active actions as ambiguous and triggers neither, so a shortcut must not be
    // given to both.
    const std::map<QAction*, std::pair<const char*, const char*>> items = {
        {e->mnSave, {"&Записать", "Ctrl+S"}},    {e->mnCut, {"Вырезать", "Ctrl+X"}},
        {e->mnCopy, {"Копировать", "Ctrl+C"}},   {e->mnPaste, {"Вставить", "Ctrl+V"}},
        {e->mnDelete, {"Удалить", "Ctrl+Del"}},  {e->mnUndo, {"Отменить", "Alt+Backspace"}},
        {e->mnAll, {"Выделить все", ""}},        {e->mnFont, {"Шрифт...", ""}},
        {e->mnPrintForm, {"Печать...", "F8"}},   {e->FindItem, {"Найти...", "Ctrl+F"}},
        {e->mpCut, {"&Вырезать", ""}},           {e->mpCopy, {"&Копировать", ""}},
        {e->mpPaste, {"Вст&авить", ""}},         {e->mpDel, {"&Удалить", ""}},
        {e->mpUndo, {"&Отменить", ""}},          {e->mpAll, {"Выделить в&се", ""}},
    };
    for (const auto& [action, expected] : items) {
        EXPECT_EQ(action->text(), QString::fromUtf8(expected.first));
        // toString() gives the portable form, so the expected names do not depend on the system
        // language. The map is ordered by pointer, and the caption in the message tells which
        // entry failed.
        EXPECT_EQ(action->shortcut().toString(), QString::fromUtf8(expected.second)) << expected.first;
    }
    const std::map<QToolButton*, const char*> hints = {
        {e->SBexit, "Закрыть документ"}, {e->SBsave, "Сохранить документ"}, {e->CutButton, "Вырезать"},
        {e->CopyButton, "Копировать"},   {e->PasteButton, "Вставить"},       {e->DeleteButton, "Удалить"},
        {e->UndoButton, "Отменить последнее действие"}, {e->FontButton, "Шрифт"},
        {e->PrintButton, "Предварительный просмотр"},    {e->FindButton, "Поиск ..."}, {e->btHelp, "Справка"},
    };
    for (const auto& [button, hint] : hints) EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));

    // Text left on the clipboard from elsewhere would enable Paste, so it is emptied and the
    // change delivered before the states are read.
    QApplication::clipboard()->clear();
    QApplication::processEvents();
    EXPECT_FALSE(e->CutButton->isEnabled());
    EXPECT_FALSE(e->CopyButton->isEnabled());
    EXPECT_FALSE(e->PasteButton->isEnabled());
    EXPECT_FALSE(e->UndoButton->isEnabled());
    KeyText(e->Memo, QStringLiteral("абв где"));
    EXPECT_TRUE(e->UndoButton->isEnabled());
    EXPECT_TRUE(e->mnUndo->isEnabled());
    QTest::keyClick(e->Memo, Qt::Key_Home);
    // From the start of "абв где" three steps to the right select "абв", which is what Copy must
    // put on the clipboard.
    for (int i = 0; i < 3; ++i) QTest::keyClick(e->Memo, Qt::Key_Right, Qt::ShiftModifier);
    for (QToolButton* b : {e->CutButton, e->CopyButton, e->DeleteButton}) EXPECT_TRUE(b->isEnabled());
    for (QAction* a : {e->mnCut, e->mnCopy, e->mnDelete, e->mpCut, e->mpCopy, e->mpDel}) EXPECT_TRUE(a->isEnabled());
    QTest::mouseClick(e->CopyButton, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("абв"));
    EXPECT_TRUE(e->PasteButton->isEnabled());
    // Ctrl+Del deletes the selection (not the word after the caret).
    QTest::keyClick(e->Memo, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral(" где"));
    // Deleting the selection leaves none, so Cut has to turn itself off again.
    EXPECT_FALSE(e->CutButton->isEnabled());
    QTest::keyClick(e->Memo, Qt::Key_End);
    QTest::mouseClick(e->PasteButton, Qt::LeftButton);
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral(" гдеабв"));
    // Alt+Backspace undoes the paste.
    QTest::keyClick(e->Memo, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral(" где"));
    e->mnAll->trigger();
    EXPECT_EQ(e->Memo->textCursor().selectedText(), QStringLiteral(" где"));
    EXPECT_TRUE(e->CutButton->isEnabled());
    QTest::mouseClick(e->CutButton, Qt::LeftButton);
    EXPECT_TRUE(e->Memo->toPlainText().isEmpty());

    // From here on the test makes pictures of the form; nothing compares them. The fixed size
    // keeps their proportions the same from run to run.
    e->Memo->setPlainText(QStringLiteral("Строка одна\nСтрока две"));
    QApplication::processEvents();
    Frame(e)->resize(640, 320);
    e->grab().save(DialogPicturesFolder() + QStringLiteral("/text_edit_form.png"));
    main.window.grab().save(DialogPicturesFolder() + QStringLiteral("/text_edit_in_main_window.png"));
}

TEST_F(TextEditTest, ARichNotebookAsksBeforeSavingAndBeforeClosingWithTheFormattingWarning)
{
    // The upper-case extension matters: it must be taken for rich text just like ".rtf".
    const QString path = dir.File(QStringLiteral("Notes.RTF"));
    Write(path, "{\\rtf1 Привет}");
    TFEdit* e = Open(QStringLiteral("Notes.RTF"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->RichText());
    EXPECT_EQ(e->Memo->lineWrapMode(), QTextEdit::WidgetWidth);
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral("Привет"));

    // Unchanged: the warning about the format, and No keeps the file.
    prompts.Answer(mrNo, QStringLiteral("Вы действительно хотите сохранить изменения?"));
    QTest::keyClick(e->Memo, Qt::Key_S, Qt::ControlModifier);
    // Unlike a plain notebook, a rich one asks on Ctrl+S even when nothing was changed.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Предупреждение"));
    EXPECT_EQ(prompts.shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("При сохранении изменений в файле такого формата\nчасть форматирования текста может быть "
                             "утеряна.\n\nВы действительно хотите сохранить изменения?"));

    QTest::keyClick(e->Memo, Qt::Key_End);
    KeyText(e->Memo, QStringLiteral(", мир"));
    // Closing asks, Cancel keeps the window.
    prompts.Answer(mrCancel, QStringLiteral("Сохранить файл перед закрытием?"));
    Frame(e)->close();
    QApplication::processEvents();
    // Cancel must stop the close itself, so the subwindow is still listed after the events have
    // run.
    ASSERT_EQ(main.mdi->subWindowList().size(), 1);
    EXPECT_EQ(prompts.shown().back().text,
              QStringLiteral("Текст был изменен, но при сохранении изменений\nчасть форматирования текста может быть "
                             "утеряна.\n\nСохранить файл перед закрытием?"));
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Confirmation);
    EXPECT_EQ(Bytes(path), QByteArray("{\\rtf1 Привет}"));
    // Yes saves through the codec and closes.
    prompts.Answer(mrYes, QStringLiteral("Сохранить файл перед закрытием?"));
    // The button takes the same path as closing the frame and brings up the same question.
    QTest::mouseClick(e->SBexit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    EXPECT_EQ(Bytes(path), QStringLiteral("{\\rtf1 Привет, мир}").toUtf8());
    // Confirms that no queued reply is left over, that is, the expected questions were really
    // asked.
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(TextEditTest, BadNamesAndFilesAreRefusedWithTheirMessagesAndNothingIsLost)
{
    // Names refused before any window is made.
    EXPECT_EQ(Refusal(QString()), QStringLiteral("Не задано имя файла записной книжки"));
    Write(dir.File(QStringLiteral("letter.doc")), "\xD0\xCF\x11\xE0 word");
    EXPECT_EQ(Refusal(QStringLiteral("letter.doc")),
              QStringLiteral("Записная книжка в формате DOC не поддерживается: ") + dir.File(QStringLiteral("letter.doc")));
    EXPECT_EQ(Bytes(dir.File(QStringLiteral("letter.doc"))), QByteArray("\xD0\xCF\x11\xE0 word"));
    // Without the codec an RTF notebook is not opened.
    SetNotebookRtf({});
    EXPECT_TRUE(Refusal(QStringLiteral("new.rtf")).startsWith(QStringLiteral("Чтение и запись записной книжки в формате RTF")));
    // An .rtf file that is no RTF is plain text, and stays so when saved.
    Write(dir.File(QStringLiteral("plain.rtf")), "просто текст");
    TFEdit* plain = Open(QStringLiteral("plain.rtf"));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->RichText());
    EXPECT_EQ(plain->Memo->toPlainText(), QStringLiteral("просто текст"));
    // The last case below needs a codec that is present and reports failure, which differs from
    // having none.
    SetNotebookRtf(FakeRtf());
    // The one window is the plain editor just opened, so the refusals before it left none behind.
    // It stays open during the cases below.
    EXPECT_TRUE(main.mdi->subWindowList().size() == 1);

    // These files are refused differently: an editor does open, but empty and without a file,
    // after a prompt containing the message. The binary case gives its length, 5, explicitly,
    // since a plain C string would end at the NUL after 2 bytes.
    struct Case {
        const char* name;
        QString notes;
        QByteArray bytes;  // written first unless empty
        const char* message;
    } cases[] = {
        {"a folder that does not exist", dir.File(QStringLiteral("нет/notes.txt")), {}, "Не удается открыть файл"},
        {"a file with NUL bytes", QStringLiteral("binary.txt"), QByteArray("ab\0cd", 5), "не является текстовым"},
        {"an RTF the codec cannot read", QStringLiteral("broken.rtf"), QByteArray("{\\rtf1 broken"), "как текст RTF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isEmpty()) Write(dir.File(c.notes), c.bytes);
        prompts.Answer(mrOk, QString::fromUtf8(c.message));
        TFEdit* e = Open(c.notes);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(prompts.AllAnswered());
        // Nothing follows the hyphen: the editor is tied to no path, so the refused file cannot be
        // overwritten from it.
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Трамин+SQL редактор. Документ-"));
        EXPECT_TRUE(e->Memo->toPlainText().isEmpty());
        // The first case has no bytes and no file, so there is nothing to compare for it.
        if (!c.bytes.isEmpty()) {
            EXPECT_EQ(Bytes(dir.File(c.notes)), c.bytes);
        }
        Frame(e)->close();
        QApplication::processEvents();
    }
}

TEST_F(TextEditTest, AnOldWindows1251NotebookIsWrittenBackInItsCodePageAndLineEnds)
{
    const QString path = dir.File(QStringLiteral("old.txt"));
    QStringEncoder cp("windows-1251");
    const QByteArray old = cp(QStringLiteral("Записи\r\nвторая строка"));
    Write(path, old);
    TFEdit* e = Open(QStringLiteral("old.txt"));
    ASSERT_NE(e, nullptr);
    // The carriage return is not shown in the text, yet the line ends of the file have to be
    // remembered for saving.
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral("Записи\nвторая строка"));
    // A fresh editor has its caret at the start, so End stops after "Записи" and the typing goes
    // into the first line.
    QTest::keyClick(e->Memo, Qt::Key_End);
    KeyText(e->Memo, QStringLiteral(" ещё"));
    QTest::mouseClick(e->SBsave, Qt::LeftButton);
    // An encoder object keeps state between calls, so the expected bytes come from a fresh one.
    QStringEncoder again("windows-1251");
    EXPECT_EQ(Bytes(path), QByteArray(again(QStringLiteral("Записи ещё\r\nвторая строка"))));
    // A character the code page lacks: the file becomes UTF-8 and keeps it.
    KeyText(e->Memo, QStringLiteral(" 中"));
    QTest::mouseClick(e->SBsave, Qt::LeftButton);
    // Only the encoding changes: the line end is still carriage return and line feed, as in the
    // old file.
    EXPECT_EQ(Bytes(path), QStringLiteral("Записи ещё 中\r\nвторая строка").toUtf8());
}

TEST_F(TextEditTest, AFailedSaveKeepsTheWindowOpenAndModifiedWithTheError)
{
    const QString path = dir.File(QStringLiteral("notes.txt"));
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    KeyText(e->Memo, QStringLiteral("важное"));
    // The file's place is taken by a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    prompts.Answer(mrOk, QStringLiteral("Не удается записать файл"));
    QTest::keyClick(e->Memo, Qt::Key_S, Qt::ControlModifier);
    // The flag must survive the failure: closing looks at it to decide whether there is something
    // to save.
    EXPECT_TRUE(e->Memo->document()->isModified());
    // The silent save on closing fails alike, and the window stays.
    prompts.Answer(mrOk, QStringLiteral("Не удается записать файл"));
    Frame(e)->close();
    QApplication::processEvents();
    ASSERT_EQ(main.mdi->subWindowList().size(), 1);
    EXPECT_EQ(e->Memo->toPlainText(), QStringLiteral("важное"));
    EXPECT_TRUE(prompts.AllAnswered());
    // Once the place is free again the close saves.
    ASSERT_TRUE(QDir().rmdir(path));
    Frame(e)->close();
    QApplication::processEvents();
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    EXPECT_EQ(Bytes(path), QStringLiteral("важное").toUtf8());
}

TEST_F(TextEditTest, FindGoesDownFromTheSelectionWithCaseAndWholeWord)
{
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    Type(e, {QStringLiteral("один два"), QStringLiteral("Один дваждый один")});
    // Typing left the caret at the end, and the search runs down from the caret, so it must go
    // back to the top first.
    QTest::keyClick(e->Memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(e->Memo, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(e->FindDialog->isVisible());
    EXPECT_EQ(e->FindDialog->pos(), main.mdi->mapToGlobal(QPoint(0, 0)));
    KeyText(e->FindText, QStringLiteral("один"));
    e->FindDialog->grab().save(DialogPicturesFolder() + QStringLiteral("/text_edit_find.png"));
    // A click toggles a box, so it is clicked just when its state differs from the one wanted. The
    // result is the start of the match, or -1 when a prompt appeared during the search.
    auto find = [&](bool matchCase, bool wholeWord) {
        if (e->MatchCase->isChecked() != matchCase) QTest::mouseClick(e->MatchCase, Qt::LeftButton);
        if (e->WholeWord->isChecked() != wholeWord) QTest::mouseClick(e->WholeWord, Qt::LeftButton);
        const size_t shown = prompts.shown().size();
        QTest::mouseClick(e->FindNextButton, Qt::LeftButton);
        return prompts.shown().size() > shown ? -1 : e->Memo->textCursor().selectionStart();
    };
    // Case-blind: every "один"; with the case: the lower-case ones only.
    EXPECT_EQ(find(false, false), 0);
    EXPECT_EQ(find(false, false), 9);
    EXPECT_EQ(find(true, false), 22);
    EXPECT_TRUE(e->Memo->hasFocus());
    EXPECT_EQ(e->Memo->textCursor().selectedText(), QStringLiteral("один"));
    prompts.Answer(mrOk, QStringLiteral("Текст не найден"));
    // The selection ends at 26, the end of the text. The lower-case match at 0 is not found again,
    // so the search does not wrap round.
    EXPECT_EQ(find(true, false), -1);
    EXPECT_EQ(prompts.shown().back().kind, TMsgKind::Information);
    // Whole words: "два" is not found inside "дваждый".
    QTest::keyClick(e->Memo, Qt::Key_Home, Qt::ControlModifier);
    // Typing adds to what the field holds, so the old word is removed first.
    e->FindText->clear();
    KeyText(e->FindText, QStringLiteral("два"));
    // "два" stands at 5 as a word of its own; the next occurrence, at 14, is the start of
    // "дваждый" and must be passed over.
    EXPECT_EQ(find(false, true), 5);
    prompts.Answer(mrOk, QStringLiteral("Текст не найден"));
    EXPECT_EQ(find(false, true), -1);
    // From the end of the text nothing is found.
    QTest::keyClick(e->Memo, Qt::Key_End, Qt::ControlModifier);
    prompts.Answer(mrOk, QStringLiteral("Текст не найден"));
    EXPECT_EQ(find(false, false), -1);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(TextEditTest, TheFontIsKeptInTheParameterAndTheNextEditorTakesIt)
{
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    // Nothing is stored under cfg_editfont yet, so this is the default family.
    EXPECT_EQ(e->Memo->font().family(), QStringLiteral("Arial"));
    QFont chosen(QStringLiteral("Arial"));
    chosen.setPointSize(10);
    chosen.setBold(true);
    chosen.setItalic(true);
    chosenFont = chosen;
    e->mnFont->trigger();
    // Bold italic Arial of 10 points goes into this one string, and the next editor must get the
    // family, size, bold and italic back out of it.
    EXPECT_EQ(params.texts[QStringLiteral("cfg_editfont")], QStringLiteral("3Arial;10"));
    EXPECT_EQ(params.captions[QStringLiteral("cfg_editfont")], QStringLiteral("Описание шрифта для редактора"));
    Frame(e)->close();
    QApplication::processEvents();

    TFEdit* next = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Memo->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(next->Memo->font().pointSize(), 10);
    EXPECT_TRUE(next->Memo->font().bold());
    EXPECT_TRUE(next->Memo->font().italic());
    // A font that cannot be stored is said so; the editor keeps it for now.
    params.writable = false;
    QFont other(QStringLiteral("Courier"));
    other.setPointSize(12);
    chosenFont = other;
    prompts.Answer(mrOk, QStringLiteral("Шрифт не записан"));
    QTest::mouseClick(next->FontButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(next->Memo->font().pointSize(), 12);
    EXPECT_EQ(params.texts[QStringLiteral("cfg_editfont")], QStringLiteral("3Arial;10"));
    // Cancelled: nothing changes.
    chosenFont.reset();
    QTest::mouseClick(next->FontButton, Qt::LeftButton);
    EXPECT_EQ(next->Memo->font().pointSize(), 12);
}

TEST_F(TextEditTest, PrintingGivesTheLinesTheNameTheFontAndTheSelection)
{
    TFEdit* e = Open(QStringLiteral("notes.txt"));
    ASSERT_NE(e, nullptr);
    Type(e, {QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")});
    QTest::keyClick(e->Memo, Qt::Key_F8);
    // Must be fatal, since the lines below index the vector.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Lines, (QStringList{QStringLiteral("один"), QStringLiteral("два"), QStringLiteral("три")}));
    EXPECT_EQ(jobs[0].Title, dir.File(QStringLiteral("notes.txt")));
    EXPECT_EQ(jobs[0].Font, e->Memo->font());
    EXPECT_TRUE(jobs[0].Selection.isEmpty());
    // The caret is after "три". Shift+Up goes to the same column, after "два", and Shift+Home
    // extends the selection to the start of that line, so two whole lines are selected.
    QTest::keyClick(e->Memo, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(e->Memo, Qt::Key_Home, Qt::ShiftModifier);
    QTest::mouseClick(e->PrintButton, Qt::LeftButton);
    ASSERT_EQ(jobs.size(), 2u);
    // Qt separates paragraphs in selectedText() by U+2029; the job has to hold an ordinary line
    // feed instead.
    EXPECT_EQ(jobs[1].Selection, QStringLiteral("два\nтри"));
}

TEST(NotesLimit, TheSizeParameterGivesOneToSixtyFourMegacharacters)
{
    // Registers itself as the source, so the plain function can be tested without the fixture or a
    // window.
    NotesParams params;
    // The parameter counts units of 1048576 characters: 3 gives 3145728. Unset, zero and negative
    // sizes fall back to 1, and 100 is held at 64, which is 67108864.
    const std::pair<std::optional<int>, qsizetype> cases[] = {
        {std::nullopt, 1048576}, {0, 1048576}, {-5, 1048576}, {1, 1048576}, {3, 3145728}, {64, 67108864}, {100, 67108864},
    };
    for (const auto& [size, expected] : cases) {
        params.notesSize = size;
        // -999 is just the label shown for the unset case if it fails; it is not passed to the
        // function.
        EXPECT_EQ(NotesMaxLength(), expected) << size.value_or(-999);
    }
}

TEST_F(TextEditTest, TheTextLimitStopsTypingAndPastingAndALongerFileOpensReadOnly)
{
    const QString full = dir.File(QStringLiteral("full.txt"));
    // One character below the default limit of 1048576. The letters are ASCII, so bytes and
    // characters agree.
    Write(full, QByteArray(1048575, 'x'));
    TFEdit* e = Open(QStringLiteral("full.txt"));
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Memo->isReadOnly());
    QTest::keyClick(e->Memo, Qt::Key_End, Qt::ControlModifier);
    // "a" fills the last free place and "b" is dropped.
    KeyText(e->Memo, QStringLiteral("ab"));
    EXPECT_EQ(e->Memo->Length(), 1048576);
    QApplication::clipboard()->setText(QStringLiteral("длинная вставка"));
    QTest::keyClick(e->Memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e->Memo->Length(), 1048576);
    // The paste is refused whole; not even its beginning has been let in.
    EXPECT_TRUE(e->Memo->toPlainText().endsWith(QStringLiteral("xa")));
    // A selection makes room for what replaces it.
    QTest::keyClick(e->Memo, Qt::Key_Left, Qt::ShiftModifier);
    // One character is selected and one replaces it, so the length stays at the limit.
    KeyText(e->Memo, QStringLiteral("ю"));
    EXPECT_TRUE(e->Memo->toPlainText().endsWith(QStringLiteral("xю")));
    // A modified plain notebook is saved silently on closing; clearing the flag lets the window
    // close without writing.
    e->Memo->document()->setModified(false);
    Frame(e)->close();
    QApplication::processEvents();

    // One character more than the limit: all of it shown, read-only, never cut on a save.
    const QString longer = dir.File(QStringLiteral("longer.txt"));
    // 1048577 is one above the limit. Cutting the text to fit and saving it would lose data, so
    // the editor has to show the whole file and block saving.
    Write(longer, QByteArray(1048577, 'y'));
    prompts.Answer(mrOk, QStringLiteral("открыт только для чтения"));
    TFEdit* ro = Open(QStringLiteral("longer.txt"));
    ASSERT_NE(ro, nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(ro->Memo->isReadOnly());
    EXPECT_EQ(ro->Memo->Length(), 1048577);
    EXPECT_FALSE(ro->SBsave->isEnabled());
    // The shortcut must be as dead as the button. No reply is queued for a question, and the size
    // on disk is checked after the close.
    QTest::keyClick(ro->Memo, Qt::Key_S, Qt::ControlModifier);
    Frame(ro)->close();
    QApplication::processEvents();
    EXPECT_TRUE(main.mdi->subWindowList().isEmpty());
    EXPECT_EQ(Bytes(longer).size(), 1048577);

    // With cfg_NotesSize 3 the same file is edited.
    params.notesSize = 3;
    TFEdit* big = Open(QStringLiteral("longer.txt"));
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(big->Memo->isReadOnly());
    EXPECT_EQ(big->Memo->MaxLength, 3145728);
}

namespace {

// With the program's codec: what another writer formatted, and what is pasted formatted, is
// kept through a save, a close and a new opening; a damaged file is refused and kept.
TEST_F(TextEditTest, ARichNotebookKeepsItsFormattingThroughTheProgramsCodec)
{
    // Replaces the scripted codec set in SetUp; TearDown still restores the one from before the
    // test.
    InstallNotebookRtf();
    const QString path = dir.File(QStringLiteral("notes.rtf"));
    Write(path,
          "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
          "\\pard\\qc\\b\\cf1\\fs28 \\'c7\\'e0\\'ec\\'e5\\'f2\\'ea\\'e8\\par\\pard\\b0\\cf0\\fs20 \\u1090?\\u1077?\\u1082?"
          "\\u1089?\\u1090?\\par}");
    TFEdit* e = Open(QStringLiteral("notes.rtf"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->RichText());
    // Used on the first reading, after the paste and after reopening, so the three states meet the
    // same conditions. A fatal assertion inside returns from the lambda only, and the test goes
    // on.
    const auto check = [](TFEdit* editor, bool pasted) {
        QTextDocument* d = editor->Memo->document();
        // At least two, because the paragraph mark at the end of the file may leave an empty block
        // after the body.
        ASSERT_GE(d->blockCount(), 2);
        const QTextBlock title = d->firstBlock();
        EXPECT_EQ(title.text(), QStringLiteral("Заметки"));
        EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
        const QTextCharFormat tf = title.begin().fragment().charFormat();
        EXPECT_EQ(tf.fontWeight(), QFont::Bold);
        EXPECT_EQ(tf.foreground().color(), QColor(Qt::red));
        // RTF gives font sizes in half points, so \fs28 is 14.
        EXPECT_EQ(tf.fontPointSize(), 14);
        const QTextBlock body = title.next();
        EXPECT_EQ(body.text(), pasted ? QStringLiteral("текст важно") : QStringLiteral("текст"));
        if (pasted) {
            QTextBlock::iterator it = body.begin();
            // A fragment is a run of one format. "текст " with its typed space is the first, and
            // the pasted italic word must be the second.
            ++it;
            ASSERT_FALSE(it.atEnd());
            EXPECT_TRUE(it.fragment().charFormat().fontItalic());
            EXPECT_EQ(it.fragment().text(), QStringLiteral("важно"));
        }
    };
    check(e, false);
    // A formatted word pasted at the end.
    QTest::keyClick(e->Memo, Qt::Key_End, Qt::ControlModifier);
    KeyText(e->Memo, QStringLiteral(" "));
    auto* mime = new QMimeData;
    // Both forms are offered; taking the plain one would give the right letters but fail the
    // italic check.
    mime->setHtml(QStringLiteral("<i>важно</i>"));
    mime->setText(QStringLiteral("важно"));
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(e->Memo, Qt::Key_V, Qt::ControlModifier);
    check(e, true);
    prompts.Answer(mrYes, QStringLiteral("Сохранить файл перед закрытием?"));
    QTest::mouseClick(e->SBexit, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(main.mdi->subWindowList().isEmpty());
    EXPECT_TRUE(Bytes(path).startsWith("{\\rtf1"));
    TFEdit* again = Open(QStringLiteral("notes.rtf"));
    ASSERT_NE(again, nullptr);
    // The document now comes from disk, so this covers both the writer and the reader of the
    // codec.
    check(again, true);
    // No reply is queued: an unchanged rich notebook has to close without a question.
    Frame(again)->close();
    QApplication::processEvents();

    // Groups nested past the reader's bound: refused with its message, the file as it was.
    const QByteArray deep = "{\\rtf1" + QByteArray(100, '{') + "x" + QByteArray(100, '}') + "}";
    Write(dir.File(QStringLiteral("deep.rtf")), deep);
    prompts.Answer(mrOk, QStringLiteral("как текст RTF"));
    TFEdit* refused = Open(QStringLiteral("deep.rtf"));
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_TRUE(refused->Memo->toPlainText().isEmpty());
    EXPECT_EQ(Bytes(dir.File(QStringLiteral("deep.rtf"))), deep);
    Frame(refused)->close();
    QApplication::processEvents();
}

}  // namespace
