#include "screenforms/word_setup.h"

#include "common/message_boxes.h"
#include "common/wait_window.h"
#include "config/dat_path.h"
#include "configdb/config_db.h"

#include <QDir>
#include <QFileInfo>
#include "platform/base/exception.h"
#include "platform/os/registry.h"
#include "screenforms/print_form_interpr.h"
#include "screenforms/word_messages.h"

namespace {

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

const QString kKey = QStringLiteral("\\Software\\Tramin\\SQL\\WordPrint");
const QString kEngineVersion = QStringLiteral("EngineVersion");
const QString kShowDialog = QStringLiteral("ShowDialog");
const QString kDotPath = QStringLiteral("DOT-PATH");
constexpr int kCurrentEngine = 2;
constexpr int kBackEndVersion = 9;

const WordCtl::TWordVersionDescr kVersions[] = {
    {7, QStringLiteral("7.0")},
    {8, QStringLiteral("97 (8.0)")},
    {9, QStringLiteral("2000 (9.0)")},
};

}  // namespace

int GetWordEngineVersion()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(kKey, true) || !reg.ValueExists(kEngineVersion)) return 0;
        return reg.ReadInteger(kEngineVersion);
    } catch (const Exception&) {
        return 0;
    }
}

void SetWordEngineVersion()
{
    TRegistry reg;
    if (reg.OpenKey(kKey, true)) reg.WriteInteger(kEngineVersion, kCurrentEngine);
}

bool GetWordShowDialog()
{
    try {
        TRegistry reg;
        if (!reg.OpenKey(kKey, true) || !reg.ValueExists(kShowDialog)) return true;
        return reg.ReadBool(kShowDialog);
    } catch (const Exception&) {
        return true;
    }
}

void SetWordShowDialog(bool show)
{
    TRegistry reg;
    if (reg.OpenKey(kKey, true)) reg.WriteBool(kShowDialog, show);
}

QString GetWordDotPath()
{
    QString path;
    try {
        TRegistry reg;
        if (reg.OpenKey(kKey, true)) path = reg.ReadString(kDotPath);
    } catch (const Exception&) {
        path.clear();
    }
    if (path.trimmed().isEmpty()) return StartDirectory();
    return AddTrailingBackslash(path);
}

int CheckWordSetup(QString& startupFolder, bool, QString& wordKey, QString& versionText)
{
    startupFolder.clear();
    wordKey.clear();
    versionText = kVersions[2].Text;
    return kBackEndVersion;
}

int CheckWordSetup()
{
    QString folder, key, text;
    return CheckWordSetup(folder, false, key, text);
}

bool CheckTemplateWordVersion(bool show, int templateVersion)
{
    const int installed = CheckWordSetup();
    if (installed > 0 && templateVersion >= 0 && installed < templateVersion) {
        if (show) {
            const bool waiting = IsWaitWindowVisible();
            if (waiting) ShowWaitWindow(false);
            ShowError(Text(WordText::TemplateTooNew));
            if (waiting) ShowWaitWindow(true);
        }
        return false;
    }
    return true;
}

void UpdateWordSupportTemplate()
{
    if (GetWordEngineVersion() >= kCurrentEngine) return;
    try {
        SetWordEngineVersion();
    } catch (const Exception&) {
        // A settings file that cannot be written: the check runs again at the next logon.
    }
}

bool CheckWordDocFile(const QString& extension, bool show)
{
    QString ext = extension.trimmed();
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    bool ok = false;
    if (!ext.isEmpty())
        for (const char* known : {"doc", "docx", "dot", "dotx", "rtf", "odt"})
            if (ext.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) ok = true;
    if (!ok && show) ShowError(Text(WordText::NotWordDocument1) + extension + Text(WordText::NotWordDocument2));
    return ok;
}

const WordCtl::TWordVersionDescr* WordVersions(int& count)
{
    count = int(std::size(kVersions));
    return kVersions;
}

void InstallWordSetup()
{
    WordTemplateSeam().InstalledWordVersion = [] { return CheckWordSetup(); };
}

int ResolveTemplatePath(const QString& name, QString& path, QString* folder)
{
    QString value;
    if (TConfigDB* cfg = GetConfigDB()) cfg->GetStr(QStringLiteral("cfg_p_st"), value, 3);
    value = value.trimmed();
    QString base;
    if (!value.isEmpty()) {
        base = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
        if (!base.endsWith(u'/')) base += u'/';
    }
    if (folder) *folder = base;
    QString resolved = name;
    if (!name.contains(u'/') && !name.contains(u'\\')) {
        if (base.isEmpty() || !QFileInfo(base).isDir()) return -1;
        resolved = base + name;
    }
    path = resolved;
    return QFileInfo::exists(resolved) ? 1 : 0;
}
