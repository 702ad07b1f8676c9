// The protocol window of a comparison: a single and a series protocol, Дальше, Отмена, Esc
// and the close box, Импорт refused and confirmed, the save through its dialog, and the font
// kept as COMP_FONT.

#include "common/compare_protocol.h"
#include "common/config_params.h"
#include "common/forms/comp_prot_dlg.h"
#include "dialog_pictures.h"
#include "platform/base/prompts.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Keeps parameters in memory, so a font stored by one window is found by the next window of the
// same test. Integers are reported as absent, and a text is absent until it has been written.
class MemoryParams final : public ConfigParamSource {
public:
    std::optional<int> ReadInteger(const QString&) override { return std::nullopt; }
    std::optional<QString> ReadText(const QString& code) override
    {
        const auto it = texts.find(code);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    bool WriteText(const TParamDef& def, const QString& value) override
    {
        // Value and caption are kept under the same code, so a test can check both what was stored
        // and how the parameter was described.
        texts[def.code] = value;
        captions[def.code] = def.caption;
        return true;
    }
    std::map<QString, QString> texts;
    std::map<QString, QString> captions;
};

// There are 16 entries, but "А\nБ" holds a line break, so the text shown, printed and saved has 17
// lines. Checks that count lines depend on this difference.
const QStringList kLines{
    QStringLiteral("Сравнение описаний таблицы OC_NOM: \"Картотека\""),
    QStringLiteral("в файлах\t<--  TBLMAN.DAT"),
    QStringLiteral("       и\t-->  /tmp/new/TBLMAN.DAT"),
    QString(),
    QStringLiteral("1. Общие сведения - различий не выявлено"),
    QString(),
    QStringLiteral("2. Поля таблицы"),
    QString(),
    QStringLiteral("Поле с псевдонимом NAME (Наименование):"),
    QStringLiteral("Длина: 40 <---> 60"),
    QStringLiteral("Список допустимых значений: "),
    QStringLiteral("А\nБ"),
    QStringLiteral("---------------------------"),
    QStringLiteral("<нет>"),
    QString(),
    QStringLiteral("3. Индексы - различий не выявлено"),
};

// Swaps in a parameter source and a file chooser for each test and drives the modal window through
// Run. The members are the controls of a test: it sets `chosen`, then reads `offered` and `params`
// afterwards.
class CompProtDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The setters return what was installed before. TearDown puts it back, since both hooks
        // outlive the fixture while `params` and the captured `this` do not.
        previousSource = SetConfigParamSource(&params);
        previousFolder = QDir::currentPath();
        previousChooser = SetProtocolFileChooser([this](QWidget*, const QString& defaultName, const QString& filter) {
            // Each request is logged as "name|filter" even when it ends as cancelled. `chosen` is
            // read at the time of the call, so a test can change the answer while the window is
            // open; an empty string stands for a cancelled dialog.
            offered << defaultName + u'|' + filter;
            return chosen;
        });
    }
    void TearDown() override
    {
        SetProtocolFileChooser(previousChooser);
        QDir::setCurrent(previousFolder);
        SetConfigParamSource(previousSource);
    }

    // Shows the window as a comparer does and runs `act` on it once it is up.
    int Run(int flags, const std::function<void(TComProtDlg&)>& act, const QString& picture = {})
    {
        bool acted = false;
        // The timer is queued before the window opens, because RunCompareProtocolWindow returns
        // only after the window has closed. The callback fires inside the window's own event loop
        // and finds it as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TComProtDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            acted = true;
            // The picture is taken before the act, which may close the window.
            if (!picture.isEmpty()) dialog->grab().save(DialogPicturesFolder() + u'/' + picture + QStringLiteral(".png"));
            act(*dialog);
            // A window still open after the act is closed by its box.
            QTimer::singleShot(0, [] {
                // Without this second shot, an act that leaves the window open would block the
                // test for good. Closing by the box counts as Stopped, so a test that expects
                // WentOn still notices it.
                if (QWidget* w = QApplication::activeModalWidget()) w->close();
            });
        });
        TCompareShowArgs args{kLines, QString::fromUtf16(CmpText::ResultCaption), flags, QStringLiteral("tblcomp.txt")};
        const int decision = RunCompareProtocolWindow(args);
        // A window that did not come up, or was of another type, would otherwise let the checks
        // inside `act` be skipped unnoticed.
        EXPECT_TRUE(acted);
        return decision;
    }

    ScriptedPrompts prompts;
    TempFolder dir;
    MemoryParams params;
    ConfigParamSource* previousSource = nullptr;
    QString previousFolder;
    QString chosen;
    QStringList offered;
    TProtocolFileChooser previousChooser;
};

TEST_F(CompProtDlgTest, ButtonsByFlagsAndTheDecisions)
{
    // Bit 1 of the flags means a series and bit 2 shows the import button, so 3 is a series with
    // import and 2 a single protocol with import. Escape goes on for a single protocol but stops a
    // series, while the close box stops even a single one.
    const struct {
        const char* name;
        int flags;
        std::function<void(TComProtDlg&)> act;
        int decision;
    } cases[] = {
        {"single_escape", 0, [](TComProtDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, CompareRunMode::WentOn},
        {"single_exit", 2, [](TComProtDlg& d) { QTest::mouseClick(d.ExitBtn, Qt::LeftButton); }, CompareRunMode::WentOn},
        {"single_close_box", 0, [](TComProtDlg& d) { d.close(); }, CompareRunMode::Stopped},
        {"series_next", 3, [](TComProtDlg& d) { QTest::mouseClick(d.NextBtn, Qt::LeftButton); }, CompareRunMode::WentOn},
        {"series_enter", 3, [](TComProtDlg& d) { QTest::keyClick(d.Protocol, Qt::Key_Return); }, CompareRunMode::WentOn},
        {"series_escape", 3, [](TComProtDlg& d) { QTest::keyClick(d.Protocol, Qt::Key_Escape); }, CompareRunMode::Stopped},
        {"series_cancel", 1, [](TComProtDlg& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }, CompareRunMode::Stopped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        const int decision = Run(c.flags, [&](TComProtDlg& d) {
            checked = true;
            const bool series = c.flags & 1;
            EXPECT_EQ(d.windowTitle(), u"Результат сравнения описаний");
            EXPECT_EQ(d.ExitBtn->isVisible(), !series);
            EXPECT_EQ(d.NextBtn->isVisible(), series);
            EXPECT_EQ(d.CancelBtn->isVisible(), series);
            EXPECT_EQ(d.ImportBtn->isVisible(), (c.flags & 2) != 0);
            EXPECT_EQ(d.ExitBtn->text(), u"&Выход");
            // Joining the entries by line breaks gives the expected text, including the entry that
            // has a break of its own.
            EXPECT_EQ(d.Protocol->toPlainText(), kLines.join(u'\n'));
            EXPECT_TRUE(d.Protocol->isReadOnly());
            // The act comes last because it closes the window, after which the visibility checks
            // above would fail.
            c.act(d);
        }, QString::fromLatin1(c.name));
        EXPECT_TRUE(checked);
        EXPECT_EQ(decision, c.decision);
    }
}

TEST_F(CompProtDlgTest, ImportIsAskedWithNoAsDefault)
{
    // Refused: the window stays open for Дальше.
    prompts.Answer(mrNo, QStringLiteral("заменить"));
    bool stayed = false;
    int decision = Run(3, [&](TComProtDlg& d) {
        QTest::mouseClick(d.ImportBtn, Qt::LeftButton);
        // Visibility is read between the two clicks: the Next button closes the window, so a later
        // check could not tell whether the refusal had kept it open.
        stayed = d.isVisible();
        QTest::mouseClick(d.NextBtn, Qt::LeftButton);
    }, QStringLiteral("series_import"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(decision, CompareRunMode::WentOn);
    ASSERT_EQ(prompts.shown().size(), 1u);
    const auto& asked = prompts.shown()[0];
    EXPECT_EQ(asked.text, u"Вы действительно хотите заменить\nсуществующее описание на новое?");
    EXPECT_EQ(asked.caption, u"Результат сравнения описаний");
    EXPECT_EQ(asked.kind, TMsgKind::Confirmation);
    EXPECT_EQ(asked.buttons, mbYes | mbNo);
    EXPECT_EQ(asked.defaultResult, mrNo);

    prompts.Answer(mrYes, QStringLiteral("заменить"));
    // Space presses the button that receives the key. Here the answer is Yes, so the window closes
    // by itself with the Import decision, this time for a single protocol.
    decision = Run(2, [](TComProtDlg& d) { QTest::keyClick(d.ImportBtn, Qt::Key_Space); });
    EXPECT_EQ(decision, CompareRunMode::Import);
    EXPECT_TRUE(prompts.AllAnswered());
}

TEST_F(CompProtDlgTest, SavesPrintsAndKeepsItsFont)
{
    chosen = dir.File(QStringLiteral("tblcomp.txt"));
    QFont picked(QStringLiteral("DejaVu Sans"), 13);
    // The chooser sets `ok` and returns a 13 point font, so the size can be recognised both in
    // this window and in the next one.
    const TProtocolFontChooser oldFont = SetProtocolFontChooser([&](QWidget*, const QFont&, bool, bool& ok) {
        ok = true;
        return picked;
    });
    std::vector<TPrintStringsJob> jobs;
    const TPrintStringsRunner oldRunner = SetPrintStringsRunner([&](const TPrintStringsJob& job) { jobs.push_back(job); });
    Run(2, [&](TComProtDlg& d) {
        // A cancelled save dialog writes nothing.
        const QString wanted = chosen;
        chosen.clear();
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(wanted));
        chosen = wanted;
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
        QTest::mouseClick(d.PrnBtn, Qt::LeftButton);
        QTest::mouseClick(d.bnFont, Qt::LeftButton);
        EXPECT_EQ(d.Protocol->font().pointSize(), 13);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Both hooks capture locals of this test by reference. They are restored before the ASSERT
    // lines, which could leave the function early.
    SetPrintStringsRunner(oldRunner);
    SetProtocolFontChooser(oldFont);
    // Two requests are expected, since the cancelled one was offered a name as well.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.value(0), u"tblcomp.txt|Текстовые файлы (*.txt);;Все файлы (*.*)");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // UTF-8 without a byte-order mark, CR LF, the multi-line value as several lines.
    QByteArray expected;
    // Joining and splitting again turns the 16 entries into 17 lines. Each of them ends with CR
    // LF, the last one included.
    for (const QString& line : kLines.join(u'\n').split(u'\n')) expected += line.toUtf8() + "\r\n";
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Saving into another folder must leave the current directory of the process as it was in
    // SetUp.
    EXPECT_EQ(QDir::currentPath(), previousFolder);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Title, u"Результат сравнения описаний");
    EXPECT_EQ(jobs[0].Lines.size(), 17);
    ASSERT_TRUE(params.texts.count(QStringLiteral("COMP_FONT")));
    EXPECT_EQ(params.captions[QStringLiteral("COMP_FONT")], u"Шрифт для показа протокола сравнения");

    // The next window of any comparison opens in that font; a file that cannot be written is
    // told and the window stays.
    chosen = dir.File(QStringLiteral("no/such/folder/x.txt"));
    prompts.Answer(mrOk, QStringLiteral("x.txt"));
    Run(0, [&](TComProtDlg& d) {
        // No font is chosen in this run; the 13 points can come only from the stored COMP_FONT.
        EXPECT_EQ(d.Protocol->font().pointSize(), 13);
        QTest::mouseClick(d.SaveBtn, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_TRUE(prompts.AllAnswered());
    EXPECT_FALSE(QFile::exists(chosen));
}

}  // namespace
