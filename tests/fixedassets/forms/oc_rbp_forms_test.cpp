// The source question of a new deferred-operations certificate driven by keys: its caption,
// prompt, group and four sources, Escape giving up, and a chosen act register's look-up.

#include "common/forms/qt_prompts.h"
#include "fixedassets/oc_rbp.h"
#include "fixedassets/oc_register.h"
#include "on_modal.h"
#include "tableforms/tf_com.h"
#include "tables/xtable.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }
// Pictures land beside the test executable, whatever the working directory is.
QString Png(const char* name) { return QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)); }

// Puts its own prompts in place for the life of the scope and restores the earlier ones on every
// way out of the test.
struct QtPromptsScope {
    QtPromptsScope() : old(SetPrompts(&prompts)) {}
    ~QtPromptsScope() { SetPrompts(old); }
    // Declared before old, so it is already constructed when the initialiser of old hands its
    // address to SetPrompts.
    TQtPrompts prompts;
    Prompts* old;
};

TEST(OCRbpSourceQuestion, AskedByKeys)
{
    QtPromptsScope scope;
    // A copy, because the steps are shared and the lambda set below refers to a local of this
    // test.
    const TOCRbpSteps saved = OCRbpSteps();
    QStringList looked;
    OCRbpSteps().ChooseAct = [&](TXTable&, const QString& alias) {
        looked << alias;
        return false;
    };
    TXTable table;
    TTfCom com;
    com.Table = &table;
    TTfOC oc;
    QString title, group;
    QStringList items;
    // Set up before the call that asks: the question is modal, so the handler has to read it and
    // close it from within.
    OnModal([&](QWidget* w) {
        title = w->windowTitle();
        group = w->findChild<QGroupBox*>(QStringLiteral("AskGroup"))->title();
        for (auto* r : w->findChildren<QRadioButton*>()) items << r->text();
        w->grab().save(Png("oc_rbp_source.png"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    OCRbpPlusRecord(oc, com);
    EXPECT_EQ(title, S("Справка операций будущих периодов"));
    EXPECT_EQ(group.trimmed(), S("Выберите"));
    EXPECT_EQ(items, (QStringList{S("Акт приёмки-передачи ОС."), S("Акт приёмки-передачи НМА."), S("Акт на ремонт и модернизацию ОС."),
                                  S("Ручной ввод.")}));
    // Escape ends the operation before any register is looked up.
    EXPECT_TRUE(looked.isEmpty());

    // The third source clicked, OK by Enter: its register's look-up.
    OnModal([&](QWidget* w) {
        // Names count from zero: AskItem2 is the repair and modernisation act, items[2] above.
        auto* third = w->findChild<QRadioButton*>(QStringLiteral("AskItem2"));
        ASSERT_NE(third, nullptr);
        QTest::mouseClick(third, Qt::LeftButton);
        w->grab().save(Png("oc_rbp_source_repair.png"));
        QTest::keyClick(w, Qt::Key_Return);
    });
    OCRbpPlusRecord(oc, com);
    // Exactly one look-up over both runs.
    EXPECT_EQ(looked, QStringList{QStringLiteral("OC_AKT_MOD")});
    // Without this, later callers would reach the lambda after looked is gone.
    OCRbpSteps() = saved;
}

}  // namespace
