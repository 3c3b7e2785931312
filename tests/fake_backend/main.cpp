// fake-backend: the learning platform's REST API on 127.0.0.1 with seeded data, for the demo and
// the end-to-end run. Serves until SIGINT or SIGTERM.
#include "fake_backend.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <csignal>
#include <cstdio>
#include <pthread.h>

// Runs the backend as a command-line program: it turns the options into a Config, starts the
// backend, optionally writes a client settings file, announces the root URL on stdout and then
// sleeps until a stop signal. The order matters, since the root URL is known only after start()
// and both the settings file and the announcement need it. Wrong options, a failed start or an
// unwritable settings file end the program with code 1 and a message on stderr.
int main(int argc, char *argv[])
{
    // The signals are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // While blocked, a signal that arrives during start-up stays pending until sigwait collects
    // it. Unblocked, its default action would kill the process and skip backend.stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Pictures are drawn with fonts, which need a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The learning platform's REST API with seeded data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default: any free one)."),
                                        QStringLiteral("N"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Folder of the seeded JSON files."), QStringLiteral("DIR"));
    const QCommandLineOption profileOption(
        QStringLiteral("profile"),
        QStringLiteral("The seeded data: \"default\" (small, as the README describes) or \"unfriendly\" "
                       "(lists longer than any window, long words, mixed scripts, missing pictures)."),
        QStringLiteral("NAME"), QStringLiteral("default"));
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("The site's default language and every user's (en, ar)."),
        QStringLiteral("CODE"));
    const QCommandLineOption keyOption(
        QStringLiteral("api-key"), QStringLiteral("Expected ApiKey header value."), QStringLiteral("KEY"));
    const QCommandLineOption settingsOption(
        QStringLiteral("write-settings"),
        QStringLiteral("Write a client settings file pointing at this backend."), QStringLiteral("FILE"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Append one JSON line per request to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption tlsOption(
        QStringLiteral("tls"), QStringLiteral("Serve HTTPS with the PEM certificate CERT and the key KEY."),
        QStringLiteral("CERT"));
    parser.addOptions(
        {portOption, dataOption, profileOption, languageOption, keyOption, settingsOption, logOption, tlsOption});
    // "--tls CERT KEY": the key is the one positional argument.
    parser.addPositionalArgument(QStringLiteral("KEY"),
                                 QStringLiteral("The private key that goes with --tls."),
                                 QStringLiteral("[KEY]"));
    // Prints the help or reports an unknown option and exits the process by itself, so the code
    // below sees only options declared above.
    parser.process(app);

    fake::FakeBackend::Config config;
    config.controlRoutes = true;
    config.dataDir = parser.value(dataOption);
    const QString profile = parser.value(profileOption);
    // The profile is only another way to choose the folder, so it may not be combined with --data.
    // "--profile default" may, and then leaves the folder from --data in place.
    if (profile == u"unfriendly") {
        if (parser.isSet(dataOption)) {
            std::fprintf(stderr, "fake-backend: --profile and --data both name the data: give one\n");
            return 1;
        }
        config.dataDir = QStringLiteral(FAKE_BACKEND_UNFRIENDLY_DIR);
    } else if (profile != u"default") {
        std::fprintf(stderr, "fake-backend: unknown profile \"%s\" (default, unfriendly)\n", qPrintable(profile));
        return 1;
    }
    config.language = parser.value(languageOption);
    // Set only when given, because value() returns an empty string for an absent option and would
    // overwrite the key that Config starts with.
    if (parser.isSet(keyOption))
        config.apiKey = parser.value(keyOption).toUtf8();
    config.logFile = parser.value(logOption);
    const QStringList positional = parser.positionalArguments();
    // The parser gives --tls just one value, so "--tls cert.pem key.pem" leaves key.pem as a
    // positional argument. Exactly one must remain here, and none without --tls; this check is
    // what makes first() below valid.
    if (parser.isSet(tlsOption) && positional.size() != 1) {
        std::fprintf(stderr, "fake-backend: --tls needs a certificate and a key: --tls CERT KEY\n");
        return 1;
    }
    if (!parser.isSet(tlsOption) && !positional.isEmpty()) {
        std::fprintf(stderr, "fake-backend: unexpected argument %s\n", qPrintable(positional.first()));
        return 1;
    }
    if (parser.isSet(tlsOption)) {
        config.tlsCertificate = parser.value(tlsOption);
        config.tlsKey = positional.first();
    }
    if (parser.isSet(portOption)) {
        bool ok = false;
        const uint port = parser.value(portOption).toUInt(&ok);
        // toUInt already fails for "-1" or "80a", but accepts 70000, which the cast to quint16
        // would silently turn into 4464.
        if (!ok || port > 65535) {
            std::fprintf(stderr, "fake-backend: --port needs a number from 0 to 65535\n");
            return 1;
        }
        config.port = quint16(port);
    }

    fake::FakeBackend backend(config);
    const QString root = backend.start();
    // An empty root is the sign of a failed start; lastError() then holds the reason.
    if (root.isEmpty()) {
        std::fprintf(stderr, "fake-backend: %s\n", qPrintable(backend.lastError()));
        return 1;
    }

    if (parser.isSet(settingsOption)) {
        // QSaveFile writes to a temporary file and replaces the target in commit(), so a client
        // never reads half a file and a failure leaves an earlier one untouched.
        QSaveFile file(parser.value(settingsOption));
        // Video lessons play through the stand-in lookup program built beside this one; meetings
        // open the fake's own pages; payment services are the fake's stand-ins.
        QJsonObject settings = backend.clientSettings();
        // insert() replaces a key that is already there, so these entries win over the ones from
        // clientSettings().
        settings.insert(QStringLiteral("yt_dlp_program"),
                        QCoreApplication::applicationDirPath() + QStringLiteral("/fake-yt-dlp"));
        settings.insert(QStringLiteral("zoom_host"), root);
        settings.insert(QStringLiteral("jitsi_server"), root + QStringLiteral("/jitsi"));
        // The order of the conditions does the work: open, write, commit, stopping at the first
        // that fails.
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(settings).toJson()) < 0 ||
            !file.commit()) {
            std::fprintf(stderr, "fake-backend: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }

    // Printed after the settings file is in place, so a script that waits for this line can start
    // the client at once.
    std::printf("fake-backend listening on %s\n", qPrintable(root));
    // Stdout is buffered in blocks when it is a pipe; without the flush the line would stay in the
    // buffer while the process sleeps in sigwait.
    std::fflush(stdout);

    int signal = 0;
    // This thread blocks here and runs no Qt event loop, so anything that needs one on the main
    // thread would never be served. Either signal leads to the same orderly stop and exit code 0.
    sigwait(&stopSignals, &signal);
    backend.stop();
    return 0;
}
