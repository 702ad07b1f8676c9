/*
 * Builds one form with two edits, at y 10 and y 40, and gives tests short calls to show it, move
 * the focus and send keys. A test sets up its controls, then calls Show before Focus, since focus
 * needs an active window.
 */
#pragma once
// A dialog of the toolkit shown and active on the offscreen platform, with scripted prompts
// that record what the controls tell the user.

#include "common/forms/get_controls.h"
#include "common/forms/get_edit.h"
#include "common/forms/kget_form.h"
#include "support/scripted_prompts.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

struct GetDialogFixture : ::testing::Test {
    GetDialogFixture()
    {
        form.resize(300, 200);
        first = AddEdit("FirstEdit", 10);
        second = AddEdit("SecondEdit", 40);
    }

    TGetEdit* AddEdit(const char* name, int y)
    {
        // The form is the Qt parent, so it owns the edit and deletes it.
        auto* e = new TGetEdit(&form);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(10, y, 150, 20);
        return e;
    }

    TGetButton* AddButton(const char* name, const QString& caption, int x)
    {
        auto* b = new TGetButton(caption, &form);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 160, 80, 25);
        return b;
    }

    // A failed ASSERT leaves this helper, not the calling test.
    void Show()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void Focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->hasFocus());
    }

    void Type(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(w, key, mods);
    }

    // Declared before the form, so it outlives it.
    ScriptedPrompts prompts;
    TKGetForm form;
    TGetEdit* first;
    TGetEdit* second;
};
