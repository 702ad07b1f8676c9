// The question of a new rate for a document's goods section in the program's own message box,
// answered by keys: Enter takes the default Yes and walks the rows, Escape cancels and keeps
// the old rate.

#include "documents/currency_fields_fixture.h"

#include "common/forms/qt_prompts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QString Png(const QString& name) { return QDir(QCoreApplication::applicationDirPath()).filePath(name); }

// Runs `act` on the modal window once it is shown; a window `act` leaves open fails the test
// and is closed, so the test never hangs.
void WhenShown(std::function<void(QWidget&)> act)
{
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || !window->isVisible()) {
            if (left > 0) QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
            else ADD_FAILURE() << "no window";
            return;
        }
        act(*window);
        QPointer<QWidget> same(window);
        QTimer::singleShot(300, [same] {
            if (same && same->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                if (auto* d = qobject_cast<QDialog*>(same.data())) d->reject();
            }
        });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(200); });
}

using CurrencyFieldsForms = currency_fixture::CurrencyFields;

TEST_P(CurrencyFieldsForms, TheRateQuestionIsAnsweredByKeys)
{
    TQtPrompts boxes;
    Prompts* scripted = SetPrompts(&boxes);
    struct Case {
        const char* name;
        Qt::Key key;
        bool walked;
    };
    for (const Case& c : {Case{"Enter: Yes", Qt::Key_Return, true}, Case{"Escape: Cancel", Qt::Key_Escape, false}}) {
        SCOPED_TRACE(c.name);
        array.DropAll();
        added.clear();
        Document(QDate(2024, 3, 15), 100, true);
        array.SetValue(QStringLiteral("VAL@VALCOD"), TMValue(QStringLiteral("840")));
        array.SetValue(QStringLiteral("VAL@VALCURS"), TMValue(90.0));
        array.Direction = QStringLiteral("+");
        QString text, caption;
        WhenShown([&](QWidget& window) {
            caption = window.windowTitle();
            if (auto* label = window.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text = label->text();
            window.grab().save(Png(QStringLiteral("currency_rate_question.png")));
            QTest::keyClick(&window, c.key);
        });
        const TValidInfo info = Validate(TValcursValidaction, "VAL@VALCURS", TMValue(92.0));
        EXPECT_EQ(caption, QStringLiteral("Изменен курс валюты"));
        EXPECT_EQ(text, QStringLiteral("Будем пересчитывать валютные цены и суммы отгрузки в товарном разделе?"));
        EXPECT_EQ(info.Apply, c.walked);
        EXPECT_EQ(Prices("CENA_O"), c.walked ? QList<double>({920.92, 30.36, 510.6}) : QList<double>({900.9, 29.7, 499.5}));
    }
    SetPrompts(scripted);
}

INSTANTIATE_TEST_SUITE_P(Servers, CurrencyFieldsForms, ::testing::Values(TestDriver::Sqlite),
                         [](const auto& info) { return TestDriverName(info.param).toStdString(); });

}  // namespace
