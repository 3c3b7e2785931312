// Stand-in for the Firebase core plug-in. The application sends it no message; its app module
// only reads the app options beside the program so that a malformed options file is reported.

#include "firebase_core.h"

#include <flatbuffers/idl.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

constexpr const char *kOptionsSchema = R"(
namespace velmora;
table FirebaseOptions {
  api_key: string;
  app_id: string;
  messaging_sender_id: string;
  project_id: string;
  storage_bucket: string;
}
root_type FirebaseOptions;
)";

class FirebaseCore final : public engine::Service {
public:
    static constexpr const char *identifier = "firebase_core";
    bool optionsValid = false;
};

bool readAppOptions()
{
    QFile file(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/firebase_options.json")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const std::string json = file.readAll().toStdString();
    flatbuffers::Parser parser;
    if (!parser.Parse(kOptionsSchema) || !parser.Parse(json.c_str())) {
        std::fprintf(stderr, "firebase_core: app options rejected: %s\n", parser.error_.c_str());
        return false;
    }
    return true;
}

} // namespace

void FirebaseCorePluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    auto core = std::make_shared<FirebaseCore>();
    core->optionsValid = readAppOptions();
    registrar->publish(core);
}
