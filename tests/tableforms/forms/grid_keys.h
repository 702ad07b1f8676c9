#pragma once
// Keys for the grid tests, sent to the widget that has the focus (the grid or its editor), as
// the keyboard would.

#include <QApplication>
#include <QTest>
#include <QWidget>

inline QWidget* KeyTarget(QWidget* fallback)
{
    return QApplication::focusWidget() ? QApplication::focusWidget() : fallback;
}

inline void GridKey(QWidget* fallback, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(KeyTarget(fallback), Qt::Key(key), mods);
}

// Character by character, Cyrillic included.
inline void GridType(QWidget* fallback, const QString& text)
{
    for (QChar ch : text) {
        QWidget* target = KeyTarget(fallback);
        const auto code = Qt::Key(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, target, code, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, code, QString(ch), Qt::NoModifier);
    }
}
