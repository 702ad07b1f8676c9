/*
 * Builds the login form in code: two labelled edits above a button box whose roles end the dialog
 * through accept or reject. Neither way of closing touches the edits, so the typed text stays in
 * them until TakePassword is called or the dialog is destroyed.
 */
#include "queries/forms/db_login_dlg.h"

#include "queries/query_messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDBLogin::TfrmDBLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmDBLogin"));
    // CustomizeWindowHint turns off the default title-bar controls and only the title is asked
    // back, so the window shows no close button; Escape still rejects through QDialog.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Вход в базу данных"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edUserName = new QLineEdit(this);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    auto* user = new QLabel(QStringLiteral("&Имя пользователя:"), this);
    user->setObjectName(QStringLiteral("Label1"));
    user->setBuddy(edUserName);
    auto* password = new QLabel(QStringLiteral("&Пароль:"), this);
    password->setObjectName(QStringLiteral("Label2"));
    password->setBuddy(edPassword);
    form->addRow(user, edUserName);
    form->addRow(password, edPassword);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QueryMsg::Text(QueryMsg::OkButton), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QueryMsg::Text(QueryMsg::CancelButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(320, sizeHint().height());
}

QString TfrmDBLogin::TakePassword()
{
    // The text has to be copied before clear(), which leaves nothing to return.
    const QString password = edPassword->text();
    edPassword->clear();
    return password;
}
