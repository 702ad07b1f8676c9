#pragma once
// The designer "Табличная форма" opened on a stored description of the cards table, with
// the helpers its window tests share: controls by name, typing, the store read past the
// manager, the next modal window and the window's pictures.

#include "common/forms/control_utils.h"
#include "config/config_base_file.h"
#include "tableforms/forms/tf_edit_form.h"
#include "tf_wnd_fixture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class TfEditWindow : public TfWindow {
protected:
    void SetUp() override
    {
        TfWindow::SetUp();
        if (HasFailure()) return;
        SetHelpViewer([this](const QString& file, int context) { help << QString::number(context) + u'@' + file; });
    }
    void TearDown() override
    {
        form.reset();
        SetHelpViewer(nullptr);
        TfWindow::TearDown();
    }
    // The designer on the stored description, shown as the manager shows it.
    TTfEditForm& Edit(const QString& alias = "OC_CARDS", bool readOnly = false)
    {
        info = std::make_unique<TTfInfo>();
        man().LoadItemInfo(Item(alias), *info, true, true);
        info->IsNew = false;
        return Show(readOnly);
    }
    TTfEditForm& Show(bool readOnly = false)
    {
        form = std::make_unique<TTfEditForm>(man(), *info, readOnly);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form.get(), 1000);
        return *form;
    }
    template <class W>
    W* Find(const char* name)
    {
        W* w = form->findChild<W*>(QLatin1String(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    static void Retype(QWidget* edit, const QString& text)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QByteArray StoreBytes()
    {
        QFile f(dir.File(QStringLiteral("TFMAN.DAT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The description as the store holds it, read past the manager (whose entries stay).
    std::unique_ptr<TTfInfo> Stored(const QString& alias)
    {
        auto stored = std::make_unique<TTfInfo>();
        TConfigBase store;
        EXPECT_TRUE(store.Open(dir.File(QStringLiteral("TFMAN.DAT")), false, QStringLiteral("TF")));
        EXPECT_TRUE(stored->Load(store, -1, false, false, alias)) << alias.toStdString();
        store.Close();
        return stored;
    }
    // Runs `act` on the next modal window other than the designer (a poll, as the window may
    // come after other event loops).
    void OnNextModal(std::function<void(QWidget*)> act)
    {
        auto* poll = new QTimer(qApp);
        poll->setInterval(20);
        auto waited = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, [this, poll, waited, act] {
            QWidget* w = QApplication::activeModalWidget();
            *waited += 20;
            if ((w && w != form.get() && w->isVisible()) || *waited > 20000) {
                poll->stop();
                poll->deleteLater();
                if (w && w != form.get()) act(w);
            }
        });
        poll->start();
    }
    void Picture(QWidget& w, const char* name)
    {
        const QString folder = qEnvironmentVariable("TRAMIN_FORM_PICTURES", QStringLiteral("/tmp"));
        w.grab().save(folder + QStringLiteral("/tf_edit_%1.png").arg(QLatin1String(name)));
    }

    std::unique_ptr<TTfInfo> info;
    std::unique_ptr<TTfEditForm> form;
    QStringList help;
};
