/*
 * Reads and stores a login's password with keyring jobs on the stack, each brought to its end by
 * run(), which waits without a time limit. Errors and results are read only after run() returns.
 * Any read error, a missing entry included, falls back to the environment, while a failed store
 * throws.
 */
#include "LoginPassword.h"

#include "Exception.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("ZelmDaten");

QString key(const QString &server, const QString &user)
{
    return user + u'@' + server;
}

void run(QKeychain::Job &job)
{
    // The job belongs to the caller's stack and is read after finishing, so it must not delete
    // itself.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString loginPassword(const QString &server, const QString &user)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(key(server, user));
    run(job);
    if (job.error() == QKeychain::NoError)
        return job.textData();
    return qEnvironmentVariable("ZELMDATEN_PASSWORT");
}

void storeLoginPassword(const QString &server, const QString &user, const QString &password)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key(server, user));
    job.setTextData(password);
    run(job);
    if (job.error() != QKeychain::NoError)
        throw Exception(QStringLiteral("Das Passwort konnte nicht im Schlüsselbund gespeichert werden: %1")
                            .arg(job.errorString()));
}
