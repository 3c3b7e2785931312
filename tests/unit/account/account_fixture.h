#pragma once

// The account screens against the in-process fake backend: a signed-in student (or a guest), a
// window with its own page navigator, and helpers to wait for loads and read the request log.

#include "unit/controllers/controller_fixture.h"

#include "config/fonts.h"
#include "ui/navigator.h"
#include "ui/network_image.h"
#include "core/notices/custom_snack_bar.h"

#include <QPushButton>
#include <QTest>

#include <functional>

class AccountFixture : public ControllerFixture {
public:
    void start()
    {
        setAssetsDirectory(QStringLiteral(ASSETS_DIR));
        app_fonts::loadApplicationFonts(QStringLiteral(ASSETS_DIR));
        ControllerFixture::start();
        m_host.resize(420, 760);
        m_host.show();
    }

    // Before each test: a fresh backend, no controllers, no pages, and a navigator on the host.
    void reset()
    {
        m_navigator.reset();
        ControllerFixture::reset();
        m_navigator = std::make_unique<Navigator>(&m_host);
        m_navigator->rootStack()->push(new QWidget); // what the account screens open over
    }

    Navigator &navigator() { return *m_navigator; }
    QWidget &host() { return m_host; }

    // Opens page over the first page and waits until its first requests have been answered.
    template <class Page> Page *open(Page *page)
    {
        m_navigator->push(page);
        settle();
        return page;
    }
    // Whether page is still on the root stack, under a dialog or not.
    bool isOpen(const QWidget *page) const
    {
        const PageStack *stack = m_navigator->rootStack();
        for (int i = 0; i < stack->depth(); ++i) {
            if (stack->at(i) == page)
                return true;
        }
        return false;
    }

    static QString noticeText(const QString &message) { return CustomSnackBar::noticeMessage(message); }

    static void click(QPushButton *button)
    {
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    template <class T> static T awaited(QCoro::Task<T> task) { return awaitTask(std::move(task)); }

    // Waits until done() holds, for at most five seconds.
    static bool waitUntil(const std::function<bool()> &done) { return QTest::qWaitFor(done, 5000); }

private:
    QWidget m_host;
    std::unique_ptr<Navigator> m_navigator;
};
