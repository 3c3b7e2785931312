// The screen atlas: every screen, sheet and dialog of velmora pictured in one look and window size
// against the fake backend's unfriendly data, and checked by the rules every screen keeps. One
// process runs one part; CTest runs every part of every look and size side by side.
//
//   test_atlas --look light|dark|arabic --size 1280x720|1920x1080
//              --part guest|learning|downloads|quizzes|cart|payments|checkouts|account

#include "atlas_run.h"
#include "screens.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The outlined pictures are painted here; the program under test has the display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pictures and checks every screen of velmora."));
    parser.addHelpOption();
    const QCommandLineOption look(QStringLiteral("look"), QStringLiteral("light, dark or arabic"), QStringLiteral("LOOK"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("the window, e.g. 1280x720"),
                                  QStringLiteral("WxH"), QStringLiteral("1280x720"));
    const QCommandLineOption part(QStringLiteral("part"),
                                  QStringLiteral("guest, learning, downloads, quizzes, cart, payments, checkouts or account"),
                                  QStringLiteral("PART"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("where the pictures go"), QStringLiteral("DIR"),
                                 QStringLiteral(ATLAS_OUT_DIR));
    parser.addOptions({look, size, part, out});
    parser.process(app);

    atlas::Options options{{parser.value(look), parser.value(size)},
                           parser.value(part),
                           QStringLiteral(VELMORA_BIN_DIR),
                           parser.value(out),
                           QStringLiteral(ATLAS_EXPECTED_FAILURES)};
    const QStringList looks{"light", "dark", "arabic"};
    const auto chosen = std::find_if(atlas::parts().begin(), atlas::parts().end(),
                                     [&](const atlas::Part &p) { return p.name == options.part; });
    if (!looks.contains(options.run.look) || chosen == atlas::parts().end()) {
        std::fprintf(stderr, "test_atlas: --look light|dark|arabic and --part (see --help) are needed\n");
        return 2;
    }

    atlas::Atlas atlas(options);
    std::printf("atlas %s-%s %s\n", qPrintable(options.run.look), qPrintable(options.run.size),
                qPrintable(options.part));
    if (!atlas.start()) {
        std::printf("FAIL %s-%s %s: %s\n", qPrintable(options.run.look), qPrintable(options.run.size),
                    qPrintable(options.part), qPrintable(atlas.problem()));
        return 1;
    }
    chosen->run(atlas);
    return atlas.finish() ? 0 : 1;
}
