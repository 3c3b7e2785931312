#include "plugins/registration.h"

#include "engine/services/document_opener.h"
#include "support/deferred.h"
#include "support/desktop_handlers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {

using engine::OpenOutcome;
using engine::OpenResult;

OpenOutcome openWithDesktop(const QFileInfo &file)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        return {OpenResult::Done, QStringLiteral("done")};
    return {OpenResult::NoApplication,
            QStringLiteral("No application could be started for ") + file.fileName()};
}

class DesktopDocumentOpener final : public engine::DocumentOpener {
public:
    void open(const QString &path, std::function<void(const OpenOutcome &)> done) override
    {
        const QFileInfo file(path);
        if (path.isEmpty() || !file.exists()) {
            plugins::answerLater(
                std::move(done),
                OpenOutcome{OpenResult::FileNotFound, QStringLiteral("The file does not exist: ") + path});
            return;
        }
        if (!file.isReadable()) {
            plugins::answerLater(std::move(done),
                                 OpenOutcome{OpenResult::PermissionDenied,
                                             QStringLiteral("The file cannot be read: ") + path});
            return;
        }
        if (!plugins::canQueryDefaultHandlers()) {
            plugins::answerLater(std::move(done), openWithDesktop(file));
            return;
        }
        // Ask first: the desktop's opener starts detached and cannot tell that nothing handles the file.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
        QStringList types{type.name()};
        types += type.allAncestors();
        plugins::queryDefaultHandler(types, [file, type, done = std::move(done)](const QString &handler) {
            const OpenOutcome outcome =
                handler.isEmpty()
                    ? OpenOutcome{OpenResult::NoApplication,
                                  QStringLiteral("No application is associated with ") + type.name()}
                    : openWithDesktop(file);
            if (done)
                done(outcome);
        });
    }
};

} // namespace

void DocumentOpenerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<DesktopDocumentOpener>());
}
