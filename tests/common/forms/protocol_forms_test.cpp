// The protocol windows: the saved file with and without the date line, a cancelled and a
// failed save, Esc, printing with and without a selection, and the font kept as a parameter.

#include "common/config_params.h"
#include "common/forms/protocol_forms.h"
#include "platform/os/locations.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Parameters kept in memory, texts only.
class MemoryParams final : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    // A code that was not stored gives nullopt, which a caller can tell apart from a stored empty
    // text.
    std::optional<QString> ReadText(const QString& code) override
    {
        const auto it = texts.find(code);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    // The caption is kept under the same code as the value, so a test can check what description
    // was written along with it.
    bool WriteText(const TParamDef& def, const QString& value) override
    {
        texts[def.code] = value;
        captions[def.code] = def.caption;
        return true;
    }
    std::map<QString, QString> texts;
    std::map<QString, QString> captions;
};

// A file that cannot be opened reads as empty, so a comparison with the expected text fails
// instead of stopping the test.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the program-wide parameter source, file chooser and print runner with recorders for the
// length of one test. The chooser and the runner capture this object, and the source is its
// member, so TearDown has to put the previous ones back before the fixture is destroyed.
class ProtocolFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSource = SetConfigParamSource(&params);
        SetRegistryFolder(dir.Path());
        previousFolder = QDir::currentPath();
        // Stands in for the file dialog: it notes the offered name and filter as "name|filter" and
        // returns whatever path the test put in chosen, where an empty one means the user
        // cancelled.
        previousChooser = SetProtocolFileChooser([this](QWidget*, const QString& defaultName, const QString& filter) {
            offered << defaultName + u'|' + filter;
            // The dialog may leave another folder current.
            QDir::setCurrent(QDir::tempPath());
            return chosen;
        });
        // Nothing is printed; the job is copied, so it can be examined after the window has moved
        // on.
        previousRunner = SetPrintStringsRunner([this](const TPrintStringsJob& job) { jobs.push_back(job); });
    }
    void TearDown() override
    {
        SetPrintStringsRunner(previousRunner);
        SetProtocolFileChooser(previousChooser);
        QDir::setCurrent(previousFolder);
        SetRegistryFolder({});
        SetConfigParamSource(previousSource);
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    MemoryParams params;
    ConfigParamSource* previousSource = nullptr;
    QString previousFolder;
    QString chosen;
    QStringList offered;
    std::vector<TPrintStringsJob> jobs;
    TProtocolFileChooser previousChooser;
    TPrintStringsRunner previousRunner;
};

}  // namespace

// The file holds the caption, an empty line and then the lines, with CRLF after each of them. The
// date line, when its label is shown, goes between the caption and the empty line.
TEST_F(ProtocolFormsTest, TheSavedFileHoldsCaptionDateLineAndLines)
{
    const QStringList lines{QStringLiteral("Строка 1"), QStringLiteral("Строка 2")};
    struct Case {
        bool withDate;
        QByteArray expected;
    } cases[] = {
        {false, "Проверка\r\n\r\nСтрока 1\r\nСтрока 2\r\n"},
        {true, "Проверка\r\nДата:   01.02.2026\r\n\r\nСтрока 1\r\nСтрока 2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withDate);
        TCashBookProtocolDlg window;
        window.SetContent(lines, QStringLiteral("Проверка"), QStringLiteral("chk_dup.txt"));
        if (c.withDate) {
            window.Date->show();
            window.SetDateText(QStringLiteral("01.02.2026"), lines);
        }
        // Both cases write to the same file, so the second also shows that saving replaces the old
        // content instead of adding to it.
        chosen = dir.File(QStringLiteral("out.txt"));
        // The tag tells whether the window's protocol was saved: 0 until a save succeeds, 1 after
        // it.
        EXPECT_EQ(window.SaveTag(), 0);
        window.SaveBtn->click();
        EXPECT_EQ(window.SaveTag(), 1);
        EXPECT_EQ(Bytes(chosen), QString::fromUtf8(c.expected).toUtf8());
        // The chooser above moved the current folder to the temporary one, so the window itself
        // must have put it back.
        EXPECT_EQ(QDir::currentPath(), previousFolder);
    }
    // value(0) gives an empty string when nothing was offered, so a missing call fails the
    // comparison rather than going out of range.
    EXPECT_EQ(offered.value(0), QStringLiteral("chk_dup.txt|Текстовые файлы (*.txt);;Все файлы (*.*)"));

    // The editable window saves its lines alone, edited as they stand; the default name is
    // the window's own.
    TCashProtocol editable;
    editable.SetContent(lines, QStringLiteral("Протокол расчета амортизации"), QString());
    // The added line has to reach the file, so saving must read the text control and not the list
    // given to SetContent.
    editable.Protocol->appendPlainText(QStringLiteral("дописано"));
    chosen = dir.File(QStringLiteral("edited.txt"));
    // Drops the offers of the first window, so that index 0 below belongs to this one.
    offered.clear();
    editable.SaveBtn->click();
    EXPECT_EQ(Bytes(chosen), QStringLiteral("Строка 1\r\nСтрока 2\r\nдописано\r\n").toUtf8());
    EXPECT_TRUE(offered.value(0).startsWith(QStringLiteral("Protocol.txt|")));
}

TEST_F(ProtocolFormsTest, ACancelledOrFailedSaveKeepsTheTagAndTheWindow)
{
    TCashBookProtocolDlg window;
    window.SetContent({QStringLiteral("x")}, QStringLiteral("Протокол"), QString());
    window.show();
    // An empty path is the chooser's way of saying that the user cancelled; no message is expected
    // for it.
    chosen.clear();
    window.SaveBtn->click();
    EXPECT_EQ(window.SaveTag(), 0);
    EXPECT_EQ(QDir::currentPath(), previousFolder);

    // The parent folders do not exist, so the file cannot be created.
    chosen = dir.File(QStringLiteral("no/such/folder/out.txt"));
    // The reply is queued before the click because the message appears inside it; AllAnswered then
    // proves that the message was really shown.
    prompts.Answer(mrOk, QStringLiteral("Не удалось записать файл"));
    window.SaveBtn->click();
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_EQ(window.SaveTag(), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QDir::currentPath(), previousFolder);
}

TEST_F(ProtocolFormsTest, EscClosesWithCancel)
{
    TCashProtocol editable;
    // exec() blocks, so the key press is queued before it. It goes to the text control, which has
    // the focus in real use and must not swallow Esc.
    QTimer::singleShot(0, [&] {
        editable.Protocol->setFocus();
        QTest::keyClick(editable.Protocol, Qt::Key_Escape);
    });
    EXPECT_EQ(editable.exec(), int(QDialog::Rejected));

    // Enter in the protocol changes no text: it is the window's OK.
    TCashProtocol protocol;
    protocol.SetContent({QStringLiteral("Строка 1"), QStringLiteral("Строка 2")}, QStringLiteral("Протокол"), QString());
    const QString before = protocol.Protocol->toPlainText();
    QTimer::singleShot(0, [&] {
        protocol.Protocol->setFocus();
        // Moves to the end and types a letter first, so a control that accepted typing would show
        // it in the text compared below.
        QTest::keyClick(protocol.Protocol, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(protocol.Protocol, Qt::Key_A);
        QTest::keyClick(protocol.Protocol, Qt::Key_Return);
    });
    EXPECT_EQ(protocol.exec(), int(QDialog::Accepted));
    EXPECT_TRUE(protocol.Protocol->isReadOnly());
    EXPECT_EQ(protocol.Protocol->toPlainText(), before);

    TCashBookProtocolDlg readOnly;
    QTimer::singleShot(0, [&] { QTest::keyClick(&readOnly, Qt::Key_Escape); });
    EXPECT_EQ(readOnly.exec(), int(QDialog::Rejected));
    // The same window is run a second time. PrintBtn is its accepting button here, while the print
    // job itself is started by PrnBtn in the printing test.
    QTimer::singleShot(0, [&] { readOnly.PrintBtn->click(); });
    EXPECT_EQ(readOnly.exec(), int(QDialog::Accepted));
}

// The editable window comes back where it was closed, with its size.
TEST_F(ProtocolFormsTest, TheEditableWindowKeepsItsPlace)
{
    {
        TCashProtocol window;
        window.resize(500, 300);
        window.move(40, 50);
        // The window is closed by its cancel button, so its place has to be stored on that way out
        // too.
        QTimer::singleShot(0, [&] { window.CancelBtn->click(); });
        window.exec();
    }
    // A new object shares nothing with the first in memory, so the size can only come from what
    // was stored on closing.
    TCashProtocol again;
    EXPECT_EQ(again.size(), QSize(500, 300));
}

TEST_F(ProtocolFormsTest, PrintingOffersTheSelectionOnlyWhenThereIsOne)
{
    TCashBookProtocolDlg window;
    window.SetContent({QStringLiteral("первая"), QStringLiteral("вторая")}, QStringLiteral("Протокол"), QString());
    window.PrnBtn->click();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].Selection.isEmpty());
    EXPECT_EQ(jobs[0].Title, QStringLiteral("Протокол"));
    // The printed lines repeat the layout of the saved file: caption, empty line, then the text.
    EXPECT_EQ(jobs[0].Lines, (QStringList{QStringLiteral("Протокол"), QString(), QStringLiteral("первая"), QStringLiteral("вторая")}));

    // textCursor() returns a copy. Moving it selects the first word, but the window sees the
    // selection only after setTextCursor.
    QTextCursor cursor = window.Protocol->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    window.Protocol->setTextCursor(cursor);
    window.PrnBtn->click();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].Selection, QStringLiteral("первая"));

    TCashProtocol editable;
    editable.SetContent({QStringLiteral("одна")}, QStringLiteral("Правка"), QString());
    editable.PrnBtn->click();
    ASSERT_EQ(jobs.size(), 3u);
    // The editable window prints its lines alone, without the caption, just as it saves them.
    EXPECT_EQ(jobs[2].Lines, QStringList{QStringLiteral("одна")});
    EXPECT_TRUE(jobs[2].Selection.isEmpty());
}

// The font: restored when the window is shown, stored when chosen, each key apart, and a
// damaged text read as far as it goes.
TEST_F(ProtocolFormsTest, TheFontIsKeptUnderItsKey)
{
    // The stored text is a style digit, the family, a semicolon and the point size. In the digit 1
    // stands for bold and 2 for italic, so 3 gives both.
    params.texts[QStringLiteral("PROT_FONT")] = QStringLiteral("3DejaVu Sans;11");
    TCashBookProtocolDlg window;
    window.SetContent({QStringLiteral("Проверено карточек: 12"), QStringLiteral("Ошибок нет")}, QStringLiteral("Протокол"), QString());
    window.show();
    EXPECT_EQ(window.Protocol->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(window.Protocol->font().pointSize(), 11);
    EXPECT_TRUE(window.Protocol->font().bold());
    EXPECT_TRUE(window.Protocol->font().italic());
    window.grab().save(QDir(previousFolder).filePath(QStringLiteral("protocol_window.png")));

    bool fixedAsked = false;
    const TProtocolFontChooser previous = SetProtocolFontChooser([&](QWidget*, const QFont&, bool fixedOnly, bool& ok) {
        fixedAsked = fixedOnly;
        ok = true;
        QFont f(QStringLiteral("DejaVu Sans Mono"), 12);
        f.setBold(true);
        return f;
    });
    TCashProtocol other;
    other.FixedPitchOnly = true;
    // The key is set before show(), because that is when the font is read from the parameters.
    other.FontKey = QStringLiteral("COURIER_FONT");
    other.show();
    other.bnFont->click();
    // The chooser captures a local variable by reference, so it has to be removed before the test
    // ends.
    SetProtocolFontChooser(previous);
    EXPECT_TRUE(fixedAsked);
    // Bold without italic is written as 1, followed by the family and the size 12.
    EXPECT_EQ(params.texts[QStringLiteral("COURIER_FONT")], QStringLiteral("1DejaVu Sans Mono;12"));
    EXPECT_EQ(params.captions[QStringLiteral("COURIER_FONT")], QStringLiteral("Шрифт для показа протокола выполнения"));
    EXPECT_EQ(params.texts[QStringLiteral("PROT_FONT")], QStringLiteral("3DejaVu Sans;11"));

    // The size is not a number, so the window falls back to 8 points; the leading 0 is still read
    // and gives a font that is not bold.
    params.texts[QStringLiteral("PROT_FONT")] = QStringLiteral("0DejaVu Sans;большой");
    TCashBookProtocolDlg damaged;
    damaged.show();
    EXPECT_EQ(damaged.Protocol->font().pointSize(), 8);
    EXPECT_FALSE(damaged.Protocol->font().bold());
}
