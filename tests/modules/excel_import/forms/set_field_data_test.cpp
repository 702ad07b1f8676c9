// The fill-text dialog: its buttons put in the date and period markers, OK takes the text.

#include "modules/excel_import/forms/set_field_data.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(SetFieldData, TheDateIsAppendedThePeriodReplacesAndOkTakesTheText)
{
    struct Case {
        QString before;
        const char* button;
        QString after;
    };
    // The date goes behind the text already there: "на " becomes "на <ДАТА>". The period takes the
    // place of the whole text, an earlier date marker included.
    const std::vector<Case> cases = {
        {"", "CurrentDateBtn", "<ДАТА>"},
        {"на ", "CurrentDateBtn", "на <ДАТА>"},
        {"", "PeriodBtn", "<ПЕРИОД>"},
        {"отчет за <ДАТА>", "PeriodBtn", "<ПЕРИОД>"},
    };
    for (const Case& c : cases) {
        QString text = c.before;
        // EditFillText() does not return while its dialog is open, so the timer is set first and
        // fires inside the dialog's event loop. It has to end with a click that closes the dialog.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TSetFieldData*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(d->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
            EXPECT_EQ(d->FillEdit->text(), c.after);
            d->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("excel_fill_data.png")));
            QTest::mouseClick(d->OkBtn, Qt::LeftButton);
        });
        EXPECT_TRUE(EditFillText(text));
        EXPECT_EQ(text, c.after);
    }
    // Cancelled: the text stays.
    QString text = QStringLiteral("как было");
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TSetFieldData*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // The text in the dialog is changed before cancelling; otherwise an unchanged result would
        // prove nothing.
        QTest::mouseClick(d->PeriodBtn, Qt::LeftButton);
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(EditFillText(text));
    EXPECT_EQ(text, QStringLiteral("как было"));
}
