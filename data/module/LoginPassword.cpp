/*
 * Reads and stores a login's password with keyring jobs, waiting for each in a local event loop.
 * The lookup has a time limit and falls back to the environment on silence or any error; storing
 * waits without a limit and throws when it fails. Both use the same key, so a password is found
 * only under the server and user name it was stored with.
 */
#include "data/module/LoginPassword.h"

#include "data/client/Exception.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString Service = QStringLiteral("ZelmDaten");

QString key(const QString &server, const QString &user)
{
    return user + u'@' + server;
}

void run(QKeychain::Job &job)
{
    // The caller still reads the job's error after it has finished.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

QString loginPassword(const QString &server, const QString &user, bool *keyringSilent)
{
    // A keyring service that takes the request and never answers would keep
    // the start waiting for ever: the job is given up after a while and left
    // to delete itself should the answer still come.
    auto *job = new QKeychain::ReadPasswordJob(Service);
    // The job is on the heap because it may outlive this call.
    job->setAutoDelete(false);
    job->setKey(key(server, user));
    QEventLoop loop;
    bool answered = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(KeyringPatienceSeconds * 1000, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (keyringSilent)
        *keyringSilent = !answered;
    if (!answered) {
        // The slot refers to locals of this call, so it is cut off before they go.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        return qEnvironmentVariable("ZELMDATEN_PASSWORT");
    }
    const bool found = job->error() == QKeychain::NoError;
    const QString password = job->textData();
    delete job;
    return found ? password : qEnvironmentVariable("ZELMDATEN_PASSWORT");
}

void storeLoginPassword(const QString &server, const QString &user, const QString &password)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key(server, user));
    job.setTextData(password);
    run(job);
    if (job.error() != QKeychain::NoError)
        throw Exception(
            QStringLiteral("Das Passwort konnte nicht im Schlüsselbund gespeichert werden: %1").arg(job.errorString()));
}
