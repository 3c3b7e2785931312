#pragma once

// Controllers against the in-process fake backend over real HTTP (support/backend_fixture.h),
// with their notices read from the recording sink: no window.

#include "support/backend_fixture.h"

#include "config/app_config.h"
#include "core/http/http_client.h"
#include "core/json/reader.h"
#include "core/locator.h"
#include "core/storage/key_value_store.h"
#include "session/account_controller.h"
#include "session/cart_controller.h"
#include "session/dashboard_controller.h"
#include "session/site_controller.h"

#include <QColor>
#include <QTest>

class ControllerFixture : public BackendFixture {
public:
    // Signs the student in through the store alone and makes the app-wide controllers.
    DashboardController *signIn()
    {
        storeStudentToken();
        return startControllers();
    }

    bool noticeShowing() const { return recordedNotices().isShowing(); }
    QString noticeTitle() const { return recordedNotices().title(); }
    QString noticeMessage() const { return recordedNotices().message(); }
    bool noticeAtBottom() const
    {
        const std::optional<Notice> notice = recordedNotices().current();
        return notice && notice->position == Notice::Position::Bottom;
    }
    QColor noticeBackground() const
    {
        const std::optional<Notice> notice = recordedNotices().current();
        return notice ? notice->background : QColor();
    }
    void closeNotice() { recordedNotices().close(); }
};
