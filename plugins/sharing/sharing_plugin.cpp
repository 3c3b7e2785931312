/*
 * Shares by placing text on the clipboard and, for files, opening their folders on the desktop,
 * from where the user carries on.
 */
#include "plugins/registration.h"

#include "engine/services/sharing.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QUrl>

namespace {

class ClipboardSharing final : public engine::Sharing {
public:
    bool shareText(const QString &text) override
    {
        QGuiApplication::clipboard()->setText(text);
        return true;
    }

    bool shareFiles(const QStringList &paths, const QString &text) override
    {
        QStringList files;
        // A set, so that several files from one folder open it once.
        QSet<QString> folders;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            // One path that is not an existing file fails the whole call, before the clipboard or
            // the desktop is touched.
            if (!info.isFile())
                return false;
            files.append(info.absoluteFilePath());
            folders.insert(info.absolutePath());
        }
        // A given text takes the place of the file paths.
        QGuiApplication::clipboard()->setText(text.isEmpty() ? files.join(u'\n') : text);
        for (const QString &folder : folders)
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        return true;
    }
};

} // namespace

void SharingPluginRegisterWithRegistrar(engine::PluginRegistrar *registrar)
{
    if (registrar)
        registrar->publish(std::make_shared<ClipboardSharing>());
}
