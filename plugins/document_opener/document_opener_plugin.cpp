/*
 * Opens a file in the desktop's associated application and reports the outcome through a callback.
 * Missing and unreadable files are answered first; then, where handlers can be queried, a type
 * without one is refused before anything is started. What remains goes to the desktop opener,
 * whose own result becomes the answer.
 */
#include "plugins/registration.h"

#include "engine/services/document_opener.h"
#include "support/deferred.h"
#include "support/desktop_handlers.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

using engine::OpenOutcome;
using engine::OpenResult;

// What the desktop's opener came to, not merely that it was started.
void openWithDesktop(const QFileInfo &file, std::function<void(const OpenOutcome &)> done)
{
    plugins::openWithDesktopOpener(file.absoluteFilePath(),
                                   [done = std::move(done)](bool opened, const QString &message) {
                                       // The callback may be empty, in which case the file is
                                       // still opened and the outcome dropped.
                                       if (done)
                                           done(opened ? OpenOutcome{OpenResult::Done, QStringLiteral("done")}
                                                       : OpenOutcome{OpenResult::NoApplication, message});
                                   });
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
        // Tested after existence, since a missing file is not readable either and would be
        // reported as a permission problem.
        if (!file.isReadable()) {
            plugins::answerLater(std::move(done),
                                 OpenOutcome{OpenResult::PermissionDenied,
                                             QStringLiteral("The file cannot be read: ") + path});
            return;
        }
        // Without a way to ask, the opener is simply tried and its failure reported as
        // NoApplication.
        if (!plugins::canQueryDefaultHandlers()) {
            openWithDesktop(file, std::move(done));
            return;
        }
        // Ask first: a missing handler is known at once, without starting the opener.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
        // The exact type comes first and its ancestors follow, so a C source file also brings in
        // text/plain.
        QStringList types{type.name()};
        types += type.allAncestors();
        // File, type and callback are captured by value, so the answer does not depend on this
        // call's locals.
        plugins::queryDefaultHandler(types, [file, type, done = std::move(done)](const QString &handler) {
            if (!handler.isEmpty()) {
                openWithDesktop(file, done);
                return;
            }
            if (done)
                done(OpenOutcome{OpenResult::NoApplication,
                                 QStringLiteral("No application is associated with ") + type.name()});
        });
    }
};

} // namespace

void DocumentOpenerPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    // With a null registrar nothing is published and the call has no effect.
    if (registrar)
        registrar->publish(std::make_shared<DesktopDocumentOpener>());
}
