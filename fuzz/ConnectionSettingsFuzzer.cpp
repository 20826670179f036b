// Settings files: any content is read without a fault, and what is read
// gives the check of what is missing and a connection string that carries
// each setting read unchanged, its fixed pairs the same whatever a setting
// holds.
#include "data/client/ConnectionString.h"
#include "data/module/ConnectionSettings.h"
#include "fuzz/FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // In memory where the system has such a folder: a file written anew on
    // disk for every input waits for the disk.
    static QTemporaryDir folder{QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/ConnectionSettingsFuzzer-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/ConnectionSettingsFuzzer-XXXXXX")};
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("ZelmDaten.ini"));
        qputenv("ZELMDATEN_INI", QFile::encodeName(file));
        return file;
    }();
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the settings file can be written", path);
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();

    // Without the password, which would ask the keyring.
    const ConnectionSettings settings = ConnectionSettings::LoadLogin();
    require(!settings.demo, "a settings file that is there is no demo");
    settings.Missing();

    const QString text = settings.ConnectionString();
    const ConnectionString pairs(text);
    auto same = [&](const char *key, const QString &value) {
        require(pairs.value(QLatin1String(key)) == value, key, text);
    };
    same("User ID", settings.user);
    same("Initial Catalog", settings.catalog);
    same("Data Source", settings.server);
    same("Provider", QStringLiteral("SQLOLEDB.1"));
    same("Persist Security Info", QStringLiteral("True"));
    same("Use Procedure for Prepare", QStringLiteral("1"));
    same("Auto Translate", QStringLiteral("True"));
    same("Packet Size", QStringLiteral("4096"));
    same("Tag with column collation when possible", QStringLiteral("False"));
    require(pairs.contains(QStringLiteral("Trust Server Certificate")) == settings.trustServerCertificate,
            "Trust Server Certificate", text);
    return 0;
}
