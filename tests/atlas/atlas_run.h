#pragma once

// One run of the atlas: the real velmora under its own X server against the fake backend's
// unfriendly data, in one look and one window size, driven through the automation socket along
// one part of the program; each screen on the way is pictured and checked.

#include "atlas_types.h"
#include "e2e/automation_client.h"
#include "e2e/program_run.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace atlas {

class Atlas {
public:
    explicit Atlas(Options options);
    ~Atlas();

    // Starts the X server, the backend and velmora in the run's look and size; false and
    // problem() when something did not start.
    bool start();
    QString problem() const { return m_problem; }

    // A way through the program from the shell: if one of its screens cannot be reached, the
    // rest are reported as not reached, and the next way starts from the shell again.
    void way(const QString &name, const std::function<void()> &steps);
    // Reaches a screen with reach() and, when it returns true, pictures and checks it.
    void screen(const QString &name, const std::function<bool()> &reach, Shot shot = {});
    // A step between screens; a failure ends the way.
    bool step(bool done);

    // The automation commands, each recording the first failure of the current screen.
    bool click(const QString &name, const QString &containing = {});
    bool rightClick(const QString &name, const QString &containing = {});
    bool wait(const QString &name, const QString &containing = {}, int ms = 10000);
    bool waitHidden(const QString &name, int ms = 10000);
    bool type(const QString &name, const QString &text);
    bool back();
    bool backUntilHidden(const QString &name, int attempts = 4);
    bool open(const QJsonObject &arguments);
    bool isVisible(const QString &name, const QString &containing = {});
    bool enabled(const QString &name);
    // Until a web view's page has loaded.
    bool pageLoaded(const QString &name);
    // Until the widget stops moving (an opening sheet or card).
    bool settled(const QString &name, const QString &containing = {});
    // Makes the fake's answer to that path wait, so a progress shows long enough to be seen.
    bool delayRoute(const QString &path, int ms);
    // Back to the shell's home tab, whatever is open.
    bool toShell();

    // Writes the results and the pictures with findings outlined; true when nothing unexpected
    // fired and nothing expected was missing.
    bool finish();

private:
    bool fail(const QString &what);
    bool ok(const QJsonObject &answer, const QString &what);
    QJsonObject stableTree();
    void measureCpu(ScreenResult &result);
    qint64 cpuTicks() const;
    QString runDir() const;
    // Starts velmora in the run's environment and gives its window the run's size.
    bool startProgram();
    // Stops velmora, starts it again and shows its home tab.
    bool startAgain();
    // Keeps what did not start for problem(); false.
    bool startFailed(const QString &what);
    void seedDownloads(const QString &dataHome);

    Options m_options;
    QTemporaryDir m_home;
    Child m_xvfb;
    Child m_backend;
    Child m_velmora;
    QString m_rootUrl;
    QNetworkAccessManager m_network;
    AutomationClient m_client;
    QString m_problem;

    QList<ScreenResult> m_results;
    QString m_way;
    bool m_wayBroken = false;
    QString m_stepError; // the first failing command of the screen being reached
};

} // namespace atlas
