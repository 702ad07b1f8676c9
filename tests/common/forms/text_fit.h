#pragma once
// Checks that a label shows its whole text: the text, laid out as the label lays it out,
// fits the label's rectangle, and the label lies inside its parents up to the window.

#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

inline ::testing::AssertionResult InsideItsWindow(const QWidget* w)
{
    for (const QWidget* c = w; c && !c->isWindow(); c = c->parentWidget()) {
        const QRect inParent = c->geometry();
        if (!c->parentWidget()->rect().contains(inParent))
            return ::testing::AssertionFailure()
                   << c->objectName().toStdString() << " lies outside its parent";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult ShowsWholeText(const QLabel* label)
{
    const QRect r = label->contentsRect();
    const int flags = static_cast<int>(label->alignment()) |
                      (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect need = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, r.width(), 100000), flags, label->text());
    if (need.height() > r.height() || need.width() > r.width())
        return ::testing::AssertionFailure()
               << label->objectName().toStdString() << " needs " << need.width() << "x"
               << need.height() << " but has " << r.width() << "x" << r.height() << " for \""
               << label->text().toStdString() << "\"";
    return InsideItsWindow(label);
}

// A radio button shows its text when it has at least its natural size.
inline ::testing::AssertionResult ShowsWholeText(const QRadioButton* button)
{
    const QSize hint = button->sizeHint();
    if (button->width() < hint.width() || button->height() < hint.height())
        return ::testing::AssertionFailure()
               << button->objectName().toStdString() << " needs " << hint.width() << "x"
               << hint.height() << " but has " << button->width() << "x" << button->height()
               << " for \"" << button->text().toStdString() << "\"";
    return InsideItsWindow(button);
}

// Long Russian texts of the kind the operations show.
inline const QStringList& LongRussianTexts()
{
    static const QStringList texts = {
        QStringLiteral("Расчет амортизации основных средств за декабрь 2026 года по всем "
                       "подразделениям предприятия"),
        QStringLiteral("Значение 'Станок токарно-винторезный 16К20' не найдено в справочнике "
                       "\"Основные средства\".\nДобавить его в справочник или вызвать "
                       "справочник для выбора другого значения?"),
        QStringLiteral("Перенос остатков: карточка 10245 \"Здание административного корпуса "
                       "с пристройкой\", подразделение \"Бухгалтерия\", счет 01.1, "
                       "субсчет 2, период 202612"),
    };
    return texts;
}
