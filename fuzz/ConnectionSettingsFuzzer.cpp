// Settings files: any content is read without a fault, and what is read
// gives a connection string and the check of what is missing.
#include "ConnectionSettings.h"
#include "FuzzCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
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
    settings.ConnectionString();
    settings.Missing();
    return 0;
}
