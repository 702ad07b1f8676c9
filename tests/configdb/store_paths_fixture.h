#pragma once
// Store-path tests: a fresh start directory with a paths table written by the test, the
// receivers of the stores recorded, and the process-wide places put back afterwards.

#include "config/dat_path.h"
#include "configdb/store_paths.h"
#include "platform/base/exception.h"
#include "support/scripted_prompts.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

class StoreReceivers {
public:
    StoreReceivers()
    {
        for (const char* name : {"TBLMAN.DAT", "TFMAN.DAT", "REPMAN.DAT", "TBLTYPES.DAT", "ROLES.DAT",
                                 "USERS.DAT", "SCHEME.DAT", "QUERIES.DAT"}) {
            const QString store = QLatin1String(name);
            saved_[store] = RegisterStoreReceiver(store, [this, store](const QString& place) {
                if (failing.contains(place)) throw Exception(QStringLiteral("Ошибка открытия ") + place);
                told[store] << place;
            });
        }
    }
    ~StoreReceivers()
    {
        for (auto& [name, receiver] : saved_) RegisterStoreReceiver(name, receiver);
    }
    QMap<QString, QStringList> told;  // store name -> places it was given
    QStringList failing;              // places whose manager cannot open them

private:
    std::map<QString, TStoreReceiver> saved_;
};

class StorePathsEnv {
public:
    StorePathsEnv()
    {
        SetStartDirectory(dir.Path());
        ClearDatPathList();
        places_ = StorePlaces();
        hooks_ = StorePathHooks();
    }
    ~StorePathsEnv()
    {
        ClearDatPathList();
        StorePlaces() = places_;
        StorePathHooks() = hooks_;
    }
    QString Folder() const { return QDir::cleanPath(dir.Path()); }

    TempFolder dir;
    ScriptedPrompts prompts;
    StoreReceivers receivers;

private:
    TStorePlaces places_;
    TStorePathHooks hooks_;
};
