#pragma once
// The one folder of the build tree where the forms tests leave the pictures of the dialogs
// they render, for a reviewer to look at; its path is printed once.

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <iostream>

inline QString DialogPicturesFolder()
{
    static const QString dir = [] {
        const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/dialog_screens");
        QDir().mkpath(d);
        std::cout << "Dialog pictures: " << d.toStdString() << std::endl;
        return d;
    }();
    return dir;
}
