#include "backend_module.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace plugins {

namespace {

// The folder of the library this code is linked into: the plug-ins, the application's libraries
// and the modules they load lie together beside the program.
QString ownFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void *>(&ownFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

BackendModule::BackendModule(QString fileName)
    : m_fileName(std::move(fileName))
{}

QString BackendModule::path() const
{
    return QDir(ownFolder()).filePath(m_fileName);
}

bool BackendModule::isPresent() const
{
    return QFileInfo(path()).isFile();
}

void *BackendModule::symbol(const char *name)
{
    if (!m_handle && !m_failed) {
        const QByteArray file = QFile::encodeName(path());
        m_handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            m_failed = true;
            std::fprintf(stderr, "module %s could not be loaded: %s\n", file.constData(), dlerror());
        }
    }
    if (!m_handle)
        return nullptr;
    void *found = dlsym(m_handle, name);
    if (!found)
        std::fprintf(stderr, "module %s lacks %s\n", qPrintable(m_fileName), name);
    return found;
}

} // namespace plugins
