#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace tavo {

// One running program per user: a lock file held for the whole run and a local socket on which
// a later start asks the running program to come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` names the lock ("OrvoDATA_AFA"); the lock file and the socket lie in `directory`,
    // by default the user's runtime directory (UserRuntimeDirectory; the user's data directory
    // when there is none), so every user has a lock of their own that nobody else can reach.
    explicit SingleInstance(const QString& name, const QString& directory = QString());
    ~SingleInstance() override;

    // Takes the lock. True when no other program of this user holds it; this program then
    // listens for later starts.
    bool TryAcquire();
    // Asks the program that holds the lock to come to the front; true when it received the
    // request.
    bool ActivateRunning(int timeoutMs = 2000);

    QString LockFilePath() const { return m_dir + m_name + QStringLiteral(".lock"); }
    QString SocketPath() const { return m_dir + m_name + QStringLiteral(".sock"); }

signals:
    // A later start asked this program to come to the front.
    void activationRequested();

private:
    void OnNewConnection();

    QString m_name;
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

}  // namespace tavo
