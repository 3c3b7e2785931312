#pragma once

#include <QString>

namespace plugins {

// A module that sits beside the library that loads it (the plug-ins and the application's
// libraries lie together beside the program) and is loaded only when first needed, so that
// start-up does not pay for what it links (the browser engine, the media framework, Qt PDF).
// Once loaded it stays for the rest of the run: objects it made may outlive any one user.
class BackendModule {
public:
    explicit BackendModule(QString fileName);

    QString path() const;
    bool isPresent() const;         // checks the file, does not load it
    void *symbol(const char *name); // loads the module on first use; nullptr on failure
    bool isLoaded() const { return m_handle != nullptr; }

private:
    QString m_fileName;
    void *m_handle = nullptr;
    bool m_failed = false;
};

// One entry of a backend module, resolved on the first call of get().
template <class Function> class BackendEntry {
public:
    BackendEntry(QString fileName, const char *symbolName)
        : m_module(std::move(fileName))
        , m_symbolName(symbolName)
    {}

    bool isPresent() const { return m_module.isPresent(); }
    Function get()
    {
        if (!m_function)
            m_function = reinterpret_cast<Function>(m_module.symbol(m_symbolName));
        return m_function;
    }

private:
    BackendModule m_module;
    const char *m_symbolName;
    Function m_function = nullptr;
};

} // namespace plugins
