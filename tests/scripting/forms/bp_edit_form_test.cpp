// The procedure editor's tools around the text: find from the caret through its find dialog,
// the font kept in "cfg_bpeditfont", the memo menu's commands and their states, the size it
// cannot shrink below, the version fields by the user's kind, and a text of a million
// characters.

#include "scripting/forms/bp_edit_form.h"

#include "common/config_params.h"
#include "common/forms/memo_find.h"
#include "common/forms/protocol_forms.h"
#include "scripting/bp_info.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"
#include "support/user_kind_scope.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Types the text key by key (Cyrillic included).
void KeyText(QWidget* w, const QString& text)
{
    // The characters have no key code of their own here; the event carries the text, and the edit
    // inserts that.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, c == u' ' ? Qt::Key_Space : Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Keeps configuration parameters in memory in place of the real source. It installs itself when
// built and puts the previous source back when destroyed, so such objects must be destroyed in
// reverse order of creation.
class FontParams final : public ConfigParamSource {
public:
    FontParams() { previous_ = SetConfigParamSource(this); }
    ~FontParams() override { SetConfigParamSource(previous_); }
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QString> ReadText(const QString& code) override
    {
        const auto it = texts.find(code);
        // An unknown code gives no value, which differs from a stored empty text.
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool WriteText(const TParamDef& def, const QString& value) override
    {
        texts[def.code] = value;
        // The caption is kept beside the value so that a test can check what the parameter is
        // called.
        captions[def.code] = def.caption;
        return true;
    }
    std::map<QString, QString> texts, captions;

private:
    ConfigParamSource* previous_ = nullptr;
};

// Gives each test a sample procedure, an administrator as the user, parameters in memory and a
// font chooser that shows no window.
class BPEditForm : public ::testing::Test {
protected:
    BPEditForm()
    {
        // The answer is taken from `chosen`: while it is empty the chooser acts as if cancelled,
        // with ok false and the current font returned. The lambda holds `this`, so the destructor
        // must put the old chooser back.
        previousChooser_ = SetProtocolFontChooser([this](QWidget*, const QFont& current, bool, bool& ok) {
            ok = chosen.has_value();
            return chosen.value_or(current);
        });
        info.Group = QStringLiteral("Сервис");
        info.Name = QStringLiteral("Расчет");
        // The text has CRLF line ends, but the editor counts each as one character. "x = 1" takes
        // positions 0 to 4 and the break 5, so ПРИМ starts at 6.
        info.Text = QStringLiteral("x = 1\r\nПРИМ = x\r\nReturn прим");
        info.VerBeg = QStringLiteral("5.1");
        info.VerEnd = QStringLiteral("7.0");
        info.History = QStringLiteral("Первая редакция");
    }
    ~BPEditForm() override { SetProtocolFontChooser(previousChooser_); }

    // Types the sample into the find dialog and presses "Найти далее".
    static void Find(TfrmBPEdit& e, const QString& sample, bool down)
    {
        // The button is pressed only when the dialog is not up, so repeated calls reuse the open
        // one.
        if (!e.FindDialog || !e.FindDialog->isVisible()) QTest::mouseClick(e.FindButton, Qt::LeftButton);
        ASSERT_NE(e.FindDialog, nullptr);
        // Selecting the old sample makes the typed one replace it.
        e.FindDialog->FindEdit->selectAll();
        KeyText(e.FindDialog->FindEdit, sample);
        QTest::mouseClick(down ? e.FindDialog->DownButton : e.FindDialog->UpButton, Qt::LeftButton);
        QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
    }
    static void PutCaret(TfrmBPEdit& e, int at)
    {
        // textCursor() returns a copy, so the moved cursor has to be set back. Moving it without
        // an anchor also drops the selection.
        QTextCursor c = e.memText->textCursor();
        c.setPosition(at);
        e.memText->setTextCursor(c);
    }

    ScriptedPrompts prompts;
    FontParams params;
    UserKindScope user{ukAdministrator};
    TBPInfo info;
    // Empty stands for a font dialog that was cancelled.
    std::optional<QFont> chosen;
    TProtocolFontChooser previousChooser_;
};

}  // namespace

TEST_F(BPEditForm, TheFindDialogSearchesFromTheCaretBothWaysAndShowsTheLine)
{
    TfrmBPEdit e(nullptr, nullptr, info, false);
    e.show();
    // Down without case: прим finds ПРИМ on the second line.
    Find(e, QStringLiteral("прим"), true);
    EXPECT_TRUE(e.FindDialog->isVisible());
    EXPECT_EQ(e.memText->textCursor().selectedText(), QStringLiteral("ПРИМ"));
    EXPECT_EQ(e.memText->textCursor().selectionStart(), 6);
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 2"));
    // Again: the next one, on the third line.
    QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
    EXPECT_EQ(e.memText->textCursor().selectedText(), QStringLiteral("прим"));
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 3"));
    // Nothing further down: the selection stays and nothing is said.
    QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
    // The search does not start over from the top after the last match.
    EXPECT_EQ(e.memText->textCursor().selectedText(), QStringLiteral("прим"));
    // Upward from just after "ПРИМ": the match that ends at the caret.
    PutCaret(e, 10);
    // ПРИМ covers positions 6 to 9, so the caret at 10 stands right behind it.
    Find(e, QStringLiteral("ПРИМ"), false);
    EXPECT_EQ(e.memText->textCursor().selectionStart(), 6);
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 2"));
    // With case: the upper-case one only.
    e.FindDialog->MatchCaseBox->setChecked(true);
    // The direction is still upward from the last Find. From the end, "прим" on the third line
    // comes first but differs in case, so the match is the one at 6.
    e.memText->moveCursor(QTextCursor::End);
    QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
    EXPECT_EQ(e.memText->textCursor().selectionStart(), 6);
    e.FindDialog->close();
    // "Поиск..." of the memo menu opens the same dialog.
    e.mnFind->trigger();
    EXPECT_TRUE(e.FindDialog->isVisible());
    EXPECT_EQ(e.FindDialog->windowTitle(), QStringLiteral("Поиск"));
    e.grab().save(QDir::current().filePath(QStringLiteral("bp_edit_find.png")));
    e.FindDialog->grab().save(QDir::current().filePath(QStringLiteral("bp_find_dialog.png")));
    e.ShowPosition();
    e.EditMenu->popup(e.memText->mapToGlobal(QPoint(20, 20)));
    e.EditMenu->grab().save(QDir::current().filePath(QStringLiteral("bp_edit_menu.png")));
    // The menu was opened just for its picture and must not stay up.
    e.EditMenu->close();
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(BPEditForm, TheFontIsKeptInTheParameterAndTheNextEditorTakesIt)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(13);
    font.setBold(true);
    {
        TfrmBPEdit e(nullptr, nullptr, info, false);
        e.show();
        // Refused in the font dialog: nothing stored.
        QTest::mouseClick(e.FontButton, Qt::LeftButton);
        EXPECT_TRUE(params.texts.empty());
        // From here on the chooser accepts, so the same editor can be asked again through the
        // menu.
        chosen = font;
        e.mnFont->trigger();
        EXPECT_EQ(e.memText->font().pointSize(), 13);
        EXPECT_EQ(params.captions[QStringLiteral("cfg_bpeditfont")], QStringLiteral("Шрифт для бизнес-процедур"));
        EXPECT_FALSE(e.btnSave->isEnabled()) << "a font is no edit of the procedure";
    }
    // The first editor is gone, so its font can reach this one only through the stored parameter.
    TfrmBPEdit next(nullptr, nullptr, info, false);
    EXPECT_EQ(next.memText->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(next.memText->font().pointSize(), 13);
    EXPECT_TRUE(next.memText->font().bold());
}

TEST_F(BPEditForm, TheMemoMenuWorksOnTheSelectionAndIsEnabledByIt)
{
    // The empty strings stand for separators.
    const QStringList texts{"Поиск...", "Шрифт...", "", "Вырезать", "Копировать", "Вставить", "Удалить", "Отменить", "",
                            "Выделить все"};
    TfrmBPEdit e(nullptr, nullptr, info, false);
    e.show();
    QStringList shown;
    for (QAction* a : e.EditMenu->actions()) shown << (a->isSeparator() ? QString() : a->text());
    EXPECT_EQ(shown, texts);
    // The right mouse button in the text opens it.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), e.memText->viewport()->mapToGlobal(QPoint(10, 10)));
    // Sent to the viewport, the child widget of the text edit that receives its mouse events.
    QApplication::sendEvent(e.memText->viewport(), &click);
    EXPECT_TRUE(e.EditMenu->isVisible());
    e.EditMenu->close();
    QApplication::clipboard()->clear();
    // The clipboard has just been emptied and nothing is selected or edited yet, so all five
    // commands must be off.
    e.ShowPosition();
    for (QAction* a : {e.mnCut, e.mnCopy, e.mnDelete, e.mnPaste, e.mnUndo}) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    // "x = 1" selected: copied, then cut; pasted back at the end; deleted; undone.
    QTextCursor c = e.memText->textCursor();
    c.setPosition(0);
    // Keeping the anchor at 0 selects the five characters "x = 1" without the line break, which is
    // why the text starts with a break after the cut.
    c.setPosition(5, QTextCursor::KeepAnchor);
    e.memText->setTextCursor(c);
    EXPECT_TRUE(e.mnCut->isEnabled());
    EXPECT_TRUE(e.mnCopy->isEnabled());
    EXPECT_TRUE(e.mnDelete->isEnabled());
    e.mnCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("x = 1"));
    EXPECT_TRUE(e.mnPaste->isEnabled());
    e.mnCut->trigger();
    EXPECT_EQ(e.memText->toPlainText(), QStringLiteral("\nПРИМ = x\nReturn прим"));
    EXPECT_TRUE(e.mnUndo->isEnabled());
    EXPECT_FALSE(e.mnCut->isEnabled()) << "nothing selected after the cut";
    e.memText->moveCursor(QTextCursor::End);
    e.mnPaste->trigger();
    EXPECT_EQ(e.memText->toPlainText(), QStringLiteral("\nПРИМ = x\nReturn примx = 1"));
    e.mnSelectAll->trigger();
    // selectedText() has a paragraph separator in place of each line break, so the lengths can be
    // compared but the texts would differ.
    EXPECT_EQ(e.memText->textCursor().selectedText().size(), e.memText->toPlainText().size());
    e.mnDelete->trigger();
    EXPECT_TRUE(e.memText->toPlainText().isEmpty());
    // One undo brings back the whole deleted text.
    e.mnUndo->trigger();
    EXPECT_EQ(e.memText->toPlainText(), QStringLiteral("\nПРИМ = x\nReturn примx = 1"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Редактирование бизнес-процедуры (измененa)"));

    // Read-only: only copying is offered.
    TfrmBPEdit reader(nullptr, nullptr, info, true);
    reader.show();
    reader.mnSelectAll->trigger();
    EXPECT_TRUE(reader.mnCopy->isEnabled());
    // The clipboard still holds "x = 1" and the text is selected, so it is the read-only mode that
    // turns these commands off.
    for (QAction* a : {reader.mnCut, reader.mnDelete, reader.mnPaste, reader.mnUndo}) EXPECT_FALSE(a->isEnabled());
}

TEST_F(BPEditForm, TheWindowCannotBeMadeSmallerThanItWasShown)
{
    TfrmBPEdit e(nullptr, nullptr, info, false);
    e.resize(700, 560);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    // The size at showing becomes the lower limit, whatever was set before.
    const QSize shown = e.size();
    e.resize(300, 200);
    // Lets the resize take effect before the size is read.
    QApplication::processEvents();
    EXPECT_EQ(e.size(), shown);
    e.resize(shown + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(e.size(), shown + QSize(100, 50)) << "larger is allowed";
}

TEST_F(BPEditForm, TheVersionFieldsAreTheAdministratorsByTheUsersKind)
{
    // One row of the table: the user's kind, the mode the editor is opened in and whether the
    // version fields should be enabled. The middle row separates the two conditions: that editor
    // may be changed, yet its version fields stay off because of the kind.
    struct Case {
        const char* what;
        int kind;
        bool readOnly;
        bool editable;
    };
    for (const Case& c : {Case{"administrator", ukAdministrator, false, true},
                          Case{"an ordinary user that the caller let edit", ukOrdinary, false, false},
                          Case{"an ordinary user reading", ukOrdinary, true, false}}) {
        // The kind is set before the editor is built.
        user.kind = c.kind;
        // The editor writes into the record it is given, so every row gets a fresh copy.
        TBPInfo record = info;
        TfrmBPEdit e(nullptr, nullptr, record, c.readOnly);
        e.show();
        EXPECT_EQ(e.edVerBeg->isEnabled(), c.editable) << c.what;
        EXPECT_EQ(e.edVerEnd->isEnabled(), c.editable) << c.what;
        EXPECT_EQ(e.meOpis->isEnabled(), c.editable) << c.what;
        EXPECT_EQ(e.edVerBeg->text(), QStringLiteral("5.1")) << c.what;
        EXPECT_EQ(e.meOpis->toPlainText(), QStringLiteral("Первая редакция")) << c.what;
        // A reader has nothing to write back.
        if (c.readOnly) continue;
        // The description is open to both kinds of user, so a real edit goes through OK and shows
        // that the disabled fields keep their values in the record.
        KeyText(e.edDesc, QStringLiteral("новое"));
        QTest::mouseClick(e.btnOK, Qt::LeftButton);
        EXPECT_EQ(record.Desc, QStringLiteral("новое")) << c.what;
        EXPECT_EQ(record.VerBeg, QStringLiteral("5.1")) << c.what << ": written back unchanged";
        EXPECT_EQ(record.VerEnd, QStringLiteral("7.0")) << c.what;
        EXPECT_EQ(record.History, QStringLiteral("Первая редакция")) << c.what;
    }
}

TEST_F(BPEditForm, AMillionCharacterTextIsSearchedAndItsLinesShown)
{
    // 20000 lines of 50 characters, the sample only on the last one.
    QString text;
    text.reserve(1000000);
    // 49 letters and the line break make 50. The last line has 14 characters and 35 letters b,
    // again 49, so the editor holds 19999 * 50 + 49 = 999999 characters.
    const QString line = QString(49, u'a');
    for (int i = 0; i < 19999; ++i) text += line + QStringLiteral("\r\n");
    text += QStringLiteral("Return ИСКОМОЕ") + QString(35, u'b');
    info.Text = text;
    TfrmBPEdit e(nullptr, nullptr, info, false);
    e.show();
    QElapsedTimer clock;
    // The clock starts after the editor is shown, so loading the text is not part of the measured
    // time.
    clock.start();
    Find(e, QStringLiteral("искомое"), true);
    EXPECT_EQ(e.memText->textCursor().selectedText(), QStringLiteral("ИСКОМОЕ"));
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 20000"));
    // Upward from there: "a" ends the line before.
    QTest::mouseClick(e.FindDialog->UpButton, Qt::LeftButton);
    e.FindDialog->FindEdit->setText(QStringLiteral("a"));
    QTest::mouseClick(e.FindDialog->NextButton, Qt::LeftButton);
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 19999"));
    // Lines count from 1, and the whole line is selected without its break.
    e.GoToLine(12345);
    EXPECT_EQ(e.memText->textCursor().selectedText(), line);
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 12345"));
    QTest::keyClick(e.memText, Qt::Key_Down);
    // The line number also follows a caret moved by the keyboard.
    EXPECT_EQ(e.SBar->currentMessage(), QStringLiteral("Строка номер: 12346"));
    EXPECT_LT(clock.elapsed(), 20000) << "usable on a text this long";
    QTest::mouseClick(e.btnOK, Qt::LeftButton);
    // The editor holds single line breaks and the record CRLF, so an exact match shows that OK did
    // not rewrite the unedited text.
    EXPECT_EQ(info.Text, text) << "no edit: the record as it was";
}
