#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

// One installer per user and identity: a later start hands over to the running one and ends. A local
// socket in the user's private runtime folder, where only an installer of the same user counts; the
// run nobody watches uses it as the wizard does.
class InstallSingleInstance
{
public:
    explicit InstallSingleInstance(const QString &identity);
    ~InstallSingleInstance();
    InstallSingleInstance(const InstallSingleInstance &) = delete;
    InstallSingleInstance &operator=(const InstallSingleInstance &) = delete;

    // Another installer of this identity runs: it was sent an empty message (it comes to the front).
    bool handOver(int timeoutMs = 5000);
    // Listens as the running one; activate is called for every later start.
    bool listen(const std::function<void()> &activate);
    // Stops listening and takes the socket away (a later start then runs on its own).
    void close();
    // Empty when the user has no private runtime folder (nothing is handed over then).
    QString socketName() const { return m_name; }

private:
    void accept();
    void answer(int client);

    QString m_name;
    int m_server = -1;
    std::function<void()> m_activate;
    std::unique_ptr<QSocketNotifier> m_serverNotifier;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_clients;
};
